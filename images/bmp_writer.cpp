/*
 * Serialises a Dib as a BMP file and builds such a Dib from the frame. CaptureToBmpFile passes the
 * result of capturePicture to SaveBmpFile, which writes what bmpFileBytes returns. capturePicture
 * scales and mirrors the frame's 8-bit values on a Surface first, and only then turns each value
 * into a table index or a 24-bit colour.
 */
#include "images/bmp_writer.h"

#include <new>

#include "gfx/painter.h"
#include "platform/files.h"

namespace lumio {

namespace {

constexpr uint16_t kBmpMagic = 0x4D42; // "BM"

// Red sits in bits 16 to 23 and blue lowest: 0xFF8040 gives red 255, green 128, blue 64. The casts
// drop the higher bits.
RgbQuad quadOf(uint32_t xrgbColour) {
    return {static_cast<uint8_t>(xrgbColour), static_cast<uint8_t>(xrgbColour >> 8),
            static_cast<uint8_t>(xrgbColour >> 16), 0};
}

// Compares squared RGB distances and stops at an exact match. Of equally near entries the first
// wins, and an empty table gives 0.
int nearestEntry(const std::vector<RgbQuad>& table, const RgbQuad& c) {
    int best = 0, bestDistance = INT32_MAX;
    for (std::size_t i = 0; i < table.size() && bestDistance > 0; ++i) {
        const int r = table[i].rgbRed - c.rgbRed, g = table[i].rgbGreen - c.rgbGreen, b = table[i].rgbBlue - c.rgbBlue;
        const int d = r * r + g * g + b * b;
        if (d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

std::vector<uint8_t> bmpFileBytes(const Dib& dib, const std::array<RgbQuad, 256>* colourTable) {
    if (!dib.wellFormed()) return {};
    const std::size_t imageSize = static_cast<std::size_t>(dib.rowSize()) * static_cast<std::size_t>(dib.height());
    std::span<const RgbQuad> table;
    if (colourTable) table = *colourTable;
    else if (dib.bitCount() <= 8) table = dib.colours;
    const bool bitfields = dib.header.biCompression == kBiBitfields;
    // For a bitfields picture without a table this is 14 + 40 + 12 = 66.
    const std::size_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + (bitfields ? 12 : 0) + table.size() * 4;

    // Fields such as the resolution carry over from the picture. Those set below must describe
    // what is written here, since the picture's own may differ: CreateTrueColourSection, for one,
    // leaves an image size of 0.
    BitmapInfoHeader header = dib.header;
    header.biSize = kInfoHeaderSize;
    header.biSizeImage = static_cast<uint32_t>(imageSize);
    header.biClrUsed = static_cast<uint32_t>(table.size());
    header.biClrImportant = 0;
    std::vector<uint8_t> out;
    try {
        // Reserving the whole size at once lets a lack of memory show here, before anything is
        // appended.
        out.reserve(pixelOffset + imageSize);
    } catch (const std::bad_alloc&) {
        return {};
    }
    appendLe16(out, kBmpMagic);
    appendLe32(out, static_cast<uint32_t>(pixelOffset + imageSize));
    appendLe16(out, 0);
    appendLe16(out, 0);
    appendLe32(out, static_cast<uint32_t>(pixelOffset));
    appendInfoHeader(out, header);
    if (bitfields)
        for (uint32_t mask : dib.masks) appendLe32(out, mask);
    for (const RgbQuad& q : table) {
        out.push_back(q.rgbBlue);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbRed);
        out.push_back(q.rgbReserved);
    }
    out.insert(out.end(), dib.bits.begin(), dib.bits.begin() + static_cast<std::ptrdiff_t>(imageSize));
    return out;
}

bool SaveBmpFile(const std::string& fileName, const Dib& dib, const std::array<RgbQuad, 256>* colourTable) {
    const std::vector<uint8_t> bytes = bmpFileBytes(dib, colourTable);
    // Empty bytes are how bmpFileBytes reports failure; returning here leaves an existing target
    // untouched.
    if (bytes.empty()) return false;
    return writeFileAtomic(fileName, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

bool capturePicture(const CaptureSource& source, const std::array<gfx::PaletteEntry, gfx::kLogicalEntries>* palette,
                    int32_t sourceWidth, int32_t sourceHeight, int32_t percent, bool mirror, Dib& picture) {
    // The caller's old picture is dropped even when the capture then fails.
    picture = Dib{};
    // The arithmetic is 64-bit so that the limits are checked before any cast to 32 bits. Division
    // rounds down: a source 1 pixel wide at 50 percent gives width 0 and is refused.
    const int64_t w = int64_t{sourceWidth} * percent / 100, h = int64_t{sourceHeight} * percent / 100;
    const int64_t outW = mirror ? 2 * w : w, outH = mirror ? 2 * h : h;
    if (w <= 0 || h <= 0 || !pictureSizeAllowed(outW, outH)) return false;
    const bool indexed = palette && source.depth <= 8;
    if (!allocateDib(picture, static_cast<int32_t>(outW), static_cast<int32_t>(outH), indexed ? 8 : 24)) return false;

    // The frame values, scaled (and tiled) as a blit within the frame's own format.
    gfx::Surface tile;
    try {
        tile = gfx::Surface(static_cast<int>(outW), static_cast<int>(outH));
    } catch (const std::bad_alloc&) {
        picture = Dib{};
        return false;
    }
    gfx::Painter painter(tile);
    const int tw = static_cast<int>(w), th = static_cast<int>(h);
    painter.StretchBlt(0, 0, tw, th, source.frame, 0, 0, sourceWidth, sourceHeight);
    if (mirror) {
        // The negative width draws leftwards from the last column: with tw = 3, columns 0, 1, 2
        // land on 5, 4, 3. This must come before the vertical copy, which takes the full double
        // width and so fills both lower quarters.
        painter.StretchBlt(2 * tw - 1, 0, -tw, th, tile, 0, 0, tw, th);
        painter.StretchBlt(0, 2 * th - 1, 2 * tw, -th, tile, 0, 0, 2 * tw, th);
    }

    std::array<uint8_t, 256> valueToPixel{};
    if (indexed) {
        for (int v = 0; v < 256; ++v) valueToPixel[static_cast<std::size_t>(v)] = static_cast<uint8_t>(v);
        if (source.depth == 8) {
            for (std::size_t v = 0; v < 256; ++v) picture.colours[v] = quadOf(source.colours[v]);
        } else {
            for (std::size_t i = 0; i < palette->size(); ++i)
                picture.colours[i] = {(*palette)[i].peBlue, (*palette)[i].peGreen, (*palette)[i].peRed, 0};
            // Matching each of the 256 values once leaves the pixel loop a plain lookup, instead
            // of a table search for every pixel.
            for (std::size_t v = 0; v < 256; ++v)
                valueToPixel[v] = static_cast<uint8_t>(nearestEntry(picture.colours, quadOf(source.colours[v])));
        }
    }
    for (int y = 0; y < tile.height(); ++y) {
        const uint8_t* in = tile.row(y);
        uint8_t* out = picture.row(tile.height() - 1 - y); // the picture's rows go bottom-up
        for (int x = 0; x < tile.width(); ++x) {
            if (indexed) {
                out[x] = valueToPixel[in[x]];
            } else {
                const RgbQuad c = quadOf(source.colours[in[x]]);
                out[3 * x] = c.rgbBlue;
                out[3 * x + 1] = c.rgbGreen;
                out[3 * x + 2] = c.rgbRed;
            }
        }
    }
    return true;
}

bool CaptureToBmpFile(const CaptureSource& source, const std::string& fileName,
                      const std::array<gfx::PaletteEntry, gfx::kLogicalEntries>* palette, int32_t sourceWidth,
                      int32_t sourceHeight, int32_t percent, bool mirror) {
    Dib picture;
    if (!capturePicture(source, palette, sourceWidth, sourceHeight, percent, mirror, picture)) return false;
    // No separate table is passed, so an indexed capture is saved with the one capturePicture
    // filled in.
    return SaveBmpFile(fileName, picture);
}

} // namespace lumio
