#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/region.h"

// The rasterisers behind the Painter: which pixels a cosmetic line, a wide
// pen, a Bézier curve and an ellipse outline cover. They only compute
// coverage; the Painter writes it through its clip and ROP2.
namespace lumio::gfx {

// Bresenham from (x0, y0) towards (x1, y1), the end point excluded: f(x, y)
// for each pixel in order. With a limit only the steps inside it are visited
// (the same pixels, found without walking the whole line), so a line to a
// saturated coordinate costs no more than one across the surface.
template <class F> void walkLine(int x0In, int y0In, int x1In, int y1In, F&& f, const Rect* limit = nullptr) {
    const int64_t x0 = x0In, y0 = y0In;
    const int64_t dx = std::abs(int64_t(x1In) - x0), dy = std::abs(int64_t(y1In) - y0);
    const int64_t sx = x0 < x1In ? 1 : -1, sy = y0 < y1In ? 1 : -1;
    // Along the major axis one pixel per step; the minor axis has moved k(i)
    // times after i steps, where the error term h - i * minor + k * major first
    // stays >= 0.
    const bool xMajor = dx >= dy;
    const int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    const int64_t ms = xMajor ? sx : sy, ns = xMajor ? sy : sx;
    const int64_t h = major / 2;
    int64_t iStart = 0, iEnd = major;
    if (limit) {
        const int64_t lo = xMajor ? limit->left : limit->top, hi = xMajor ? limit->right : limit->bottom;
        if (ms > 0) {
            iStart = std::max<int64_t>(iStart, lo - m0);
            iEnd = std::min<int64_t>(iEnd, hi - m0);
        } else {
            iStart = std::max<int64_t>(iStart, m0 - (hi - 1));
            iEnd = std::min<int64_t>(iEnd, m0 - lo + 1);
        }
    }
    for (int64_t i = iStart; i < iEnd; ++i) {
        // Both factors reach 2^32 for lines between saturated coordinates.
        const __int128 num = __int128(i) * minor - h;
        const int64_t k = num > 0 ? int64_t((num + major - 1) / major) : 0;
        const int64_t m = m0 + ms * i, n = n0 + ns * k;
        const int64_t x = xMajor ? m : n, y = xMajor ? n : m;
        if (limit && !limit->contains(int(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                                      int(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))))
            continue;
        f(int(x), int(y));
    }
}

// GDI's LineDDA: calls f(x, y) for every pixel from (x0, y0) towards (x1, y1),
// the end point excluded — the same pixels a cosmetic LineTo draws.
void LineDDA(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& f);

using RowSpans = std::vector<Region::RowSpan>;

// The spans of one stroke, and its coverage. Each row's newest span grows to
// take in the next when they overlap or touch, so a stroke's many overlapping
// pieces arrive as a few spans per row (the union is the same either way).
// Rows outside the stroke's limit (bottom row included, as the rasterisers
// reach it) are kept as they come. The Painter keeps one and reuses its
// memory stroke after stroke.
class StrokeSpans {
public:
    // Starts a stroke whose pieces come near `limit`.
    void begin(const Rect& limit);
    void add(int y, int x0, int x1) {
        ++computed_;
        const int64_t r = int64_t(y) - top_;
        if (r >= 0 && r < int64_t(last_.size())) {
            int32_t& last = last_[size_t(r)];
            if (last >= 0) {
                Region::RowSpan& s = spans_[size_t(last)];
                if (s.x1 >= x0 && x1 >= s.x0) {
                    s.x0 = std::min(s.x0, x0);
                    s.x1 = std::max(s.x1, x1);
                    return;
                }
            }
            last = int32_t(spans_.size());
        }
        spans_.push_back({y, x0, x1});
    }
    const RowSpans& spans() const { return spans_; }
    // Spans added since begin(), merged or not: the work the stroke took.
    int64_t computed() const { return computed_; }
    // f(y, x0, x1) over the stroke's coverage (Region::mergeSpans).
    template <class F> void coverage(F&& f) { Region::mergeSpans(spans_, scratch_, f); }

private:
    RowSpans spans_;
    int top_ = 0;
    int64_t computed_ = 0;
    std::vector<int32_t> last_; // per row of the limit: index of its newest span, or -1
    Region::MergeScratch scratch_;
};

// A geometric pen of width w (2 and up). capsule() appends to `out` the pixels
// the pen covers swept from a to b (round ends), only on rows and columns near
// `limit`. A pixel is in when its sample point lies closer than w/2 to the
// segment; odd widths sample pixel centres on the integer grid, even widths
// half a pixel off, so a width-w line is w pixels thick. Spans may overlap
// those of other segments. Made once per stroke: the round ends' half-widths
// per row are the same for every segment.
class WidePen {
public:
    explicit WidePen(int width);
    void capsule(Point a, Point b, const Rect& limit, RowSpans& out) const;
    void capsule(Point a, Point b, const Rect& limit, StrokeSpans& out) const;

private:
    template <class Sink> void rows(Point a, Point b, const Rect& limit, Sink&& sink) const;
    // The end disc's half-width on the row k rows below its centre, as
    // half_[k - kFirst_]; -inf where the row misses the disc.
    double halfWidth(int64_t k) const {
        const int64_t i = k - kFirst_;
        return i >= 0 && i < int64_t(half_.size()) ? half_[size_t(i)] : -INFINITY;
    }
    double r_, r2_, o_;
    int64_t kFirst_;
    std::vector<double> half_;
};

// One segment with a pen of that width (WidePen(width).capsule).
void widePenSpans(Point a, Point b, int width, const Rect& limit, RowSpans& out);

// The polyline through 1 + 3n control points' cubic Bézier segments: each
// segment in steps of about 4 pixels along its control polygon (at most 256),
// starting at the first point and passing through every fourth one exactly.
// Repeated points are dropped.
std::vector<Point> flattenBezier(std::span<const Point> points);

// The closed polygon a wide pen strokes (and a path records) for Ellipse over
// [left, right) x [top, bottom): centred on the box's outermost pixel centres.
std::vector<Point> ellipsePoints(int left, int top, int right, int bottom);

// The pixels of `area` with a 4-neighbour outside it: the one-pixel outline a
// cosmetic pen draws round a filled ellipse, inside the figure.
Region innerBoundary(const Region& area);

} // namespace lumio::gfx
