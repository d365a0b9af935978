#pragma once
// The pixels of a picture as the system shows them, for the tests and the
// Windows programs that compare them with the system's own loader.
#include <cstdint>

#include "images/dib.h"

namespace lumio::image_test {

// The colour (0x00RRGGBB) of pixel (x, y), y counted from the top, as the
// system shows the picture: the table entry for 8 bits or fewer, the top 8
// bits of each masked channel for 16 and 32 bits.
inline uint32_t colourAt(const Dib& d, int x, int y) {
    const uint8_t* row = d.row(d.height() - 1 - y);
    const int bpp = d.bitCount();
    if (bpp <= 8) {
        int i = 0;
        if (bpp == 8) i = row[x];
        else if (bpp == 4) i = x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4;
        else i = row[x / 8] >> (7 - x % 8) & 1;
        const RgbQuad& q = d.colours[size_t(i)];
        return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
    }
    if (bpp == 24) return uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
    const uint32_t pixel = bpp == 16 ? readLe16(row + 2 * x) : readLe32(row + 4 * x);
    uint32_t out = 0;
    for (uint32_t mask : d.channelMasks()) {
        int low = 0, count = 0;
        while (mask && !(mask >> low & 1)) ++low;
        for (uint32_t t = mask >> low; t & 1; t >>= 1) ++count;
        const uint32_t v = (pixel & mask) >> low;
        out = out << 8 | (count > 8 ? v >> (count - 8) : v << (8 - count));
    }
    return out;
}

inline int indexAt(const Dib& d, int x, int y) {
    const uint8_t* row = d.row(d.height() - 1 - y);
    switch (d.bitCount()) {
    case 1: return row[x / 8] >> (7 - x % 8) & 1;
    case 4: return x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4;
    default: return row[x];
    }
}

} // namespace lumio::image_test
