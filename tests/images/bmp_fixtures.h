#pragma once
// Small BMP files of every form the reader takes, each with the picture it
// must give (top-down, one colour per pixel, and for 8 bits or fewer the
// index too). Shared by the unit tests and the Windows program that checks
// them against the system's own loader under Wine.
#include <cstdint>
#include <string>
#include <vector>

namespace lumio::bmp_fixture {

struct Fixture {
    std::string name;
    std::vector<uint8_t> file;
    int width = 0, height = 0;
    int bitCount = 0;
    std::vector<uint32_t> colours; // 0x00RRGGBB, top row first
    std::vector<int> indices;      // 8 bits or fewer: the colour-table index, top row first
};

inline void le16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
inline void le32(std::vector<uint8_t>& v, uint32_t x) {
    le16(v, x & 0xFFFF);
    le16(v, x >> 16);
}

// An information header of `size` bytes (40, or a longer one padded with zeros
// after the masks when `masks` has them).
inline std::vector<uint8_t> infoHeader(int w, int h, int bpp, uint32_t compression, uint32_t colours,
                                       uint32_t size = 40, std::vector<uint32_t> masks = {}, uint32_t imageSize = 0) {
    std::vector<uint8_t> v;
    le32(v, size);
    le32(v, uint32_t(w));
    le32(v, uint32_t(h));
    le16(v, 1);
    le16(v, uint32_t(bpp));
    le32(v, compression);
    le32(v, imageSize);
    le32(v, 2835);
    le32(v, 2835);
    le32(v, colours);
    le32(v, 0);
    if (size > 40)
        for (uint32_t m : masks) le32(v, m);
    while (v.size() < size) v.push_back(0);
    return v;
}

inline std::vector<uint8_t> coreHeader(int w, int h, int bpp) {
    std::vector<uint8_t> v;
    le32(v, 12);
    le16(v, uint32_t(w));
    le16(v, uint32_t(h));
    le16(v, 1);
    le16(v, uint32_t(bpp));
    return v;
}

// File header + the rest; the pixel offset points right after `headers`.
inline std::vector<uint8_t> bmpFile(const std::vector<uint8_t>& headers, const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> v = {'B', 'M'};
    le32(v, uint32_t(14 + headers.size() + bits.size()));
    le32(v, 0);
    le32(v, uint32_t(14 + headers.size()));
    v.insert(v.end(), headers.begin(), headers.end());
    v.insert(v.end(), bits.begin(), bits.end());
    return v;
}

inline uint32_t tableColour(int i) { return uint32_t((i * 37 + 11) % 256) << 16 | uint32_t((i * 91 + 5) % 256) << 8 | uint32_t((i * 53 + 200) % 256); }

inline void appendTable(std::vector<uint8_t>& v, int n, bool core = false) {
    for (int i = 0; i < n; ++i) {
        const uint32_t c = tableColour(i);
        v.push_back(uint8_t(c));
        v.push_back(uint8_t(c >> 8));
        v.push_back(uint8_t(c >> 16));
        if (!core) v.push_back(0);
    }
}

// Rows of indices packed at `bpp`, bottom-up (or top-down), padded to 4 bytes.
inline std::vector<uint8_t> packIndices(const std::vector<int>& topDown, int w, int h, int bpp, bool bottomUp = true) {
    const int rowBytes = (w * bpp + 31) / 32 * 4;
    std::vector<uint8_t> bits(size_t(rowBytes) * size_t(h), 0);
    for (int r = 0; r < h; ++r) {
        const int y = bottomUp ? h - 1 - r : r;
        for (int x = 0; x < w; ++x) {
            const int v = topDown[size_t(y * w + x)];
            uint8_t* row = &bits[size_t(r * rowBytes)];
            if (bpp == 8) row[x] = uint8_t(v);
            else if (bpp == 4) row[x / 2] |= uint8_t(x & 1 ? v : v << 4);
            else row[x / 8] |= uint8_t(v << (7 - x % 8));
        }
    }
    return bits;
}

inline Fixture indexed(std::string name, int w, int h, int bpp, int tableSize, bool topDown = false,
                       uint32_t headerSize = 40) {
    Fixture f{std::move(name), {}, w, h, bpp, {}, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f.indices.push_back((x * 3 + y * 5 + x * y) % tableSize);
    std::vector<uint8_t> headers = infoHeader(w, topDown ? -h : h, bpp, 0, tableSize == (1 << bpp) ? 0 : uint32_t(tableSize), headerSize);
    appendTable(headers, tableSize);
    for (int i : f.indices) f.colours.push_back(tableColour(i));
    f.file = bmpFile(headers, packIndices(f.indices, w, h, bpp, !topDown));
    return f;
}

inline Fixture core(std::string name, int w, int h, int bpp) {
    Fixture f{std::move(name), {}, w, h, bpp, {}, {}};
    std::vector<uint8_t> headers = coreHeader(w, h, bpp);
    std::vector<uint8_t> bits;
    if (bpp <= 8) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) f.indices.push_back((x + 2 * y) % (1 << bpp));
        appendTable(headers, 1 << bpp, true);
        for (int i : f.indices) f.colours.push_back(tableColour(i));
        bits = packIndices(f.indices, w, h, bpp);
    } else {
        const int rowBytes = (w * 24 + 31) / 32 * 4;
        bits.assign(size_t(rowBytes * h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = uint32_t(x * 40) << 16 | uint32_t(y * 60) << 8 | uint32_t(255 - x * 10);
                f.colours.push_back(c);
                uint8_t* p = &bits[size_t((h - 1 - y) * rowBytes + x * 3)];
                p[0] = uint8_t(c);
                p[1] = uint8_t(c >> 8);
                p[2] = uint8_t(c >> 16);
            }
    }
    f.file = bmpFile(headers, bits);
    return f;
}

// True colour with the given channel masks (none: the depth's defaults). The
// expected colour of each channel is its value's top 8 bits, widened as the
// system widens a 5- or 6-bit channel: (v << (8 - n)) with nothing below.
inline Fixture trueColour(std::string name, int w, int h, int bpp, std::vector<uint32_t> masks = {},
                          uint32_t headerSize = 40) {
    Fixture f{std::move(name), {}, w, h, bpp, {}, {}};
    const bool bitfields = !masks.empty();
    std::vector<uint32_t> m = masks;
    if (!bitfields) m = bpp == 16 ? std::vector<uint32_t>{0x7C00, 0x03E0, 0x001F} : std::vector<uint32_t>{0xFF0000, 0xFF00, 0xFF};
    std::vector<uint8_t> headers = infoHeader(w, h, bpp, bitfields ? 3 : 0, 0, headerSize, masks);
    if (bitfields && headerSize == 40)
        for (uint32_t mask : masks) le32(headers, mask);
    const int bytes = bpp / 8;
    const int rowBytes = (w * bpp + 31) / 32 * 4;
    std::vector<uint8_t> bits(size_t(rowBytes * h), 0);
    auto widen = [](uint32_t mask, uint32_t pixel) {
        int low = 0, count = 0;
        while (mask && !(mask >> low & 1)) ++low;
        for (uint32_t t = mask >> low; t & 1; t >>= 1) ++count;
        uint32_t v = (pixel & mask) >> low;
        if (count > 8) return v >> (count - 8);
        return v << (8 - count);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t pixel = uint32_t(x * 2654435761u + y * 40503u + 12345u);
            if (bpp == 16) pixel &= 0x7FFF;
            uint8_t* p = &bits[size_t((h - 1 - y) * rowBytes + x * bytes)];
            for (int b = 0; b < bytes; ++b) p[b] = uint8_t(pixel >> (8 * b));
            if (bpp == 24) pixel &= 0xFFFFFF;
            f.colours.push_back(widen(m[0], pixel) << 16 | widen(m[1], pixel) << 8 | widen(m[2], pixel));
        }
    f.file = bmpFile(headers, bits);
    return f;
}

// The compressed ones give the stream's size in the header, as they must.
// RLE8, 8 x 4: encoded and absolute runs (one of odd length, padded), a delta
// within a row and one to the next row, a run past the row's end (clipped),
// ends of line and the end of the bitmap. Pixels never written are index 0.
inline Fixture rle8() {
    Fixture f{"rle8", {}, 8, 4, 8, {}, {}};
    const std::vector<uint8_t> stream = {
        3, 5, 0, 3, 1, 2, 3, 0, 2, 7, 0, 0,  // row 0 (bottom): 5 5 5 1 2 3 7 7
        0, 2, 3, 0, 2, 9, 10, 6, 0, 0,        // row 1: delta to x 3, 9 9, a run of 10 clipped at the edge
        0, 2, 2, 1, 3, 4, 0, 1,               // delta to row 3 x 2: 4 4 4; end of bitmap
    };
    // Top row first: rows 3, 2, 1, 0.
    f.indices = {0, 0, 4, 4, 4, 0, 0, 0, /**/ 0, 0, 0, 0, 0, 0, 0, 0, /**/ 0, 0, 0, 9, 9, 6, 6, 6, /**/ 5, 5, 5, 1, 2, 3, 7, 7};
    std::vector<uint8_t> headers = infoHeader(8, 4, 8, 1, 16, 40, {}, uint32_t(stream.size()));
    appendTable(headers, 16);
    for (int i : f.indices) f.colours.push_back(tableColour(i));
    f.file = bmpFile(headers, stream);
    return f;
}

// RLE4, 7 x 3: nibble runs, an absolute run that ends past the row (clipped),
// a delta, ends of line and of the bitmap.
inline Fixture rle4() {
    Fixture f{"rle4", {}, 7, 3, 4, {}, {}};
    const std::vector<uint8_t> stream = {
        5, 0x12, 0, 3, 0x34, 0x50, 0, 0, // row 0: 1 2 1 2 1 3 4 (5 past the edge)
        0, 2, 1, 0, 3, 0xAB, 0, 0,       // row 1: delta to x 1, A B A
        2, 0xCD, 0, 1,                   // row 2: C D; end of bitmap
    };
    f.indices = {12, 13, 0, 0, 0, 0, 0, /**/ 0, 10, 11, 10, 0, 0, 0, /**/ 1, 2, 1, 2, 1, 3, 4};
    std::vector<uint8_t> headers = infoHeader(7, 3, 4, 2, 0, 40, {}, uint32_t(stream.size()));
    appendTable(headers, 16);
    for (int i : f.indices) f.colours.push_back(tableColour(i));
    f.file = bmpFile(headers, stream);
    return f;
}

inline std::vector<Fixture> allFixtures() {
    return {
        indexed("1-bit", 13, 5, 1, 2),
        indexed("4-bit", 7, 4, 4, 16),
        indexed("4-bit, 9 colours", 5, 3, 4, 9),
        indexed("8-bit", 6, 3, 8, 256),
        indexed("8-bit, 20 colours", 5, 3, 8, 20),
        indexed("8-bit top-down", 5, 4, 8, 20, true),
        indexed("8-bit, version 5 header", 4, 3, 8, 32, false, 124),
        core("core 1-bit", 9, 3, 1),
        core("core 4-bit", 5, 2, 4),
        core("core 8-bit", 3, 4, 8),
        core("core 24-bit", 3, 2, 24),
        trueColour("16-bit", 5, 3, 16),
        trueColour("16-bit 5-6-5", 5, 3, 16, {0xF800, 0x07E0, 0x001F}),
        trueColour("24-bit", 3, 3, 24),
        trueColour("32-bit", 4, 2, 32),
        trueColour("32-bit 10-10-10", 4, 3, 32, {0x3FF00000, 0x000FFC00, 0x000003FF}),
        trueColour("32-bit, version 4 header", 3, 2, 32, {0x0000FF00, 0x00FF0000, 0xFF000000}, 108),
        rle8(),
        rle4(),
    };
}

} // namespace lumio::bmp_fixture
