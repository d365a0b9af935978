#pragma once

// The sampling geometry of the stretched blits (StretchBlt, StretchDIBits).
// The blits themselves are Painter methods (gfx/painter.h), defined with
// their row transfers in gfx/blit.cpp.
namespace lumio::gfx {

// One axis of a stretched blit: the destination pixels [d0, d0 + count) and,
// for the i-th of them, the source pixel src0 + step * k(i). A negative extent e
// at origin o covers the pixels o + e + 1 .. o (the origin pixel included,
// mirrored), the rule GDI follows under Wine; see docs/ARCHITECTURE.md.
struct StretchAxis {
    int dst0 = 0;   // first destination pixel (lowest coordinate)
    int count = 0;  // destination pixels
    int src0 = 0;   // lowest source pixel
    int srcCount = 0;
    bool mirror = false;
    // The source pixel (in [src0, src0 + srcCount)) for destination pixel dst0 + i.
    int source(int i) const;
};
StretchAxis stretchAxis(int dstOrigin, int dstExtent, int srcOrigin, int srcExtent);

} // namespace lumio::gfx
