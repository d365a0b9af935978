/*
 * Makes 8-bit and 24-bit pictures and converts pixels into 8-bit ones. ConvertToGrey takes 16, 24
 * or 32 bits and averages the channels; MapToColourTable takes 8 bits or fewer and finds the
 * nearest colours. Both need a target of the source's size that already exists, for example from
 * CreateIndexDib, and write its pixels but not its colour table.
 */
#include "images/conversion.h"

#include <algorithm>
#include <array>
#include <bit>

namespace lumio {

namespace {

// One colour channel of a 16- or 32-bit pixel: the mask cut to its top 8
// bits, where it sits, and how far its value moves up to fill 8 bits.
struct Channel {
    uint32_t mask = 0;
    int low = 0;
    int up = 0;
    // A 5-bit channel with mask 0x7C00 has low 10 and up 3, so its full value 31 becomes 248, not
    // 255.
    uint32_t of(uint32_t pixel) const { return mask ? ((pixel & mask) >> low) << up : 0; }
};

// A 10-bit mask such as 0x3FF00000 loses its two lowest bits and becomes 0x3FC00000, with low 22
// and up 0.
Channel channelOf(uint32_t mask) {
    int count = std::popcount(mask);
    while (count > 8) {
        mask &= mask - 1; // the lowest set bit goes
        --count;
    }
    // A channel without bits has no position to shift from; the default Channel reads as 0.
    if (mask == 0) return {};
    return {mask, std::countr_zero(mask), 8 - count};
}

int distance(const RgbQuad& a, const RgbQuad& b) {
    const int r = a.rgbRed - b.rgbRed, g = a.rgbGreen - b.rgbGreen, bl = a.rgbBlue - b.rgbBlue;
    return r * r + g * g + bl * bl;
}

uint8_t pixelIndex(const uint8_t* row, int32_t x, int bpp) {
    switch (bpp) {
    // The leftmost pixel is the top bit of its byte: x = 10 reads bit 5 of byte 1.
    case 1: return static_cast<uint8_t>(row[x / 8] >> (7 - x % 8) & 1);
    case 4: return static_cast<uint8_t>(x & 1 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    default: return row[x];
    }
}

bool sameSize(const Dib& a, const Dib& b) { return a.width() == b.width() && a.height() == b.height(); }

} // namespace

RgbQuad greyEntry(int level) {
    const auto v = static_cast<uint8_t>(level);
    return {v, v, v, 0};
}

bool CreateIndexDib(Dib& out, bool grey, int32_t width, int32_t height, std::span<const RgbQuad> table) {
    if (!allocateDib(out, width, height, 8)) return false;
    for (int i = 0; i < 256; ++i) {
        const auto e = static_cast<std::size_t>(i);
        // A table shorter than 256 leaves the remaining entries black, and entries past 256 are
        // ignored. With grey set, the table is not used at all.
        out.colours[e] = grey ? greyEntry(i) : e < table.size() ? table[e] : RgbQuad{};
    }
    return true;
}

bool CreateTrueColourDib(Dib& out, int32_t width, int32_t height) { return allocateDib(out, width, height, 24); }

bool CreateTrueColourSection(Dib& out, int32_t width, int32_t height) {
    if (!allocateDib(out, width, height, 24)) return false;
    out.header.biSizeImage = 0;
    return true;
}

bool ConvertToGrey(const Dib& source, Dib& target) {
    const int bpp = source.bitCount();
    if ((bpp != 16 && bpp != 24 && bpp != 32) || target.bitCount() != 8 || !sameSize(source, target)) return false;
    const std::array<uint32_t, 3> masks = source.channelMasks();
    const Channel red = channelOf(masks[0]), green = channelOf(masks[1]), blue = channelOf(masks[2]);
    for (int32_t y = 0; y < source.height(); ++y) {
        const uint8_t* in = source.row(y);
        uint8_t* out = target.row(y);
        for (int32_t x = 0; x < source.width(); ++x) {
            uint32_t grey = 0;
            if (bpp == 24) {
                const uint8_t* p = in + 3 * x;
                // The mean does not depend on the byte order: 30, 100 and 200 give 330 / 3 = 110.
                grey = (uint32_t{p[0]} + p[1] + p[2]) / 3;
            } else {
                const uint32_t pixel = bpp == 16 ? readLe16(in + 2 * x) : readLe32(in + 4 * x);
                grey = (red.of(pixel) + green.of(pixel) + blue.of(pixel)) / 3;
            }
            // Masks with gaps can reach past 8 bits; they stop at white.
            out[x] = static_cast<uint8_t>(std::min<uint32_t>(grey, 255));
        }
    }
    return true;
}

bool MapToColourTable(const Dib& source, Dib& target) {
    const int bpp = source.bitCount();
    // The target's table is what the colours are matched against, so it must be filled before this
    // call.
    if (bpp > 8 || target.bitCount() != 8 || !sameSize(source, target) || target.colours.size() != 256) return false;
    // Each source colour is matched once; the pixels only look their index up.
    std::array<uint8_t, 256> nearest{};
    for (std::size_t s = 0; s < source.colours.size(); ++s) {
        // The search starts from entry 0 and ends at an exact match; among equals the lowest index
        // stays.
        int best = 0, bestDistance = distance(source.colours[s], target.colours[0]);
        for (int t = 1; t < 256 && bestDistance > 0; ++t) {
            const int d = distance(source.colours[s], target.colours[static_cast<std::size_t>(t)]);
            if (d < bestDistance) {
                best = t;
                bestDistance = d;
            }
        }
        nearest[s] = static_cast<uint8_t>(best);
    }
    for (int32_t y = 0; y < source.height(); ++y) {
        const uint8_t* in = source.row(y);
        uint8_t* out = target.row(y);
        // An index past the end of the source's table finds the initial 0 in nearest, and so
        // becomes the target's entry 0.
        for (int32_t x = 0; x < source.width(); ++x) out[x] = nearest[pixelIndex(in, x, bpp)];
    }
    return true;
}

} // namespace lumio
