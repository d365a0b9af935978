#include "gfx/raster.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "base/trig.h"

namespace lumio::gfx {

void LineDDA(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& f) {
    walkLine(x0, y0, x1, y1, f);
}

void widePenSpans(Point a, Point b, int w, const Rect& limit, RowSpans& out) {
    const double r = w / 2.0, r2 = r * r;
    const double o = (w % 2 == 0) ? 0.5 : 0.0;
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const int yTop = int(std::max<double>(std::floor(std::min(ay, by) - r - o) - 1, limit.top));
    const int yBot = int(std::min<double>(std::ceil(std::max(ay, by) + r - o) + 1, limit.bottom));
    for (int y = yTop; y <= yBot; ++y) {
        const double py = y + o;
        double lo = INFINITY, hi = -INFINITY;
        auto disc = [&](double cx, double cy) {
            const double e = py - cy;
            if (e * e >= r2) return;
            const double h = std::sqrt(r2 - e * e);
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        };
        disc(ax, ay);
        disc(bx, by);
        if (len2 > 0) {
            // Points between the two end normals and within r of the line.
            double tlo = -INFINITY, thi = INFINITY;
            auto bound = [&](double k, double c, double lim0, double lim1) {
                // lim0 < k * px + c < lim1
                if (k == 0) {
                    if (!(c > lim0 && c < lim1)) tlo = INFINITY;
                    return;
                }
                double u = (lim0 - c) / k, v = (lim1 - c) / k;
                if (u > v) std::swap(u, v);
                tlo = std::max(tlo, u);
                thi = std::min(thi, v);
            };
            // projection t * len2 = (px - ax) dx + (py - ay) dy in (0, len2)
            bound(dx, (-ax) * dx + (py - ay) * dy, 0, len2);
            // distance: |(px - ax) dy - (py - ay) dx| < r * len
            const double len = std::sqrt(len2);
            bound(dy, (-ax) * dy - (py - ay) * dx, -r * len, r * len);
            if (tlo < thi) {
                lo = std::min(lo, tlo);
                hi = std::max(hi, thi);
            }
        }
        if (lo >= hi) continue;
        // Pixels x with lo < x + o < hi.
        lo = std::max(lo, double(limit.left) - 2);
        hi = std::min(hi, double(limit.right) + 2);
        if (lo >= hi) continue;
        const int x0 = int(std::floor(lo - o)) + 1;
        const int x1 = int(std::ceil(hi - o));
        if (x1 > x0) out.push_back({y, x0, x1});
    }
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
            const Point q{int(std::lround(x)), int(std::lround(y))};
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
