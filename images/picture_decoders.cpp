#include "images/picture_decoders.h"

#include <array>
#include <cstring>
#include <memory>

#include "images/bmp_reader.h"

// stb_image, private to this file: PNG, JPEG and GIF only, no stdio, no
// floating-point formats, no sides past our own limit.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 32768
#include <stb_image.h>

static_assert(STBI_MAX_DIMENSIONS == lumio::kMaxPictureSide);

namespace lumio {

namespace {

uint32_t readBe16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t readBe32(const uint8_t* p) { return readBe16(p) << 16 | readBe16(p + 2); }

bool sizeAllowed(int64_t width, int64_t height, int64_t maxPixels) {
    return pictureSizeAllowed(width, height) && width * height <= maxPixels;
}

// ---- our own look at each format's headers, before stb_image is asked

// Every chunk fits in the file and the file reaches its IEND chunk (a file
// cut short does not); no empty data chunk, at most one palette.
bool pngChunksAcceptable(std::span<const uint8_t> d) {
    std::size_t at = 8, palettes = 0;
    while (d.size() - at >= 12) {
        const std::size_t length = readBe32(d.data() + at);
        if (length > d.size() - at - 12) return false;
        const uint8_t* type = d.data() + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        if (std::memcmp(type, "IDAT", 4) == 0 && length == 0) return false;
        if (std::memcmp(type, "PLTE", 4) == 0 && ++palettes > 1) return false;
        at += 12 + length;
    }
    return false;
}

bool pngHeaderAcceptable(std::span<const uint8_t> d, int64_t maxPixels) {
    // Signature, then the 13-byte IHDR chunk first.
    if (d.size() < 8 + 8 + 13 || readBe32(d.data() + 8) != 13 || std::memcmp(d.data() + 12, "IHDR", 4) != 0)
        return false;
    const uint8_t* h = d.data() + 16;
    const uint32_t width = readBe32(h), height = readBe32(h + 4);
    const uint8_t depth = h[8], colourType = h[9];
    if (!sizeAllowed(width, height, maxPixels) || h[10] != 0 || h[11] != 0 || h[12] > 1) return false;
    if (!pngChunksAcceptable(d)) return false;
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; // grey
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                // palette
    case 2:                                                                              // RGB
    case 4:                                                                              // grey + alpha
    case 6: return depth == 8 || depth == 16;                                            // RGBA
    default: return false;
    }
}

// A baseline or progressive frame: 8-bit samples, 1, 3 or 4 components,
// each sampling factor 1..4 and dividing the largest evenly (the only
// layouts stb_image resamples correctly).
bool jpegFrameAcceptable(std::span<const uint8_t> seg, int64_t maxPixels) {
    if (seg.size() < 6) return false;
    const uint32_t height = readBe16(seg.data() + 1), width = readBe16(seg.data() + 3);
    const uint8_t components = seg[5];
    if (seg[0] != 8 || !sizeAllowed(width, height, maxPixels)) return false;
    if ((components != 1 && components != 3 && components != 4) || seg.size() < 6u + 3u * components) return false;
    int hMax = 1, vMax = 1;
    std::array<int, 4> hs{}, vs{};
    for (int c = 0; c < components; ++c) {
        const uint8_t sampling = seg[static_cast<std::size_t>(7 + 3 * c)];
        hs[static_cast<std::size_t>(c)] = sampling >> 4;
        vs[static_cast<std::size_t>(c)] = sampling & 15;
        if (hs[static_cast<std::size_t>(c)] < 1 || hs[static_cast<std::size_t>(c)] > 4 ||
            vs[static_cast<std::size_t>(c)] < 1 || vs[static_cast<std::size_t>(c)] > 4)
            return false;
        hMax = std::max(hMax, hs[static_cast<std::size_t>(c)]);
        vMax = std::max(vMax, vs[static_cast<std::size_t>(c)]);
    }
    for (int c = 0; c < components; ++c)
        if (hMax % hs[static_cast<std::size_t>(c)] != 0 || vMax % vs[static_cast<std::size_t>(c)] != 0) return false;
    return true;
}

// The Huffman tables defined so far, by class (DC 0, AC 1) and number 0..3.
using HuffmanTablesSeen = std::array<std::array<bool, 4>, 2>;

// Huffman tables: class 0 or 1, number 0..3, at most 256 codes and no more
// codes of a length than that length allows, the values all there (the
// decoder fills fixed-size tables from these counts).
bool jpegHuffmanTablesAcceptable(std::span<const uint8_t> seg, HuffmanTablesSeen& seen) {
    std::size_t at = 0;
    while (at < seg.size()) {
        if (seg.size() - at < 17 || seg[at] >> 4 > 1 || (seg[at] & 15) > 3) return false;
        std::size_t codes = 0;
        for (std::size_t length = 1; length <= 16; ++length) {
            const std::size_t count = seg[at + length];
            if (count > (std::size_t{1} << length)) return false;
            codes += count;
        }
        if (codes > 256 || seg.size() - at - 17 < codes) return false;
        seen[seg[at] >> 4][seg[at] & 15] = true;
        at += 17 + codes;
    }
    return true;
}

// A scan names only tables defined before it: both kinds in a sequential
// frame; in a progressive one a DC scan its DC tables (a first pass only),
// an AC scan its AC tables. The decoder would read undefined ones.
bool jpegScanAcceptable(std::span<const uint8_t> seg, bool progressive, const HuffmanTablesSeen& seen) {
    if (seg.empty()) return false;
    const std::size_t components = seg[0];
    if (components < 1 || components > 4 || seg.size() < 1 + 2 * components + 3) return false;
    const uint8_t spectralStart = seg[1 + 2 * components], approximationHigh = seg[3 + 2 * components] >> 4;
    for (std::size_t c = 0; c < components; ++c) {
        const uint8_t tables = seg[2 + 2 * c];
        const int dc = tables >> 4, ac = tables & 15;
        if (dc > 3 || ac > 3) return false;
        const bool needDc = !progressive || (spectralStart == 0 && approximationHigh == 0);
        const bool needAc = !progressive || spectralStart != 0;
        if ((needDc && !seen[0][static_cast<std::size_t>(dc)]) || (needAc && !seen[1][static_cast<std::size_t>(ac)]))
            return false;
    }
    return true;
}

// Walks every marker of the file: exactly one frame header (SOF0, SOF1 or
// SOF2) before the first scan, no other kind of frame, Huffman tables the
// decoder's tables can hold and scans that name only tables defined before
// them, segments that fit in the file, and an end-of-image marker after a
// scan. A file cut short
// has no end marker, so it is refused here before anything is decoded.
bool jpegStructureAcceptable(std::span<const uint8_t> d, int64_t maxPixels) {
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    bool frameSeen = false, scanSeen = false, progressive = false;
    HuffmanTablesSeen tables{};
    std::size_t i = 2;
    while (i < d.size()) {
        if (d[i] != 0xFF) {
            if (!scanSeen) return false; // only entropy-coded data lies between markers
            ++i;
            continue;
        }
        while (i < d.size() && d[i] == 0xFF) ++i; // fill bytes
        if (i >= d.size()) return false;
        const uint8_t marker = d[i++];
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) { // a stuffed 0xFF, a restart
            if (!scanSeen) return false;
            continue;
        }
        if (marker == 0xD9) return frameSeen && scanSeen;
        if (marker == 0x01) continue;         // no length
        if (marker == 0xD8) return false;     // a second start of image
        if (d.size() - i < 2) return false;
        const std::size_t length = readBe16(d.data() + i);
        if (length < 2 || d.size() - i < length) return false;
        const std::span<const uint8_t> seg = d.subspan(i + 2, length - 2);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (frameSeen || !jpegFrameAcceptable(seg, maxPixels)) return false;
            frameSeen = true;
            progressive = marker == 0xC2;
        } else if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
                   marker == 0xDC) {
            return false; // lossless or arithmetic frames, or a height given after the scan
        } else if (marker == 0xC4) {
            if (!jpegHuffmanTablesAcceptable(seg, tables)) return false;
        } else if (marker == 0xDA) {
            if (!frameSeen || !jpegScanAcceptable(seg, progressive, tables)) return false;
            scanSeen = true;
        }
        i += length;
    }
    return false;
}

bool gifHeaderAcceptable(std::span<const uint8_t> d, int64_t maxPixels) {
    if (d.size() < 13) return false;
    return sizeAllowed(readLe16(d.data() + 6), readLe16(d.data() + 8), maxPixels);
}

// ---- stb_image reading from our bytes, noting whether it wanted more

struct Source {
    std::span<const uint8_t> bytes;
    std::size_t position = 0;
    bool wantedMore = false;
};

int readSource(void* user, char* out, int size) {
    auto& s = *static_cast<Source*>(user);
    const std::size_t left = s.bytes.size() - s.position;
    const std::size_t n = std::min(left, static_cast<std::size_t>(size > 0 ? size : 0));
    if (n == 0 && size > 0) s.wantedMore = true;
    std::memcpy(out, s.bytes.data() + s.position, n);
    s.position += n;
    return static_cast<int>(n);
}

void skipSource(void* user, int n) {
    auto& s = *static_cast<Source*>(user);
    if (n < 0) {
        s.position -= std::min(s.position, static_cast<std::size_t>(-static_cast<int64_t>(n)));
        return;
    }
    const std::size_t left = s.bytes.size() - s.position;
    if (static_cast<std::size_t>(n) > left) s.wantedMore = true;
    s.position += std::min(left, static_cast<std::size_t>(n));
}

int atEnd(void* user) {
    const auto& s = *static_cast<Source*>(user);
    return s.position >= s.bytes.size() ? 1 : 0;
}

struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

std::optional<Dib> decodeWithStb(std::span<const uint8_t> bytes, int64_t maxPixels) {
    Source source{bytes};
    const stbi_io_callbacks callbacks{readSource, skipSource, atEnd};
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> rgb(stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 3));
    if (!rgb || source.wantedMore || !sizeAllowed(width, height, maxPixels)) return std::nullopt;
    Dib dib;
    if (!allocateDib(dib, width, height, 24)) return std::nullopt;
    const auto rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        const stbi_uc* in = rgb.get() + static_cast<std::size_t>(y) * rowBytes;
        uint8_t* out = dib.row(height - 1 - y); // stb's rows go top-down, ours bottom-up
        for (int x = 0; x < width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return dib;
}

} // namespace

PictureFormat pictureFormatOf(std::span<const uint8_t> d) {
    static constexpr uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (d.size() >= 8 && std::memcmp(d.data(), png, 8) == 0) return PictureFormat::Png;
    if (d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return PictureFormat::Jpeg;
    if (d.size() >= 6 && (std::memcmp(d.data(), "GIF87a", 6) == 0 || std::memcmp(d.data(), "GIF89a", 6) == 0))
        return PictureFormat::Gif;
    if (d.size() >= 2 && d[0] == 'B' && d[1] == 'M') return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}

std::optional<Dib> decodePicture(std::span<const uint8_t> bytes, int64_t maxPixels) {
    switch (pictureFormatOf(bytes)) {
    case PictureFormat::Bmp: {
        std::optional<Dib> dib = readBmp(bytes);
        if (dib && int64_t{dib->width()} * dib->height() > maxPixels) return std::nullopt;
        return dib;
    }
    case PictureFormat::Png:
        if (!pngHeaderAcceptable(bytes, maxPixels)) return std::nullopt;
        break;
    case PictureFormat::Jpeg:
        if (!jpegStructureAcceptable(bytes, maxPixels)) return std::nullopt;
        break;
    case PictureFormat::Gif:
        if (!gifHeaderAcceptable(bytes, maxPixels)) return std::nullopt;
        break;
    case PictureFormat::Unknown: return std::nullopt;
    }
    return decodeWithStb(bytes, maxPixels);
}

} // namespace lumio
