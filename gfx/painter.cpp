#include "gfx/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace lumio::gfx {

// ---- colours -------------------------------------------------------------------

namespace {

constexpr uint8_t staticValue(int i) { return uint8_t(i < 10 ? i : 236 + i); }

int distance2(uint32_t a, uint32_t b) {
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

uint32_t xrgbOf(Colour c) { return xrgb(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)); }

} // namespace

uint8_t frameValue(Colour c) {
    switch (c >> 24) {
    case 0x01: return logicalValue(int(c & 0xFFFF));
    case 0x10: return uint8_t(c);
    default: break;
    }
    const uint32_t want = xrgbOf(c);
    int best = 0, bestD = INT32_MAX;
    for (int i = 0; i < int(kStaticColours.size()); ++i) {
        const int d = distance2(kStaticColours[size_t(i)], want);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return staticValue(best);
}

int nearestPaletteIndex(std::span<const PaletteEntry, kLogicalEntries> palette, uint32_t want) {
    int best = 0, bestD = INT32_MAX;
    for (int i = 0; i < kLogicalEntries; ++i) {
        const PaletteEntry& e = palette[size_t(i)];
        const int d = distance2(xrgb(e.peRed, e.peGreen, e.peBlue), want);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// ---- line walking ----------------------------------------------------------------

namespace {

// Bresenham from (x0, y0) towards (x1, y1), the end point excluded. With a
// limit only the steps inside it are visited (the same pixels, found without
// walking the whole line), so a line to a saturated coordinate costs no more
// than one across the surface.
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

using RowSpans = std::vector<Region::RowSpan>;

// The pixels of a geometric pen of width w swept from a to b (a capsule: round
// ends). A pixel is in when its sample point lies closer than w/2 to the
// segment; odd widths sample pixel centres on the integer grid, even widths
// half a pixel off, so a width-w line is w pixels thick.
void capsule(Point a, Point b, int w, const Rect& limit, RowSpans& out) {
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
        const double a = 2 * std::numbers::pi * k / n;
        const Point q{int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a)))};
        if (pts.empty() || !(q == pts.back())) pts.push_back(q);
    }
    return pts;
}

} // namespace

void LineDDA(int x0, int y0, int x1, int y1, const std::function<void(int, int)>& f) {
    walkLine(x0, y0, x1, y1, f);
}

// ---- painter state ---------------------------------------------------------------

void Painter::setSurface(Surface& surface) {
    surface_ = &surface;
    clip_.reset();
}

Pen Painter::SelectObject(const Pen& pen) { return std::exchange(pen_, pen); }
Brush Painter::SelectObject(const Brush& brush) { return std::exchange(brush_, brush); }
Font Painter::SelectObject(const Font& font) { return std::exchange(font_, font); }
Rop2 Painter::SetROP2(Rop2 rop) { return std::exchange(rop2_, rop); }
StretchMode Painter::SetStretchBltMode(StretchMode mode) { return std::exchange(stretchMode_, mode); }
FillMode Painter::SetPolyFillMode(FillMode mode) { return std::exchange(fillMode_, mode); }
Colour Painter::SetTextColor(Colour c) { return std::exchange(textColour_, c); }

// ---- clip ------------------------------------------------------------------------

void Painter::SelectClipRgn(const Region* region) {
    if (region)
        clip_ = *region;
    else
        clip_.reset();
}

void Painter::ExtSelectClipRgn(const Region* region, RegionOp op) {
    if (op == RegionOp::Copy || !region) {
        SelectClipRgn(region);
        return;
    }
    clip_ = clipRegion().combine(*region, op);
}

void Painter::IntersectClipRect(int left, int top, int right, int bottom) {
    const Region r = Region::rect(left, top, right, bottom);
    clip_ = clip_ ? clip_->intersect(r) : r;
}

Region Painter::clipRegion() const {
    const Region whole = Region::rect(0, 0, width(), height());
    return clip_ ? clip_->intersect(whole) : whole;
}

Rect Painter::clipBounds() const {
    const Rect whole{0, 0, width(), height()};
    return clip_ ? clip_->bounds().intersect(whole) : whole;
}

bool Painter::clipContains(int x, int y) const {
    if (!surface_ || !surface_->contains(x, y)) return false;
    return !clip_ || clip_->contains(x, y);
}

// ---- writing pixels ----------------------------------------------------------------

namespace {
inline void applySpan(uint8_t* p, int n, uint8_t value, Rop2 rop) {
    if (n <= 0) return;
    if (rop == Rop2::CopyPen) {
        std::memset(p, value, size_t(n));
        return;
    }
    // 255 - v is v with every bit flipped: eight pixels at a time.
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        w = ~w;
        std::memcpy(p + i, &w, 8);
    }
    for (; i < n; ++i) p[i] = uint8_t(~p[i]);
}
} // namespace

void Painter::writeSpan(int y, int x0, int x1, uint8_t value, Rop2 rop) {
    if (!surface_ || y < 0 || y >= surface_->height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface_->width());
    if (x0 >= x1) return;
    uint8_t* row = surface_->row(y);
    if (!clip_ || clip_->isRect()) {
        if (clip_) {
            const Rect b = clip_->bounds();
            if (y < b.top || y >= b.bottom) return;
            x0 = std::max(x0, b.left);
            x1 = std::min(x1, b.right);
        }
        applySpan(row + x0, x1 - x0, value, rop);
        return;
    }
    for (const Span& s : clip_->row(y)) {
        const int a = std::max(x0, s.x0), b = std::min(x1, s.x1);
        applySpan(row + a, b - a, value, rop);
    }
}

void Painter::plot(int x, int y, uint8_t value, Rop2 rop) {
    if (!clipContains(x, y)) return;
    uint8_t& p = surface_->row(y)[x];
    p = rop == Rop2::CopyPen ? value : uint8_t(255 - p);
}

void Painter::paintRegion(const Region& coverage, uint8_t value, Rop2 rop) {
    coverage.forEachSpan([&](int y, int x0, int x1) { writeSpan(y, x0, x1, value, rop); });
}

// ---- lines -----------------------------------------------------------------------

Point Painter::MoveToEx(int x, int y) {
    const Point old = pos_;
    pos_ = {x, y};
    if (pathOpen_) path_.push_back({{{double(x), double(y)}}, false});
    return old;
}

bool Painter::LineTo(int x, int y) {
    const Point pts[2] = {pos_, {x, y}};
    pos_ = {x, y};
    if (pathOpen_) {
        pathAdd(pts, false, true);
        return true;
    }
    strokePolyline(pts, false);
    return true;
}

bool Painter::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return false;
    if (pathOpen_) {
        pathAdd(points, false, false);
        return true;
    }
    strokePolyline(points, false);
    return true;
}

bool Painter::PolyBezier(std::span<const Point> points) {
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return false;
    const std::vector<Point> flat = flattenBezier(points);
    if (pathOpen_) {
        pathAdd(flat, false, false);
        return true;
    }
    if (flat.size() >= 2) strokePolyline(flat, false);
    return true;
}

void Painter::strokePolyline(std::span<const Point> pts, bool closed) {
    if (!surface_ || pen_.style == PenStyle::Null || pts.empty()) return;
    const uint8_t v = frameValue(pen_.colour);
    const size_t segments = closed ? pts.size() : pts.size() - 1;
    const Rect limit = clipBounds();
    if (pen_.width <= 1) {
        // Segment by segment, as GDI draws cosmetic lines: each excludes its end
        // point, so a joint is drawn once (and a crossing, as in GDI, twice).
        for (size_t i = 0; i < segments; ++i) {
            const Point a = pts[i], b = pts[(i + 1) % pts.size()];
            walkLine(a.x, a.y, b.x, b.y, [&](int x, int y) { plot(x, y, v, rop2_); }, &limit);
        }
        return;
    }
    RowSpans spans;
    if (segments == 0) capsule(pts[0], pts[0], pen_.width, limit, spans);
    for (size_t i = 0; i < segments; ++i) capsule(pts[i], pts[(i + 1) % pts.size()], pen_.width, limit, spans);
    paintRegion(Region::fromSpans(std::move(spans)), v, rop2_);
}

// ---- filled figures ----------------------------------------------------------------

bool Painter::Rectangle(int left, int top, int right, int bottom) {
    const Rect r = clampedRect(left, top, right, bottom);
    const Point corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    if (pathOpen_) {
        pathAdd(corners, true, false);
        return true;
    }
    if (!surface_) return false;
    const bool outline = pen_.style != PenStyle::Null;
    if (brush_.style != BrushStyle::Null) {
        const Rect fill = outline ? Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                  : Rect{r.left, r.top, r.right - 1, r.bottom - 1};
        paintRegion(Region::rect(fill), frameValue(brush_.colour), rop2_);
    }
    if (outline && r.width() > 0 && r.height() > 0) {
        if (pen_.width <= 1) {
            // The frame of [left, right) x [top, bottom), each pixel once; only
            // the part that can reach the clip is computed.
            const Rect near = clipBounds();
            const Rect limit{near.left - 1, near.top - 1, near.right + 1, near.bottom + 1};
            const Region ring = Region::rect(r.intersect(limit))
                                    .combine(Region::rect(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                                              .intersect(limit)),
                                             RegionOp::Diff);
            paintRegion(ring, frameValue(pen_.colour), rop2_);
        } else {
            strokePolyline(corners, true);
        }
    }
    return true;
}

bool Painter::Ellipse(int left, int top, int right, int bottom) {
    const Rect r = clampedRect(left, top, right, bottom);
    if (pathOpen_) {
        const auto pts = ellipsePoints(r.left, r.top, r.right, r.bottom);
        pathAdd(pts, true, false);
        return true;
    }
    if (!surface_) return false;
    const bool outline = pen_.style != PenStyle::Null;
    const Rect limit = clipBounds();
    const Region inside = Region::filledEllipse(r, &limit);
    if (brush_.style != BrushStyle::Null) paintRegion(inside, frameValue(brush_.colour), rop2_);
    if (!outline) return true;
    if (pen_.width <= 1) {
        // The ellipse's boundary pixels: inside, with a 4-neighbour outside.
        RowSpans spans;
        inside.forEachSpan([&](int y, int x0, int x1) {
            for (int x = x0; x < x1; ++x)
                if (x == x0 || x == x1 - 1 || !inside.contains(x, y - 1) || !inside.contains(x, y + 1))
                    spans.push_back({y, x, x + 1});
        });
        paintRegion(Region::fromSpans(std::move(spans)), frameValue(pen_.colour), rop2_);
    } else {
        const auto pts = ellipsePoints(r.left, r.top, r.right, r.bottom);
        strokePolyline(pts, true);
    }
    return true;
}

bool Painter::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return false;
    if (pathOpen_) {
        pathAdd(points, true, false);
        return true;
    }
    if (!surface_) return false;
    if (brush_.style != BrushStyle::Null) {
        const Rect limit = clipBounds();
        paintRegion(Region::polygon(points, fillMode_, &limit), frameValue(brush_.colour), rop2_);
    }
    strokePolyline(points, true);
    return true;
}

bool Painter::FillRgn(const Region& region, const Brush& brush) {
    if (!surface_ || brush.style == BrushStyle::Null) return false;
    paintRegion(region, frameValue(brush.colour), Rop2::CopyPen);
    return true;
}

// ---- pixels ------------------------------------------------------------------------

int Painter::GetPixel(int x, int y) const { return clipContains(x, y) ? surface_->row(y)[x] : -1; }

bool Painter::SetPixel(int x, int y, Colour c) {
    if (!clipContains(x, y)) return false;
    surface_->row(y)[x] = frameValue(c);
    return true;
}

// ---- paths ---------------------------------------------------------------------------

void Painter::pathAdd(std::span<const Point> pts, bool closed, bool continueFigure) {
    if (!continueFigure || path_.empty() || path_.back().closed) {
        path_.push_back({{}, closed});
    }
    Figure& f = path_.back();
    for (size_t i = 0; i < pts.size(); ++i) {
        const Region::PointF p{double(pts[i].x), double(pts[i].y)};
        if (continueFigure && i == 0 && !f.points.empty()) continue;
        f.points.push_back(p);
    }
    f.closed = f.closed || closed;
}

bool Painter::BeginPath() {
    path_.clear();
    pathOpen_ = true;
    pathReady_ = false;
    return true;
}

bool Painter::EndPath() {
    if (!pathOpen_) return false;
    pathOpen_ = false;
    pathReady_ = true;
    return true;
}

bool Painter::AbortPath() {
    path_.clear();
    pathOpen_ = pathReady_ = false;
    return true;
}

Region Painter::fillCoverage(const std::vector<Figure>& figures) const {
    std::vector<std::vector<Region::PointF>> polys;
    for (const Figure& f : figures)
        if (f.points.size() >= 3) polys.push_back(f.points);
    const Rect limit = clipBounds();
    return Region::polyPolygon(polys, fillMode_, &limit);
}

bool Painter::SelectClipPath(RegionOp op) {
    if (!pathReady_) return false;
    const Region r = fillCoverage(path_);
    AbortPath();
    ExtSelectClipRgn(&r, op);
    return true;
}

bool Painter::FillPath() {
    if (!pathReady_) return false;
    const Region r = fillCoverage(path_);
    AbortPath();
    if (brush_.style != BrushStyle::Null) paintRegion(r, frameValue(brush_.colour), rop2_);
    return true;
}

void Painter::strokeFigures(const std::vector<Figure>& figures) {
    if (!surface_ || pen_.style == PenStyle::Null) return;
    // One coverage for the whole path, so R2_NOT inverts each pixel once.
    RowSpans spans;
    const uint8_t v = frameValue(pen_.colour);
    const Rect limit = clipBounds();
    for (const Figure& f : figures) {
        std::vector<Point> pts;
        for (const auto& p : f.points) {
            const Point q{int(std::lround(p.x)), int(std::lround(p.y))};
            if (pts.empty() || !(q == pts.back())) pts.push_back(q);
        }
        if (pts.empty()) continue;
        const size_t n = pts.size(), segments = f.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const Point a = pts[i], b = pts[(i + 1) % n];
            if (pen_.width <= 1)
                walkLine(a.x, a.y, b.x, b.y, [&](int x, int y) { spans.push_back({y, x, x + 1}); }, &limit);
            else
                capsule(a, b, pen_.width, limit, spans);
        }
    }
    paintRegion(Region::fromSpans(std::move(spans)), v, rop2_);
}

bool Painter::StrokePath() {
    if (!pathReady_) return false;
    std::vector<Figure> figures = std::move(path_);
    AbortPath();
    strokeFigures(figures);
    return true;
}

// ---- text ------------------------------------------------------------------------------

bool Painter::TextOutA(int x, int y, std::string_view text) {
    if (!font_.valid()) return false;
    auto figures = font_.outline(x, y, text);
    if (pathOpen_) {
        for (auto& f : figures) path_.push_back({std::move(f), true});
        return true;
    }
    if (!surface_) return false;
    const Rect limit = clipBounds();
    paintRegion(Region::polyPolygon(figures, FillMode::Winding, &limit), frameValue(textColour_), Rop2::CopyPen);
    return true;
}

Size Painter::GetTextExtentPoint32A(std::string_view text) const { return font_.textExtent(text); }

} // namespace lumio::gfx
