/*
 * Turns the bytes of a BMP file or packed DIB into a bottom-up Dib. loadBmpFile fetches the bytes,
 * readBmp takes off the file header, and readDib, shared with readPackedDib, does the rest. There
 * readHeader checks the header first, the places of colour table and bits are then held against
 * the block's size, and only after that is the picture allocated and filled, by decodeRle or row
 * by row. A step that fails gives nullopt, so a partly filled picture is not handed out.
 */
#include "images/bmp_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace lumio {

namespace {

constexpr uint16_t kBmpMagic = 0x4D42; // "BM"

bool validDepth(int bpp, bool coreHeader) {
    if (coreHeader) return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24;
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// The header fields a packed DIB gives, before anything is allocated.
struct StoredHeader {
    BitmapInfoHeader info;
    uint32_t headerSize = 0;
    bool core = false;
    bool topDown = false;
    // The height without its sign; info.biHeight keeps the sign as stored.
    int32_t rows = 0;
};

std::optional<StoredHeader> readHeader(std::span<const uint8_t> block) {
    StoredHeader h;
    h.headerSize = packedDibHeaderSize(block);
    if (h.headerSize == 0) return std::nullopt;
    const uint8_t* p = block.data();
    BitmapInfoHeader& info = h.info;
    if (h.headerSize == kCoreHeaderSize) {
        h.core = true;
        info.biWidth = readLe16(p + 4);
        info.biHeight = readLe16(p + 6);
        info.biPlanes = readLe16(p + 8);
        info.biBitCount = readLe16(p + 10);
    } else {
        info.biWidth = static_cast<int32_t>(readLe32(p + 4));
        info.biHeight = static_cast<int32_t>(readLe32(p + 8));
        info.biPlanes = readLe16(p + 12);
        info.biBitCount = readLe16(p + 14);
        info.biCompression = readLe32(p + 16);
        info.biSizeImage = readLe32(p + 20);
        info.biXPelsPerMeter = static_cast<int32_t>(readLe32(p + 24));
        info.biYPelsPerMeter = static_cast<int32_t>(readLe32(p + 28));
        info.biClrUsed = readLe32(p + 32);
        info.biClrImportant = readLe32(p + 36);
    }
    const int bpp = info.biBitCount;
    if (info.biPlanes != 1 || !validDepth(bpp, h.core)) return std::nullopt;
    // INT32_MIN has no positive counterpart, so it must go before the negation below. A height of
    // -200 then means 200 rows, top row first.
    if (info.biHeight == INT32_MIN || info.biHeight == 0) return std::nullopt;
    h.topDown = info.biHeight < 0;
    h.rows = h.topDown ? -info.biHeight : info.biHeight;
    if (!pictureSizeAllowed(info.biWidth, h.rows)) return std::nullopt;
    switch (info.biCompression) {
    case kBiRgb: break;
    // Both RLE forms need their own depth and bottom-up rows: decodeRle counts y upwards from the
    // bottom row and has no step that turns the picture over.
    case kBiRle8:
        if (bpp != 8 || h.topDown) return std::nullopt;
        break;
    case kBiRle4:
        if (bpp != 4 || h.topDown) return std::nullopt;
        break;
    case kBiBitfields:
        if (bpp != 16 && bpp != 32) return std::nullopt;
        break;
    default: return std::nullopt; // JPEG or PNG inside a BMP, or nothing known
    }
    // A table longer than the depth can index is a header that lies.
    if (bpp <= 8 && DibColourCount(info, h.core) > (1u << bpp)) return std::nullopt;
    return h;
}

// Writes one pixel of an 8- or 4-bit picture. At 4 bits two pixels share a byte, the left one in
// the high half, so the neighbour's half is kept: x = 5 changes only the low half of byte 2.
void putPixel(Dib& dib, int32_t x, int32_t y, uint8_t v) {
    uint8_t* row = dib.row(y);
    if (dib.bitCount() == 8) {
        row[x] = v;
    } else {
        uint8_t& b = row[x / 2];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F)) : static_cast<uint8_t>((b & 0x0F) | v << 4);
    }
}

// RLE8 and RLE4. Runs and deltas that go past the row are clipped there;
// past the last row the picture is complete. Data that ends before the end
// of the picture (or its end-of-bitmap code) is a cut-short file.
bool decodeRle(std::span<const uint8_t> data, Dib& dib) {
    const bool four = dib.bitCount() == 4;
    const int32_t width = dib.width(), rows = dib.height();
    int32_t x = 0, y = 0;
    std::size_t i = 0;
    auto put = [&](int32_t count, auto valueAt) {
        // With width 10, x = 7 and a count of 5, three pixels are drawn and x stops at 10. Further
        // runs on that row then draw nothing until a code moves to another row.
        const int32_t shown = std::max(0, std::min(count, width - x));
        for (int32_t k = 0; k < shown; ++k) putPixel(dib, x + k, y, valueAt(k));
        x = std::min(width, x + count);
    };
    while (y < rows) {
        // i never passes data.size(), so this unsigned subtraction cannot wrap; each step that
        // moves i keeps to that.
        if (data.size() - i < 2) return false;
        const uint8_t count = data[i], code = data[i + 1];
        i += 2;
        if (count > 0) {
            // At 4 bits a run alternates the two halves of its byte: code 0x1A with count 3 gives
            // 1, 10, 1.
            put(count, [&](int32_t k) { return four ? static_cast<uint8_t>(k & 1 ? code & 0x0F : code >> 4) : code; });
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // delta
            if (data.size() - i < 2) return false;
            x = std::min(width, x + data[i]);
            // This may carry y past the last row; the loop condition then ends decoding before
            // anything is drawn there.
            y += data[i + 1];
            i += 2;
            break;
        default: { // absolute run of `code` pixels, padded to a 16-bit boundary
            const std::size_t bytes = four ? (code + 1u) / 2u : code;
            if (data.size() - i < bytes) return false;
            const uint8_t* run = data.data() + i;
            put(code, [&](int32_t k) {
                return four ? static_cast<uint8_t>(k & 1 ? run[k / 2] & 0x0F : run[k / 2] >> 4) : run[k];
            });
            // At 4 bits a run of 5 pixels takes 3 bytes and moves i by 4. The padding byte may be
            // absent at the end of the data, so i is capped there.
            i = std::min(data.size(), i + ((bytes + 1) & ~std::size_t{1}));
            break;
        }
        }
    }
    return true;
}

std::optional<Dib> readDib(std::span<const uint8_t> block, std::optional<uint64_t> bitsOffset) {
    const std::optional<StoredHeader> stored = readHeader(block);
    if (!stored) return std::nullopt;
    const StoredHeader& h = *stored;
    const BitmapInfoHeader& info = h.info;
    const int bpp = info.biBitCount;
    const bool bitfields = info.biCompression == kBiBitfields;

    // The three masks sit right after the 40 bytes of the information
    // header: behind it, or inside the longer headers.
    constexpr uint64_t maskOffset = kInfoHeaderSize;
    // Only a 40-byte header has its masks behind it, which puts the table at 52. The sums are
    // 64-bit so that a huge colour count cannot wrap and slip past the size check.
    const uint64_t tableOffset = h.headerSize + (bitfields && h.headerSize == kInfoHeaderSize ? 12 : 0);
    const uint64_t colours = DibColourCount(info, h.core);
    const uint64_t tableEnd = tableOffset + colours * (h.core ? 3 : 4);
    if (tableEnd > block.size() || (bitfields && maskOffset + 12 > block.size())) return std::nullopt;
    uint64_t dataOffset = tableEnd;
    if (bitsOffset && *bitsOffset >= h.headerSize) dataOffset = *bitsOffset;
    if (dataOffset > block.size()) return std::nullopt;
    const std::span<const uint8_t> data = block.subspan(static_cast<std::size_t>(dataOffset));
    const bool rle = info.biCompression == kBiRle8 || info.biCompression == kBiRle4;
    // Bits cut short are refused before anything is allocated for them.
    const auto rowBytes = static_cast<std::size_t>(DibRowSize(info.biWidth, bpp));
    // Dividing avoids a product that could overflow. With rows of 32 bytes, 95 bytes hold only 2
    // whole rows, so a height of 3 is refused. The length of RLE data says nothing about the rows,
    // so decodeRle does its own checks.
    if (!rle && data.size() / rowBytes < static_cast<std::size_t>(h.rows)) return std::nullopt;

    Dib dib;
    if (!allocateDib(dib, info.biWidth, h.rows, bpp)) return std::nullopt;
    dib.header.biXPelsPerMeter = info.biXPelsPerMeter;
    dib.header.biYPelsPerMeter = info.biYPelsPerMeter;
    if (bpp <= 8) {
        // Only the entries the depth can index are kept; the rest stay black.
        for (uint64_t c = 0; c < colours; ++c) {
            const uint8_t* e = block.data() + tableOffset + c * (h.core ? 3 : 4);
            dib.colours[static_cast<std::size_t>(c)] = {e[0], e[1], e[2], 0};
        }
    }
    if (bitfields) {
        dib.header.biCompression = kBiBitfields;
        for (std::size_t m = 0; m < 3; ++m) dib.masks[m] = readLe32(block.data() + maskOffset + 4 * m);
    } else if (bpp == 16 || bpp == 32) {
        dib.masks = bpp == 16 ? kMasks16 : kMasks32;
    }

    if (rle) {
        if (!decodeRle(data, dib)) return std::nullopt;
        return dib;
    }
    for (int32_t r = 0; r < h.rows; ++r) {
        // With 3 top-down rows, the first stored row goes to row 2, the top of a bottom-up
        // picture.
        const int32_t target = h.topDown ? h.rows - 1 - r : r;
        std::memcpy(dib.row(target), data.data() + static_cast<std::size_t>(r) * rowBytes, rowBytes);
    }
    return dib;
}

} // namespace

std::optional<Dib> readPackedDib(std::span<const uint8_t> block) { return readDib(block, std::nullopt); }

std::optional<Dib> readBmp(std::span<const uint8_t> file) {
    if (file.size() < kFileHeaderSize || readLe16(file.data()) != kBmpMagic) return std::nullopt;
    const uint32_t pixelOffset = readLe32(file.data() + 10);
    std::optional<uint64_t> bitsOffset;
    // The file counts this offset from its own start, readDib from the end of the file header, so
    // 54 becomes 40. Smaller offsets are left out, which also keeps the subtraction from wrapping.
    if (pixelOffset > kFileHeaderSize) bitsOffset = pixelOffset - kFileHeaderSize;
    return readDib(file.subspan(kFileHeaderSize), bitsOffset);
}

std::optional<Dib> loadBmpFile(const std::string& path) {
    if (!isPlainFile(path)) return std::nullopt;
    const std::optional<std::string> bytes = readFile(path, kMaxPictureFileBytes);
    if (!bytes) return std::nullopt;
    return readBmp({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
}

} // namespace lumio
