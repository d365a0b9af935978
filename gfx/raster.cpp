#include "gfx/raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "base/numeric.h"
#include "base/trig.h"

namespace lumio::gfx {

void LineDDA(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& f) {
    walkLine(x0, y0, x1, y1, f);
}

WidePen::WidePen(int w) : r_(w / 2.0), r2_(r_ * r_), o_((w % 2 == 0) ? 0.5 : 0.0) {
    // Row k below a disc's centre samples at offset e = k + o (exactly the
    // py - cy of the rows), inside the disc while e * e < r * r.
    kFirst_ = int64_t(std::floor(-r_ - o_)) - 1;
    const int64_t kLast = int64_t(std::ceil(r_ - o_)) + 1;
    half_.resize(size_t(kLast - kFirst_ + 1));
    for (int64_t k = kFirst_; k <= kLast; ++k) {
        const double e = double(k) + o_;
        half_[size_t(k - kFirst_)] = e * e >= r2_ ? -INFINITY : std::sqrt(r2_ - e * e);
    }
}

void StrokeSpans::begin(const Rect& limit) {
    spans_.clear();
    computed_ = 0;
    top_ = limit.top;
    last_.assign(size_t(std::max(0, limit.bottom - limit.top + 1)), -1);
}

void WidePen::capsule(Point a, Point b, const Rect& limit, RowSpans& out) const {
    rows(a, b, limit, [&out](int y, int x0, int x1) { out.push_back({y, x0, x1}); });
}

void WidePen::capsule(Point a, Point b, const Rect& limit, StrokeSpans& out) const {
    rows(a, b, limit, [&out](int y, int x0, int x1) { out.add(y, x0, x1); });
}

template <class Sink> void WidePen::rows(Point a, Point b, const Rect& limit, Sink&& sink) const {
    const double r = r_, o = o_;
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    // Rows whose sample line lies r or more beyond both ends in y hold
    // nothing: no end disc reaches them, and the band between the end
    // normals stays within r of the segment. Within +-2^13 every product
    // below is exact and the band's rounding stays far below its distance
    // from such a row, so they are left out; further out a row more on each
    // side is looked at, as the rounding might then reach it.
    constexpr int kExact = 1 << 13;
    const bool near = std::max({std::abs(int64_t(a.x)), std::abs(int64_t(a.y)), std::abs(int64_t(b.x)),
                                std::abs(int64_t(b.y))}) <= kExact;
    const double yMin = std::min(ay, by), yMax = std::max(ay, by);
    const double yFirst = near ? std::floor(yMin - r - o) + 1 : std::floor(yMin - r - o) - 1;
    const double yLast = near ? std::ceil(yMax + r - o) - 1 : std::ceil(yMax + r - o) + 1;
    const int yTop = int(std::max<double>(yFirst, limit.top));
    const int yBot = int(std::min<double>(yLast, limit.bottom));
    if (yTop > yBot) return; // most pieces of a curve drawn in tiles miss the tile's rows
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const double rLen = r * std::sqrt(len2);
    const double invDx = dx != 0 ? 1 / dx : 0, invDy = dy != 0 ? 1 / dy : 0;
    const double xLo = double(limit.left) - 2, xHi = double(limit.right) + 2;
    // The band is the rectangle between the end normals within r of the
    // line. A row that crosses it only through its short sides (the discs'
    // diameters on the end normals), kBandSlack or more off the rows of its
    // long sides, meets it inside the end discs' chords, at least half that
    // distance from their ends; a row that far beyond its corners meets the
    // two strips it is cut from in intervals twice that distance apart. Both
    // are far more than the rounding and the margin below, so the band is
    // worked out only on the rows of its long sides: a short segment of a
    // wide pen has few. Beyond the exact range every row works it out.
    constexpr double kBandSlack = 1.0 / 16;
    const double side = len2 > 0 ? std::abs(rLen * dx / len2) : 0; // how far the normal of length r reaches in y
    const double side0Top = near ? yMin - side - kBandSlack : -INFINITY;
    const double side0Bottom = near ? yMax - side + kBandSlack : INFINITY;
    const double side1Top = yMin + side - kBandSlack, side1Bottom = yMax + side + kBandSlack;
    for (int y = yTop; y <= yBot; ++y) {
        const double py = y + o;
        double lo = INFINITY, hi = -INFINITY;
        // A row that misses a disc has the half-width -inf, so it leaves
        // lo and hi as they are.
        auto disc = [&](double cx, int cy) {
            const double h = halfWidth(int64_t(y) - cy);
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        };
        disc(ax, a.y);
        disc(bx, b.y);
        if (len2 > 0 && ((py >= side0Top && py <= side0Bottom) || (py >= side1Top && py <= side1Bottom))) {
            // Points between the two end normals and within r of the line.
            // lim0 < k * px + c < lim1 narrows [tlo, thi]; `quotient` is the
            // division or, for a first look, the product with the reciprocal.
            auto bounds = [&](auto quotient, double& tlo, double& thi) {
                auto bound = [&](double k, double invK, double c, double lim0, double lim1) {
                    if (k == 0) {
                        if (!(c > lim0 && c < lim1)) tlo = INFINITY;
                        return;
                    }
                    double u = quotient(lim0 - c, k, invK), v = quotient(lim1 - c, k, invK);
                    if (u > v) std::swap(u, v);
                    tlo = std::max(tlo, u);
                    thi = std::min(thi, v);
                };
                // projection t * len2 = (px - ax) dx + (py - ay) dy in (0, len2)
                bound(dx, invDx, (-ax) * dx + (py - ay) * dy, 0, len2);
                // distance: |(px - ax) dy - (py - ay) dx| < r * len
                bound(dy, invDy, (-ax) * dy - (py - ay) * dx, -rLen, rLen);
            };
            // The band matters only where it reaches past the end discs (or
            // where there are none). The products differ from the quotients
            // by a few units in the last place; where a wide margin settles
            // the band's part without them, the divisions are left out.
            double tlo = -INFINITY, thi = INFINITY;
            bounds([](double n, double, double inv) { return n * inv; }, tlo, thi);
            const double margin = 1e-9 * (1 + std::abs(tlo) + std::abs(thi));
            const bool empty = tlo == INFINITY || tlo > thi + margin;
            const bool insideDiscs = lo < hi && tlo - margin >= lo && thi + margin <= hi;
            if (!empty && !insideDiscs) {
                tlo = -INFINITY, thi = INFINITY;
                bounds([](double n, double k, double) { return n / k; }, tlo, thi);
                if (tlo < thi) {
                    lo = std::min(lo, tlo);
                    hi = std::max(hi, thi);
                }
            }
        }
        if (lo >= hi) continue;
        // Pixels x with lo < x + o < hi.
        lo = std::max(lo, xLo);
        hi = std::min(hi, xHi);
        if (lo >= hi) continue;
        const int x0 = floorToInt(lo - o) + 1;
        const int x1 = ceilToInt(hi - o);
        if (x1 > x0) sink(y, x0, x1);
    }
}

void widePenSpans(Point a, Point b, int width, const Rect& limit, RowSpans& out) {
    WidePen(width).capsule(a, b, limit, out);
}

std::vector<Point> flattenBezier(std::span<const Point> pts) {
    std::vector<Point> out;
    if (pts.empty()) return out;
    out.push_back(pts[0]);
    auto dist = [](Point a, Point b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); };
    for (size_t i = 0; i + 3 < pts.size(); i += 3) {
        const Point p0 = pts[i], p1 = pts[i + 1], p2 = pts[i + 2], p3 = pts[i + 3];
        // Segments of about 4 pixels along the control polygon, at most 256.
        const double len = dist(p0, p1) + dist(p1, p2) + dist(p2, p3);
        const int n = int(std::clamp(len / 4 + 1, 1.0, 256.0));
        for (int k = 1; k <= n; ++k) {
            const double t = double(k) / n, u = 1 - t;
            const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
            const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
            const Point q{roundToInt(x), roundToInt(y)};
            if (!(q == out.back())) out.push_back(q);
        }
        if (!(out.back() == p3)) out.push_back(p3);
    }
    return out;
}

std::vector<Point> ellipsePoints(int left, int top, int right, int bottom) {
    // Centred on the outline of a cosmetic pen: the box's outermost pixel centres.
    const double cx = (double(left) + right - 1) / 2.0, cy = (double(top) + bottom - 1) / 2.0;
    const double rx = (double(right) - left - 1) / 2.0, ry = (double(bottom) - top - 1) / 2.0;
    const int n = int(std::clamp((rx + ry) * 1.5, 8.0, 1024.0));
    std::vector<Point> pts;
    for (int k = 0; k < n; ++k) {
        double sine = 0.0, cosine = 0.0;
        portableSinCos(2 * std::numbers::pi * k / n, sine, cosine);
        const Point q{int(std::lround(cx + rx * cosine)), int(std::lround(cy + ry * sine))};
        if (pts.empty() || !(q == pts.back())) pts.push_back(q);
    }
    return pts;
}

Region innerBoundary(const Region& area) {
    // Spans never touch, so a span's first and last pixels have a neighbour
    // outside; the others are on the boundary when the row above or below is out.
    RowSpans spans;
    area.forEachSpan([&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (x == x0 || x == x1 - 1 || !area.contains(x, y - 1) || !area.contains(x, y + 1))
                spans.push_back({y, x, x + 1});
    });
    return Region::fromSpans(std::move(spans));
}

} // namespace lumio::gfx
