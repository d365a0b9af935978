/*
 * Draws GDI-style primitives into a surface of 8-bit frame values. Shapes become regions or stroke
 * coverage limited to clipBounds(), and their spans pass through writeSpan, which applies the
 * exact clip and the raster operation; thin polylines go through plot instead. Between BeginPath
 * and EndPath the line, shape and text methods collect figures rather than draw, and
 * SelectClipPath, FillPath or StrokePath then uses the path up. The primitives share a work
 * counter, and WorkScope refuses a whole outermost primitive once the budget is gone.
 */
#include "gfx/painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/numeric.h"
#include "gfx/raster.h"

namespace lumio::gfx {

// ---- colours -------------------------------------------------------------------

namespace {

// Maps an index in kStaticColours to its frame value: 0..9 stay as they are and 10..19 become
// 246..255, leaving the middle to the logical palette.
constexpr uint8_t staticValue(int i) { return uint8_t(i < 10 ? i : 236 + i); }

// Squared distance is enough for comparing, and its largest value, 3 * 255 * 255 = 195075, fits
// easily in int.
int distance2(uint32_t a, uint32_t b) {
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// A Colour holds red in its low byte, while the tables hold it in bits 16..23, so red and blue
// change places: 0x000000FF becomes 0x00FF0000.
uint32_t xrgbOf(Colour c) { return xrgb(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)); }

} // namespace

// The top byte picks the meaning: 0x01 is a logical palette index, 0x10 a frame value used
// unchanged, and other values an RGB colour. RGB is matched against the 20 static colours, not the
// animated ones, so its result does not depend on the palette. Pure red, 0x000000FF, matches entry
// 13 exactly and gives 236 + 13 = 249.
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

// Returns a logical index in 0..235, not a frame value. The strict comparison lets the lowest
// index win a tie.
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

// ---- painter state ---------------------------------------------------------------

void Painter::setSurface(Surface& surface) {
    // Just the address is kept, so the surface must outlive its use here. The clip belonged to the
    // previous surface and is dropped.
    surface_ = &surface;
    clip_.reset();
}

// These setters hand back the previous value, so a caller can restore the state by passing it in
// again.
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
    // A null region removes the clip whatever the operation is.
    if (op == RegionOp::Copy || !region) {
        SelectClipRgn(region);
        return;
    }
    // With no clip set, clipRegion() supplies the whole surface as the left operand, so Diff then
    // leaves the surface minus the region.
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

// The bounding box may cover more than a clip of irregular shape. It serves to limit how much
// geometry is computed; writeSpan and plot still test the real clip.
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
    // writeSpan passes a negative length when a clip span misses the requested one. Without this
    // test, memset would receive it as a huge size_t.
    if (n <= 0) return;
    if (rop == Rop2::CopyPen) {
        std::memset(p, value, size_t(n));
        return;
    }
    // 255 - v is v with every bit flipped: eight pixels at a time.
    int i = 0;
    // memcpy does the loads and stores because p + i need not be aligned for a 64-bit word. A span
    // of 20 pixels takes two words here and four single bytes below.
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        w = ~w;
        std::memcpy(p + i, &w, 8);
    }
    for (; i < n; ++i) p[i] = uint8_t(~p[i]);
}
} // namespace

// Fills [x0, x1) on row y. The span is cut to the surface first, and that length is charged as
// work even where the clip then hides it. A rectangular clip needs one more cut, while other
// shapes go through the clip's spans for the row.
void Painter::writeSpan(int y, int x0, int x1, uint8_t value, Rop2 rop) {
    if (!surface_ || y < 0 || y >= surface_->height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface_->width());
    if (x0 >= x1) return;
    work_ += x1 - x0;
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

// The work is counted before the clip test, so hidden pixels of a long line use up budget too.
void Painter::plot(int x, int y, uint8_t value, Rop2 rop) {
    ++work_;
    if (!clipContains(x, y)) return;
    uint8_t& p = surface_->pixel(x, y);
    p = rop == Rop2::CopyPen ? value : uint8_t(255 - p);
}

// The budget is tested at depth 0 alone, so a primitive that calls another, as Rectangle calls
// strokePolyline, is not cut off between its parts. The fixed charge is likewise made once, by the
// outermost scope.
Painter::WorkScope::WorkScope(Painter& p) : painter(p), refused(p.depth_ == 0 && !p.workLeft()) {
    if (refused) return;
    if (painter.depth_++ == 0) painter.work_ += kPrimitiveWork;
}

Painter::WorkScope::~WorkScope() {
    // A refused scope did not raise the depth, so it must not lower it.
    if (!refused) --painter.depth_;
}

void Painter::paintRegion(const Region& coverage, uint8_t value, Rop2 rop) {
    const WorkScope scope(*this);
    if (scope.refused) return;
    coverage.forEachSpan([&](int y, int x0, int x1) { writeSpan(y, x0, x1, value, rop); });
}

// ---- lines -----------------------------------------------------------------------

Point Painter::MoveToEx(int x, int y) {
    const Point old = pos_;
    pos_ = {x, y};
    // The move opens a new figure holding its start point, which the next LineTo extends.
    if (pathOpen_) path_.push_back({{{double(x), double(y)}}, false});
    return old;
}

bool Painter::LineTo(int x, int y) {
    const Point pts[2] = {pos_, {x, y}};
    pos_ = {x, y};
    if (pathOpen_) {
        // The current position is passed as the first point. pathAdd drops it when a figure is
        // being continued and needs it when a new one has to be started.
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
    // Curves share end points, so the count must be 3n + 1: 4 points for one curve, 7 for two.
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
    // The empty test also protects the size() - 1 below from wrapping round.
    if (!surface_ || pen_.style == PenStyle::Null || pts.empty()) return;
    const WorkScope scope(*this);
    if (scope.refused) return;
    work_ += int64_t(pts.size());
    const uint8_t v = frameValue(pen_.colour);
    // A closed line has one more segment, from the last point back to the first, which the modulo
    // below provides.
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
    // Wide segments are gathered into one coverage before anything is written, so that overlapping
    // joints are not inverted twice under R2_NOT.
    stroke_.begin(limit);
    const WidePen pen(pen_.width);
    // A single point has no segments, but a wide pen still leaves a dot there.
    if (segments == 0) pen.capsule(pts[0], pts[0], limit, stroke_);
    for (size_t i = 0; i < segments; ++i) pen.capsule(pts[i], pts[(i + 1) % pts.size()], limit, stroke_);
    work_ += stroke_.computed();
    stroke_.coverage([&](int y, int x0, int x1) { writeSpan(y, x0, x1, v, rop2_); });
}

// ---- filled figures ----------------------------------------------------------------

bool Painter::Rectangle(int left, int top, int right, int bottom) {
    const Rect r = clampedRect(left, top, right, bottom);
    // The right and bottom edges are exclusive, so the corners lie on the last pixels inside them.
    const Point corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    if (pathOpen_) {
        pathAdd(corners, true, false);
        return true;
    }
    if (!surface_) return false;
    // Fill and outline are one primitive: the budget never keeps only one of them.
    const WorkScope scope(*this);
    if (scope.refused) return false;
    const bool outline = pen_.style != PenStyle::Null;
    if (brush_.style != BrushStyle::Null) {
        // With an outline, the fill keeps clear of the frame's pixels; without one, it stops one
        // column and row short. For (0, 0, 10, 6) that is x 1..8, y 1..4 with a pen, and x 0..8, y
        // 0..4 without.
        const Rect fill = outline ? Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                                  : Rect{r.left, r.top, r.right - 1, r.bottom - 1};
        // A box too small for any inside fills nothing (a region would turn it round).
        if (!fill.empty()) paintRegion(Region::rect(fill), frameValue(brush_.colour), rop2_);
    }
    if (outline && r.width() > 0 && r.height() > 0) {
        if (pen_.width <= 1) {
            // The frame of [left, right) x [top, bottom), each pixel once; only
            // the part that can reach the clip is computed.
            const Rect near = clipBounds();
            const Rect limit{near.left - 1, near.top - 1, near.right + 1, near.bottom + 1};
            // Both rectangles are cut by the same limit, so the cut adds no false edge to the
            // ring. For a box one pixel wide the inner rectangle is reversed; intersect makes it
            // empty, and the whole box remains as frame.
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
    const WorkScope scope(*this);
    if (scope.refused) return false;
    const bool outline = pen_.style != PenStyle::Null;
    const Rect limit = clipBounds();
    // A box this thin fills as the null pen's rectangle does (GDI's pixels):
    // one column and row short, nothing at all for a width or height of 1.
    if (!outline && (r.width() <= 2 || r.height() <= 2)) return Rectangle(left, top, right, bottom);
    const Region inside = Region::filledEllipse(r, &limit);
    if (brush_.style != BrushStyle::Null) paintRegion(inside, frameValue(brush_.colour), rop2_);
    if (!outline) return true;
    if (pen_.width <= 1) {
        // The thin outline is derived from the filled region itself, so the two cannot disagree
        // about where the edge lies.
        paintRegion(innerBoundary(inside), frameValue(pen_.colour), rop2_);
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
    const WorkScope scope(*this);
    if (scope.refused) return false;
    if (brush_.style != BrushStyle::Null) {
        const Rect limit = clipBounds();
        paintRegion(Region::polygon(points, fillMode_, &limit), frameValue(brush_.colour), rop2_);
    }
    strokePolyline(points, true);
    return true;
}

// Uses the brush passed in and plain copying; the selected brush and the current raster operation
// have no effect.
bool Painter::FillRgn(const Region& region, const Brush& brush) {
    if (!surface_ || brush.style == BrushStyle::Null) return false;
    paintRegion(region, frameValue(brush.colour), Rop2::CopyPen);
    return true;
}

// ---- pixels ------------------------------------------------------------------------

int Painter::GetPixel(int x, int y) const { return clipContains(x, y) ? surface_->pixel(x, y) : -1; }

bool Painter::SetPixel(int x, int y, Colour c) {
    if (!clipContains(x, y)) return false;
    // Written directly, without the raster operation or any charge to the work counter.
    surface_->pixel(x, y) = frameValue(c);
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

// Discards any earlier path, finished or not. EndPath must follow before the path can be used,
// since the consumers test pathReady_.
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

// Figures with fewer than three points enclose no area and are left out, such as the lone point of
// a MoveToEx with nothing after it.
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
    // AbortPath empties path_, so the coverage has to be computed before it.
    AbortPath();
    ExtSelectClipRgn(&r, op);
    return true;
}

bool Painter::FillPath() {
    if (!pathReady_) return false;
    const Region r = fillCoverage(path_);
    // The path is used up even when a null brush paints nothing.
    AbortPath();
    if (brush_.style != BrushStyle::Null) paintRegion(r, frameValue(brush_.colour), rop2_);
    return true;
}

void Painter::strokeFigures(const std::vector<Figure>& figures) {
    if (!surface_ || pen_.style == PenStyle::Null) return;
    const WorkScope scope(*this);
    if (scope.refused) return;
    // One coverage for the whole path, so R2_NOT inverts each pixel once.
    const uint8_t v = frameValue(pen_.colour);
    const Rect limit = clipBounds();
    stroke_.begin(limit);
    const WidePen pen(pen_.width);
    for (const Figure& f : figures) {
        std::vector<Point> pts;
        for (const auto& p : f.points) {
            const Point q{roundToInt(p.x), roundToInt(p.y)};
            // Rounding can put neighbouring points on the same pixel; dropping the repeats avoids
            // zero-length segments between them.
            if (pts.empty() || !(q == pts.back())) pts.push_back(q);
        }
        if (pts.empty()) continue;
        // An open figure of one point has no segments and so leaves no mark, unlike a single point
        // in strokePolyline with a wide pen.
        const size_t n = pts.size(), segments = f.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const Point a = pts[i], b = pts[(i + 1) % n];
            if (pen_.width <= 1)
                walkLine(a.x, a.y, b.x, b.y, [&](int x, int y) { stroke_.add(y, x, x + 1); }, &limit);
            else
                pen.capsule(a, b, limit, stroke_);
        }
    }
    work_ += stroke_.computed();
    stroke_.coverage([&](int y, int x0, int x1) { writeSpan(y, x0, x1, v, rop2_); });
}

bool Painter::StrokePath() {
    if (!pathReady_) return false;
    // The figures are moved out first because AbortPath clears path_, and the path counts as used
    // even if the stroke is refused.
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
        // Glyph outlines join the path as closed figures, so a later StrokePath also draws the
        // edge back to the first point.
        for (auto& f : figures) path_.push_back({std::move(f), true});
        return true;
    }
    if (!surface_) return false;
    const Rect limit = clipBounds();
    // Text is filled in the text colour with plain copying, whatever brush, fill mode or raster
    // operation is set.
    paintRegion(Region::polyPolygon(figures, FillMode::Winding, &limit), frameValue(textColour_), Rop2::CopyPen);
    return true;
}

Size Painter::GetTextExtentPoint32A(std::string_view text) const { return font_.textExtent(text); }

} // namespace lumio::gfx
