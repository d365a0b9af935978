#pragma once
#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/raster.h"

namespace lumio::gfx {

// One segment of a wide pen by the plain formula the saved pictures were made
// with, row by row: a square root per end disc and four divisions for the band,
// no row or step left out. The pen's shortcuts must give exactly these spans.
inline RowSpans plainWidePenSpans(Point a, Point b, int w, const Rect& limit) {
    RowSpans out;
    const double r = w / 2.0, r2 = r * r, o = (w % 2 == 0) ? 0.5 : 0.0;
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const int yTop = int(std::max<double>(std::floor(std::min(ay, by) - r - o) - 1, limit.top));
    const int yBot = int(std::min<double>(std::ceil(std::max(ay, by) + r - o) + 1, limit.bottom));
    for (int y = yTop; y <= yBot; ++y) {
        const double py = y + o;
        double lo = INFINITY, hi = -INFINITY;
        for (auto [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            const double e = py - cy;
            if (e * e >= r2) continue;
            const double h = std::sqrt(r2 - e * e);
            lo = std::min(lo, cx - h);
            hi = std::max(hi, cx + h);
        }
        if (len2 > 0) {
            double tlo = -INFINITY, thi = INFINITY;
            auto bound = [&](double k, double c, double lim0, double lim1) {
                if (k == 0) {
                    if (!(c > lim0 && c < lim1)) tlo = INFINITY;
                    return;
                }
                double u = (lim0 - c) / k, v = (lim1 - c) / k;
                if (u > v) std::swap(u, v);
                tlo = std::max(tlo, u);
                thi = std::min(thi, v);
            };
            bound(dx, (-ax) * dx + (py - ay) * dy, 0, len2);
            const double len = std::sqrt(len2);
            bound(dy, (-ax) * dy - (py - ay) * dx, -r * len, r * len);
            if (tlo < thi) {
                lo = std::min(lo, tlo);
                hi = std::max(hi, thi);
            }
        }
        lo = std::max(lo, double(limit.left) - 2);
        hi = std::min(hi, double(limit.right) + 2);
        if (lo >= hi) continue;
        const int x0 = int(std::floor(lo - o)) + 1, x1 = int(std::ceil(hi - o));
        if (x1 > x0) out.push_back({y, x0, x1});
    }
    return out;
}

} // namespace lumio::gfx
