#include "gfx/blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/checks.h"
#include "gfx/painter.h"

// The Painter's blits: pattern fills, 1:1 and stretched copies between
// surfaces, and DIB rows through their palette-index tables.
namespace lumio::gfx {

// ---- stretch geometry ------------------------------------------------------------

StretchAxis stretchAxis(int dstOrigin, int dstExtent, int srcOrigin, int srcExtent) {
    StretchAxis a;
    // Kept within +-2^29 so that origin + count never overflows.
    auto c = [](int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 29), int64_t(1) << 29)); };
    // A negative extent e at origin o covers o + e + 1 .. o.
    a.dst0 = c(dstExtent >= 0 ? int64_t(dstOrigin) : int64_t(dstOrigin) + dstExtent + 1);
    a.count = c(std::abs(int64_t(dstExtent)));
    a.src0 = c(srcExtent >= 0 ? int64_t(srcOrigin) : int64_t(srcOrigin) + srcExtent + 1);
    a.srcCount = c(std::abs(int64_t(srcExtent)));
    a.mirror = (dstExtent < 0) != (srcExtent < 0);
    return a;
}

int StretchAxis::source(int i) const {
    // COLORONCOLOR sampling as GDI does it (measured under Wine on every size
    // pair up to 16): growing repeats source pixels, shrinking keeps the last
    // source pixel of each destination pixel's share, and a mirrored copy is
    // the unmirrored one reversed; a one-pixel destination takes the last source
    // pixel but one, or the last when mirrored.
    const int j = mirror ? count - 1 - i : i;
    const int64_t s = srcCount, d = count;
    int64_t k;
    if (d >= s)
        k = ((2 * j + 1) * s - 1) / (2 * d);
    else if (d == 1)
        k = mirror ? s - 1 : s - 2;
    else
        k = (2 * (j + 1) * s + d) / (2 * d) - 1;
    return src0 + int(std::clamp<int64_t>(k, 0, s - 1));
}

// ---- blits -------------------------------------------------------------------------

bool Painter::PatBlt(int x, int y, int w, int h, Rop rop) {
    if (!surface_) return false;
    const Region r = Region::rect(rectFrom(x, y, w, h));
    switch (rop) {
    case Rop::Blackness: paintRegion(r, 0, Rop2::CopyPen); return true;
    case Rop::Whiteness: paintRegion(r, 255, Rop2::CopyPen); return true;
    case Rop::DstInvert: paintRegion(r, 0, Rop2::Not); return true;
    case Rop::PatCopy:
        if (brush_.style != BrushStyle::Null) paintRegion(r, frameValue(brush_.colour), Rop2::CopyPen);
        return true;
    default: return false;
    }
}

namespace {

// A source of rows for the blits: an 8-bit surface or DIB, possibly bottom-up.
struct SourceView {
    const uint8_t* base = nullptr; // row 0 (the top row)
    ptrdiff_t stride = 0;          // negative for bottom-up storage
    int width = 0;
    int height = 0;
    int x0 = 0; // source coordinates of the first pixel of row 0
    int y0 = 0;
    bool hasRow(int y) const { return y >= y0 && y < y0 + height; }
    const uint8_t* row(int y) const {
        LUMIO_EXPECT(hasRow(y));
        return base + ptrdiff_t(y - y0) * stride;
    }
    bool hasColumn(int x) const { return x >= x0 && x < x0 + width; }
    uint8_t at(const uint8_t* r, int x) const { return r[x - x0]; }
};

SourceView viewOf(const Surface& s) { return {s.data(), s.stride(), s.width(), s.height()}; }

} // namespace

bool Painter::BitBlt(int x, int y, int w, int h, const Surface& src, int xs, int ys, Rop rop) {
    if (!surface_) return false;
    const WorkScope scope(*this);
    if (scope.refused) return false;
    if (rop != Rop::SrcCopy && rop != Rop::NotSrcCopy) return PatBlt(x, y, w, h, rop);
    if (w < 0 || h < 0 || src.empty()) return false;
    // Keep to the source surface (64-bit: any int origin and extent may come in).
    int64_t X = x, Y = y, W = w, H = h, XS = xs, YS = ys;
    if (XS < 0) { X -= XS; W += XS; XS = 0; }
    if (YS < 0) { Y -= YS; H += YS; YS = 0; }
    W = std::min<int64_t>(W, src.width() - XS);
    H = std::min<int64_t>(H, src.height() - YS);
    if (W <= 0 || H <= 0) return true;
    const Rect surf{0, 0, width(), height()};
    if (X >= surf.right || Y >= surf.bottom || X + W <= 0 || Y + H <= 0) return true;
    // Now everything fits in int.
    x = int(X), y = int(Y), w = int(W), h = int(H), xs = int(XS), ys = int(YS);
    const Rect dst = rectFrom(x, y, w, h).intersect(clipBounds());
    if (dst.empty()) return true;
    work_ += int64_t(dst.width()) * dst.height();
    const bool invert = rop == Rop::NotSrcCopy;
    const bool simple = !clip_ || clip_->isRect();
    auto copyRow = [&](int dy) {
        const uint8_t* s = src.row(ys + (dy - y));
        uint8_t* d = surface_->row(dy);
        auto piece = [&](int a, int b) {
            if (a >= b) return;
            std::memmove(d + a, s + xs + (a - x), size_t(b - a));
            if (invert)
                for (int i = a; i < b; ++i) d[i] = uint8_t(255 - d[i]);
        };
        if (simple) {
            piece(dst.left, dst.right);
        } else {
            for (const Span& sp : clip_->row(dy)) piece(std::max(sp.x0, dst.left), std::min(sp.x1, dst.right));
        }
    };
    // Within one surface, copy rows in the order that never reads a row already written.
    if (&src == surface_ && y > ys) {
        for (int dy = dst.bottom - 1; dy >= dst.top; --dy) copyRow(dy);
    } else {
        for (int dy = dst.top; dy < dst.bottom; ++dy) copyRow(dy);
    }
    return true;
}

namespace {

// The stretched copy shared by StretchBlt and the DIB blits.
// Answers the pixels of the clip box it covered (the work it did).
int64_t stretchCopy(Surface& dstSurf, const Rect& clipBox, const Region* clip, const StretchAxis& ax,
                    const StretchAxis& ay, const SourceView& src, const std::array<uint8_t, 256>* lut, bool invert) {
    if (ax.count <= 0 || ay.count <= 0 || ax.srcCount <= 0 || ay.srcCount <= 0) return 0;
    const Rect dst = Rect{ax.dst0, ay.dst0, ax.dst0 + ax.count, ay.dst0 + ay.count}.intersect(clipBox);
    if (dst.empty()) return 0;
    const bool straight = !lut && !invert && !ax.mirror && ax.count == ax.srcCount;
    const bool reversed = !lut && !invert && ax.mirror && ax.count == ax.srcCount;
    std::vector<int> xmap(size_t(dst.width()));
    for (int x = dst.left; x < dst.right; ++x) xmap[size_t(x - dst.left)] = ax.source(x - ax.dst0);
    for (int y = dst.top; y < dst.bottom; ++y) {
        const int sy = ay.source(y - ay.dst0);
        if (!src.hasRow(sy)) continue;
        const uint8_t* s = src.row(sy);
        uint8_t* d = dstSurf.row(y);
        auto piece = [&](int a, int b) {
            if (straight && a < b) {
                // Unscaled and unmirrored: a plain copy of the part the source has.
                const int64_t s0 = std::max<int64_t>(xmap[size_t(a - dst.left)], src.x0);
                const int64_t s1 = std::min<int64_t>(xmap[size_t(b - 1 - dst.left)] + 1, int64_t(src.x0) + src.width);
                if (s1 > s0)
                    std::memcpy(d + a + (s0 - xmap[size_t(a - dst.left)]), s + (s0 - src.x0), size_t(s1 - s0));
                return;
            }
            if (reversed && a < b) {
                // Unscaled mirror: walk the source backwards where it exists.
                for (int x = a; x < b; ++x) {
                    const int sx = xmap[size_t(x - dst.left)];
                    if (src.hasColumn(sx)) d[x] = src.at(s, sx);
                }
                return;
            }
            for (int x = a; x < b; ++x) {
                const int sx = xmap[size_t(x - dst.left)];
                if (!src.hasColumn(sx)) continue;
                uint8_t v = src.at(s, sx);
                if (lut) v = (*lut)[v];
                d[x] = invert ? uint8_t(255 - v) : v;
            }
        };
        if (!clip || clip->isRect()) {
            piece(dst.left, dst.right);
        } else {
            for (const Span& sp : clip->row(y)) piece(std::max(sp.x0, dst.left), std::min(sp.x1, dst.right));
        }
    }
    return int64_t(dst.width()) * dst.height();
}

} // namespace

bool Painter::StretchBlt(int x, int y, int w, int h, const Surface& src, int xs, int ys, int ws, int hs, Rop rop,
                         const std::array<uint8_t, 256>* translate) {
    if (!surface_) return false;
    const WorkScope scope(*this);
    if (scope.refused) return false;
    if (rop != Rop::SrcCopy && rop != Rop::NotSrcCopy) return PatBlt(x, y, w, h, rop);
    if (src.empty()) return false;
    const StretchAxis ax = stretchAxis(x, w, xs, ws), ay = stretchAxis(y, h, ys, hs);
    if (&src == surface_) {
        // Read from a snapshot of the source rectangle so overlapping copies see the original pixels.
        const Rect sr = Rect{ax.src0, ay.src0, ax.src0 + ax.srcCount, ay.src0 + ay.srcCount}.intersect(
            Rect{0, 0, src.width(), src.height()});
        if (sr.empty()) return true;
        Surface snap(sr.width(), sr.height());
        for (int r = 0; r < sr.height(); ++r)
            std::memcpy(snap.row(r), src.row(sr.top + r) + sr.left, size_t(sr.width()));
        SourceView v = viewOf(snap);
        v.x0 = sr.left;
        v.y0 = sr.top;
        work_ += stretchCopy(*surface_, clipBounds(), clip_ ? &*clip_ : nullptr, ax, ay, v, translate,
                             rop == Rop::NotSrcCopy);
        return true;
    }
    work_ += stretchCopy(*surface_, clipBounds(), clip_ ? &*clip_ : nullptr, ax, ay, viewOf(src), translate,
                         rop == Rop::NotSrcCopy);
    return true;
}

namespace {

bool dibView(const uint8_t* bits, const DibInfo& info, SourceView& v) {
    // Sizes no bitmap has (a damaged header) are refused rather than read.
    constexpr int kMaxSide = 1 << 24;
    if (!bits || info.width <= 0 || info.width > kMaxSide || info.height == 0 || info.height < -kMaxSide ||
        info.height > kMaxSide)
        return false;
    const int h = std::abs(info.height);
    const ptrdiff_t stride = DibInfo::strideFor(info.width);
    v.width = info.width;
    v.height = h;
    if (info.height > 0) {
        v.base = bits + (h - 1) * stride;
        v.stride = -stride;
    } else {
        v.base = bits;
        v.stride = stride;
    }
    return true;
}

std::array<uint8_t, 256> palLut(const DibInfo& info) {
    std::array<uint8_t, 256> lut{};
    for (size_t v = 0; v < 256; ++v)
        lut[v] = logicalValue(v < info.palIndices.size() ? int(info.palIndices[v]) % kLogicalEntries : 0);
    return lut;
}

} // namespace

int Painter::StretchDIBits(int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const uint8_t* bits,
                           const DibInfo& info, Rop rop) {
    SourceView v;
    if (!surface_ || !dibView(bits, info, v)) return 0;
    const WorkScope scope(*this);
    if (scope.refused) return 0;
    const int lines = int(std::min<int64_t>(std::abs(int64_t(hs)), INT32_MAX));
    if (rop != Rop::SrcCopy && rop != Rop::NotSrcCopy) return PatBlt(xd, yd, wd, hd, rop) ? lines : 0;
    // Bottom-up DIBs count ySrc from the bottom row: find the same rows counted
    // from the top, keeping the extent's sign (a negative one still mirrors).
    int ysTop = ys;
    if (info.height > 0) {
        const int64_t n = std::abs(int64_t(hs));
        const int64_t first = hs >= 0 ? int64_t(ys) : int64_t(ys) + hs + 1; // lowest row, from the bottom
        const int64_t top = v.height - first - n;                            // the same rows, from the top
        ysTop = int(std::clamp<int64_t>(hs >= 0 ? top : top + n - 1, INT32_MIN / 2, INT32_MAX / 2));
    }
    const std::array<uint8_t, 256> lut = palLut(info);
    work_ += stretchCopy(*surface_, clipBounds(), clip_ ? &*clip_ : nullptr, stretchAxis(xd, wd, xs, ws),
                         stretchAxis(yd, hd, ysTop, hs), v, &lut, rop == Rop::NotSrcCopy);
    return lines;
}

int Painter::SetDIBitsToDevice(int xd, int yd, int w, int h, int xs, int ys, int startScan, int numScans,
                               const uint8_t* bits, const DibInfo& info) {
    if (startScan != 0 || int64_t(numScans) < std::abs(int64_t(info.height)) || w < 0 || h < 0) return 0;
    return StretchDIBits(xd, yd, w, h, xs, ys, w, h, bits, info) ? numScans : 0;
}

} // namespace lumio::gfx
