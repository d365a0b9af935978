/*
 * Builds pixel sets from rectangles, ellipses and polygons, and combines, shifts, queries and
 * compares them. Each figure is scanned row by row into half-open spans, which fromSpans merges
 * into flat per-row storage and normalizeRect collapses to a bare rectangle where possible. A
 * region is therefore in one of two forms, chosen by isRect_, and code reading rows has to handle
 * both. Boolean operations sweep the two inputs' rows together and send the result back through
 * fromSpans, so equal pixel sets end in the same form, which the comparison relies on.
 */
#include "gfx/region.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"

namespace lumio::gfx {

namespace {

// Pixels x whose centre x + 0.5 lies in [a, b).
inline void centreRange(double a, double b, int& x0, int& x1) {
    // A centre is at or past a exactly when x >= a - 0.5, so rounding up gives the first pixel,
    // and the same step on b gives the exclusive end. For a = 2.5 and b = 5.5 this yields [2, 5):
    // centre 2.5 is in, 5.5 is out.
    x0 = ceilToInt(a - 0.5);
    x1 = ceilToInt(b - 0.5);
}

constexpr Rect kDeviceSpace{-32768, -32768, 32768, 32768};

// x clamped a little outside the limit, so conversion to int is always defined.
inline double clampX(double x, const Rect& limit) {
    // The limit is not an exact clip in x: a span may reach up to two columns past it. A span
    // wholly beyond one side has both ends clamped to the same value and so comes out empty.
    return std::clamp(x, double(limit.left) - 2, double(limit.right) + 2);
}

// With both inputs off every operation gives false, so combineRow has no span left open after the
// last edge.
bool inside(bool a, bool b, RegionOp op) {
    switch (op) {
    case RegionOp::And: return a && b;
    case RegionOp::Or: return a || b;
    case RegionOp::Xor: return a != b;
    case RegionOp::Diff: return a && !b;
    case RegionOp::Copy: return a;
    }
    return false;
}

// One row of a boolean operation: both inputs sorted and disjoint.
void combineRow(std::span<const Span> a, std::span<const Span> b, RegionOp op, int y,
                std::vector<Region::RowSpan>& out) {
    // ia and ib count edges, not spans: an even index is a span's x0, an odd one its x1. An
    // exhausted input reports INT32_MAX.
    size_t ia = 0, ib = 0;
    bool inA = false, inB = false;
    bool on = false;
    int start = 0;
    // Walk the edges of both rows in order; each edge toggles one input.
    while (ia < a.size() * 2 || ib < b.size() * 2) {
        const int ea = ia < a.size() * 2 ? (ia % 2 ? a[ia / 2].x1 : a[ia / 2].x0) : INT32_MAX;
        const int eb = ib < b.size() * 2 ? (ib % 2 ? b[ib / 2].x1 : b[ib / 2].x0) : INT32_MAX;
        const int x = std::min(ea, eb);
        // Edges at the same x are both toggled before the result is tested. For Or, [0, 5) and [5,
        // 9) switch over at 5 without going off, giving one span [0, 9).
        if (ea == x) { inA = !inA; ++ia; }
        if (eb == x) { inB = !inB; ++ib; }
        const bool now = inside(inA, inB, op);
        if (now && !on) start = x;
        if (!now && on && x > start) out.push_back({y, start, x});
        on = now;
    }
}

} // namespace

Region Region::rect(const Rect& r) {
    Region g;
    g.rect_ = r.normalized().intersect(kDeviceSpace);
    // An empty result is stored as the zero rectangle, which is then what bounds() returns for it.
    if (g.rect_.empty()) g.rect_ = {};
    return g;
}

namespace {
// Pixels whose centre lies inside the ellipse inscribed in the box, its radii
// adjusted by `grow` (fitted to GDI's own pixels, measured under Wine).
Region ellipseIn(const Rect& boxIn, double grow, const Rect* limitIn) {
    const Rect box = boxIn.normalized();
    const Rect limit = limitIn ? *limitIn : kDeviceSpace;
    std::vector<Region::RowSpan> spans;
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    const double rx = box.width() / 2.0 + grow, ry = box.height() / 2.0 + grow;
    // Leaves before the row loop divides by ry; a box too thin for a negative grow ends here.
    if (rx <= 0 || ry <= 0) return {};
    for (int y = std::max(box.top, limit.top); y < std::min(box.bottom, limit.bottom); ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        if (dy * dy >= 1) continue;
        // For filledEllipse over (0, 0, 4, 4), both radii are 1.85. Row 0 has dy = -0.81 and hx =
        // 1.08, so centres in [0.92, 3.08) qualify: pixels 1 and 2.
        const double hx = rx * std::sqrt(1 - dy * dy);
        int x0, x1;
        centreRange(clampX(cx - hx, limit), clampX(cx + hx, limit), x0, x1);
        if (x1 > x0) spans.push_back({y, x0, x1});
    }
    return Region::fromSpans(std::move(spans));
}
} // namespace

Region Region::ellipse(const Rect& box, const Rect* limit) {
    const Rect b = box.normalized();
    // Normalizing first makes sure the 1 comes off the true right and bottom sides, even when the
    // caller's corners are swapped.
    return ellipseIn({b.left, b.top, b.right - 1, b.bottom - 1}, -0.1, limit);
}

Region Region::filledEllipse(const Rect& box, const Rect* limit) { return ellipseIn(box, -0.15, limit); }

Region Region::polygon(std::span<const Point> points, FillMode mode, const Rect* limit) {
    std::vector<std::vector<PointF>> fig(1);
    for (const Point& p : points) fig[0].push_back({double(p.x), double(p.y)});
    return polyPolygon(fig, mode, limit);
}

Region Region::polyPolygon(std::span<const std::vector<PointF>> figures, FillMode mode, const Rect* limitIn) {
    const Rect limit = limitIn ? *limitIn : kDeviceSpace;
    // Edges are stored with y0 < y1; dir keeps the original direction, 1 for increasing y and -1
    // for decreasing, for the winding rule.
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double minY = INFINITY, maxY = -INFINITY;
    for (const auto& f : figures) {
        if (f.size() < 2) continue;
        for (size_t i = 0; i < f.size(); ++i) {
            const PointF& a = f[i];
            // The index wraps round, so each figure is closed without repeating its first point.
            const PointF& b = f[(i + 1) % f.size()];
            // A horizontal edge bounds no row's interior, and its zero height would be a divisor
            // below.
            if (a.y == b.y) continue;
            if (!std::isfinite(a.x + a.y + b.x + b.y)) continue;
            edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1});
            minY = std::min({minY, a.y, b.y});
            maxY = std::max({maxY, a.y, b.y});
        }
    }
    if (edges.empty()) return {};
    // GDI samples polygons at the integer points: row y is in when minY <= y < maxY,
    // and pixel x when it lies in [left edge, right edge).
    const int yFirst = int(std::max(std::ceil(minY), double(limit.top)));
    const int yEnd = int(std::min(std::ceil(maxY), double(limit.bottom)));
    // Ordering by y0 lets one forward cursor admit edges as the scan descends. Edges that start
    // above the limit are all admitted on the first row.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<RowSpan> spans;
    std::vector<std::pair<double, int>> xs;
    std::vector<const Edge*> active;
    size_t next = 0;
    for (int y = yFirst; y < yEnd; ++y) {
        const double yc = y;
        while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
        xs.clear();
        size_t keep = 0;
        for (const Edge* e : active) {
            // Edges are half-open in y: where one ends and another begins at a shared vertex on
            // this row, only the lower one counts, so the outline is crossed once. Survivors are
            // compacted in place, which works because keep never passes the read position.
            if (e->y1 <= yc) continue; // finished
            active[keep++] = e;
            if (e->y0 > yc) continue;
            // Multiplied before dividing: for integer vertices the product is
            // exact and the quotient correctly rounded, so an edge through a
            // lattice point meets it exactly, wherever the polygon lies.
            xs.push_back({e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
        }
        active.resize(keep);
        std::sort(xs.begin(), xs.end());
        int winding = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // Alternate counts crossings and tests parity; Winding sums directions. For two nested
            // squares drawn the same way the counts run 1, 2, 3, 4, leaving a hole, while the sums
            // run 1, 2, 1, 0 and fill it.
            winding += mode == FillMode::Alternate ? 1 : xs[i].second;
            const bool in = mode == FillMode::Alternate ? (winding & 1) != 0 : winding != 0;
            if (!in) continue;
            const int x0 = ceilToInt(clampX(xs[i].first, limit));
            const int x1 = ceilToInt(clampX(xs[i + 1].first, limit));
            if (x1 > x0) spans.push_back({y, x0, x1});
        }
    }
    return fromSpans(std::move(spans));
}

// Orders one row's spans by their left end: rows hold few spans, mostly in
// order already (a stroke's pieces follow the path).
void Region::sortRow(Span* first, Span* last) {
    // Only x0 is compared in either sort; spans with equal left ends may land in any order, since
    // the merge keeps the larger x1.
    if (last - first > 32) {
        std::sort(first, last, [](const Span& a, const Span& b) { return a.x0 < b.x0; });
        return;
    }
    for (Span* i = first + 1; i < last; ++i) {
        const Span s = *i;
        Span* j = i;
        for (; j > first && (j - 1)->x0 > s.x0; --j) *j = *(j - 1);
        *j = s;
    }
}

Region Region::fromSpans(std::vector<RowSpan> spans) {
    Region g;
    MergeScratch scratch;
    mergeSpans(spans, scratch, [&g](int y, int x0, int x1) {
        // A default region is a rectangle, so isRect_ also marks that no span has arrived yet.
        // mergeSpans delivers rows top to bottom, which makes the first y the top row.
        if (g.isRect_) {
            g.isRect_ = false;
            g.top_ = y;
        }
        while (g.rowStart_.size() <= size_t(y - g.top_)) g.rowStart_.push_back(uint32_t(g.spans_.size()));
        g.spans_.push_back({x0, x1});
    });
    if (g.isRect_) return g;
    // The closing entry gives the last row an end. Spans on rows 3 and 5 produce starts 0, 1, 1,
    // 2: row 4 is the empty range from 1 to 1.
    g.rowStart_.push_back(uint32_t(g.spans_.size()));
    g.normalizeRect();
    return g;
}

void Region::normalizeRect() {
    if (isRect_) return;
    const size_t rows = rowStart_.size() - 1;
    // A rectangle needs exactly one span per row, all identical; a gap row or a split row fails
    // here or in the loop.
    if (spans_.size() != rows) return;
    for (size_t r = 0; r < rows; ++r)
        if (rowStart_[r] != r || spans_[r] != spans_[0]) return;
    const Rect r{spans_[0].x0, top_, spans_[0].x1, top_ + int(rows)};
    *this = rect(r);
}

Rect Region::bounds() const {
    if (isRect_) return rect_;
    // rowStart_ has one entry more than there are rows, hence the - 1. The first and last rows
    // hold spans, so top and bottom are tight.
    Rect b{INT32_MAX, top_, INT32_MIN, top_ + int(rowStart_.size()) - 1};
    for (const Span& s : spans_) {
        b.left = std::min(b.left, s.x0);
        b.right = std::max(b.right, s.x1);
    }
    return b;
}

std::span<const Span> Region::row(int y) const {
    // A rectangle yields nothing here even for rows it covers, so contains() and combine() deal
    // with that form themselves.
    if (isRect_ || y < top_ || y >= top_ + int(rowStart_.size()) - 1) return {};
    const size_t r = size_t(y - top_);
    return std::span<const Span>(spans_).subspan(rowStart_[r], rowStart_[r + 1] - rowStart_[r]);
}

bool Region::contains(int x, int y) const {
    if (isRect_) return rect_.contains(x, y);
    for (const Span& s : row(y))
        if (x >= s.x0 && x < s.x1) return true;
    return false;
}

int64_t Region::area() const {
    int64_t n = 0;
    forEachSpan([&](int, int x0, int x1) { n += x1 - x0; });
    return n;
}

Region Region::combine(const Region& other, RegionOp op) const {
    if (op == RegionOp::Copy) return *this;
    if (op == RegionOp::And && isRect_ && other.isRect_) return rect(rect_.intersect(other.rect_));
    if (op == RegionOp::And && (empty() || other.empty())) return {};
    const Rect a = bounds(), b = other.bounds();
    // An empty region's zero bounds would drag the range to row 0, so it contributes neutral
    // extremes instead. If both are empty, top exceeds bottom and the loop does not run.
    const int top = std::min(empty() ? INT32_MAX : a.top, other.empty() ? INT32_MAX : b.top);
    const int bottom = std::max(empty() ? INT32_MIN : a.bottom, other.empty() ? INT32_MIN : b.bottom);
    std::vector<RowSpan> out;
    // Rectangles have no stored rows, so each lends its columns as a single span. The views in the
    // loop point at these two, which must outlive it.
    const Span ra{a.left, a.right}, rb{b.left, b.right};
    for (int y = top; y < bottom; ++y) {
        std::span<const Span> sa = isRect_ ? (a.top <= y && y < a.bottom ? std::span<const Span>(&ra, 1)
                                                                        : std::span<const Span>())
                                           : row(y);
        std::span<const Span> sb = other.isRect_ ? (b.top <= y && y < b.bottom ? std::span<const Span>(&rb, 1)
                                                                              : std::span<const Span>())
                                                 : other.row(y);
        combineRow(sa, sb, op, y, out);
    }
    return fromSpans(std::move(out));
}

void Region::offset(int dx, int dy) {
    if (isRect_) {
        // The moved rectangle is not cut to device space again, and an empty one stays at zero.
        if (!rect_.empty()) rect_ = {rect_.left + dx, rect_.top + dy, rect_.right + dx, rect_.bottom + dy};
        return;
    }
    // Row starts are relative to top_, so a vertical move changes nothing else.
    top_ += dy;
    for (Span& s : spans_) {
        s.x0 += dx;
        s.x1 += dx;
    }
}

bool operator==(const Region& a, const Region& b) {
    // Tested first because an empty region may still hold different stored fields. Beyond this,
    // comparing storage is enough only while equal sets share one form, so new ways of building a
    // region must keep that.
    if (a.empty() && b.empty()) return true;
    if (a.isRect_ != b.isRect_) return false;
    if (a.isRect_) return a.rect_ == b.rect_;
    return a.top_ == b.top_ && a.rowStart_ == b.rowStart_ && a.spans_ == b.spans_;
}

} // namespace lumio::gfx
