#pragma once
// Device-independent bitmaps in memory: the headers and colour tables of the
// BMP format, and the picture a loader makes of a file (a "DIB section":
// always an information header, rows bottom-up and padded, never compressed).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/checks.h"

namespace lumio {

// Compression codes of the information header.
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;

inline constexpr uint32_t kFileHeaderSize = 14; // "BM", file size, two reserved words, pixel offset
inline constexpr uint32_t kInfoHeaderSize = 40;
inline constexpr uint32_t kCoreHeaderSize = 12; // the old header of OS/2 and Windows 2 files

// The largest picture any loader takes: 64 megapixels (2^26 pixels) and at
// most 32768 pixels on a side, so one picture's memory stays bounded (at 4
// bytes a pixel, 256 MB for its bits). A header asking for more is refused
// before anything is allocated.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;
inline constexpr int32_t kMaxPictureSide = 32768;

// One colour-table entry as stored: blue, green, red, a reserved byte.
struct RgbQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// The 40-byte information header, field for field.
struct BitmapInfoHeader {
    uint32_t biSize = kInfoHeaderSize;
    int32_t biWidth = 0;
    int32_t biHeight = 0; // > 0 bottom-up rows, < 0 top-down
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = kBiRgb;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
    friend bool operator==(const BitmapInfoHeader&, const BitmapInfoHeader&) = default;
};

// Bytes of one row: ((width x bits per pixel + 31) / 32) x 4; -1 when the
// width or bit count make no sense.
int64_t DibRowSize(int64_t width, int bitCount);

// The colour count of a header: its count of colours used when that is not 0
// (never for a core header), else 2^bits for 8 bits or fewer, else 0.
uint32_t DibColourCount(const BitmapInfoHeader& header, bool coreHeader = false);
// The colour table's size in bytes: colours x 3 for a core header, colours x
// 4 + 12 (the three masks) with BI_BITFIELDS, else colours x 4.
uint64_t DibColourTableSize(const BitmapInfoHeader& header, bool coreHeader = false);

// The default channel masks of 16 bits (5-5-5) and 32 bits (8-8-8), red first.
inline constexpr std::array<uint32_t, 3> kMasks16 = {0x7C00, 0x03E0, 0x001F};
inline constexpr std::array<uint32_t, 3> kMasks32 = {0xFF0000, 0x00FF00, 0x0000FF};

// A picture in memory, as the loaders make it and the converters and
// writers take it. The header's height is positive (rows bottom-up: row 0
// of `bits` is the bottom line) and its compression BI_RGB, or BI_BITFIELDS
// for 16 and 32 bits, with `masks` holding the three channel masks (the
// defaults otherwise). Pictures of 8 bits or fewer carry exactly 2^bits
// colours (entries a file did not give are black), so no pixel value lies
// past the table.
struct Dib {
    BitmapInfoHeader header;
    std::array<uint32_t, 3> masks{}; // red, green, blue
    std::vector<RgbQuad> colours;
    std::vector<uint8_t> bits;

    int32_t width() const { return header.biWidth; }
    int32_t height() const { return header.biHeight; }
    int bitCount() const { return header.biBitCount; }
    int64_t rowSize() const { return DibRowSize(header.biWidth, header.biBitCount); }
    // Row y of the bits (0 = the bottom line).
    uint8_t* row(int32_t y) {
        LUMIO_EXPECT(y >= 0 && y < header.biHeight);
        return bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowSize());
    }
    const uint8_t* row(int32_t y) const {
        LUMIO_EXPECT(y >= 0 && y < header.biHeight);
        return bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowSize());
    }
    // The channel masks in effect for 16 and 32 bits.
    std::array<uint32_t, 3> channelMasks() const;
    // Header, sizes and bits agree with each other (what every writer checks).
    bool wellFormed() const;
};

// Whether a picture of that size is within the limits above.
bool pictureSizeAllowed(int64_t width, int64_t height);

// A zero-filled picture of that size and depth (1, 4, 8, 16, 24 or 32 bits),
// with its header filled in (image size = row size x height) and, for 8
// bits or fewer, 2^bits black colours. False, and the picture left empty,
// when the size is outside the limits or the memory cannot be had.
bool allocateDib(Dib& dib, int32_t width, int32_t height, int bitCount);

// Packed DIBs: header, colour table and bits in one block (the form the
// clipboard, metafile records and graphics filters use). The header is an
// information header (or a later, longer one) or a core header.
// `packedDibHeaderSize` answers the header's size (12, 40, 52, 56, 108 or
// 124), or 0 when the block does not start with one.
uint32_t packedDibHeaderSize(std::span<const uint8_t> block);

// Little-endian fields of stored headers.
inline uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t readLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
void appendLe16(std::vector<uint8_t>& out, uint32_t v);
void appendLe32(std::vector<uint8_t>& out, uint32_t v);
// The 40 bytes of an information header as stored.
void appendInfoHeader(std::vector<uint8_t>& out, const BitmapInfoHeader& header);

} // namespace lumio
