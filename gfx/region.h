#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/geometry.h"

namespace lumio::gfx {

// How overlapping parts of a polygon or path are filled.
enum class FillMode {
    Alternate, // even-odd: a pixel is inside when a ray from it crosses an odd number of edges
    Winding,   // non-zero winding number
};

// How two regions (or a region and the clip) combine; named after RGN_AND etc.
enum class RegionOp { And, Or, Xor, Diff, Copy };

// One run of pixels [x0, x1) on a row.
struct Span {
    int x0 = 0;
    int x1 = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// A set of pixels, stored as sorted, disjoint, non-touching spans per row.
// Plain rectangles (the common clip) are kept as the rectangle alone so
// narrowing the clip to a tile costs nothing.
//
// Coverage follows GDI's fills (checked pixel by pixel under Wine): a polygon
// through integer vertices covers the integer points (x, y) with
// left edge <= x < right edge on rows top <= y < bottom, so a rectangle
// (l, t, r, b) covers columns l..r-1 and rows t..b-1.
class Region {
public:
    Region() = default; // empty
    // Regions live in GDI's 16-bit device space (+-32768); a rectangle reaching
    // further is cut there.
    static Region rect(const Rect& r);
    static Region rect(int left, int top, int right, int bottom) { return rect(Rect{left, top, right, bottom}); }
    // CreateEllipticRgn: like GDI, the ellipse fits in [left, right - 1) x [top, bottom - 1).
    // Figures are only computed inside `limit` (default: the whole device
    // space), so absurd coordinates cost nothing.
    static Region ellipse(const Rect& box, const Rect* limit = nullptr);
    // What Ellipse fills with the null pen: the ellipse inscribed in the whole box.
    static Region filledEllipse(const Rect& box, const Rect* limit = nullptr);
    static Region polygon(std::span<const Point> points, FillMode mode, const Rect* limit = nullptr);
    // Several polygons filled together (PolyPolygon-style; used for paths and glyphs),
    // in floating-point coordinates.
    struct PointF {
        double x = 0;
        double y = 0;
    };
    static Region polyPolygon(std::span<const std::vector<PointF>> figures, FillMode mode,
                              const Rect* limit = nullptr);
    // From spans in any order, overlapping or not (y, x0, x1).
    struct RowSpan {
        int y;
        int x0;
        int x1;
    };
    static Region fromSpans(std::vector<RowSpan> spans);
    // Memory for mergeSpans, kept between calls so repeated strokes reuse it.
    struct MergeScratch {
        std::vector<uint32_t> start, cursor;
        std::vector<Span> byRow;
    };
    // The union of spans in any order, overlapping or not (empty ones left
    // out): f(y, x0, x1) for its disjoint, non-touching spans, rows top to
    // bottom, left to right. A bucket per row (a counting sort by y), then each
    // row by x0: far cheaper than one comparison sort of every span when a wide
    // pen's pieces give thousands of them. The bucket table has a row for each
    // row the spans reach, as a region of them has.
    template <class F> static void mergeSpans(std::span<const RowSpan> spans, MergeScratch& scratch, F&& f);

    bool empty() const { return isRect_ ? rect_.empty() : spans_.empty(); }
    bool isRect() const { return isRect_ || empty(); }
    Rect bounds() const;
    bool contains(int x, int y) const;
    // Pixel count; for tests and sanity checks.
    int64_t area() const;

    Region combine(const Region& other, RegionOp op) const;
    Region intersect(const Region& other) const { return combine(other, RegionOp::And); }
    void offset(int dx, int dy);

    // Calls f(y, x0, x1) for every span, rows top to bottom.
    template <class F> void forEachSpan(F&& f) const {
        if (isRect_) {
            if (!rect_.empty())
                for (int y = rect_.top; y < rect_.bottom; ++y) f(y, rect_.left, rect_.right);
            return;
        }
        for (size_t r = 0; r + 1 < rowStart_.size(); ++r)
            for (uint32_t i = rowStart_[r]; i < rowStart_[r + 1]; ++i) f(top_ + int(r), spans_[i].x0, spans_[i].x1);
    }
    // The spans of one row (empty outside the region). Not for rectangles: use bounds().
    std::span<const Span> row(int y) const;

    friend bool operator==(const Region& a, const Region& b);

private:
    static void sortRow(Span* first, Span* last);
    void normalizeRect();
    // Flat storage: spans of row top_ + r are spans_[rowStart_[r] .. rowStart_[r + 1]).
    bool isRect_ = true;
    Rect rect_{};
    int top_ = 0;
    std::vector<uint32_t> rowStart_;
    std::vector<Span> spans_;
};

template <class F> void Region::mergeSpans(std::span<const RowSpan> spans, MergeScratch& m, F&& f) {
    int top = INT32_MAX, bottom = INT32_MIN;
    size_t count = 0;
    bool sorted = true; // by row, then by left end, as most figures hand them over
    const RowSpan* previous = nullptr;
    for (const RowSpan& s : spans) {
        if (s.x1 <= s.x0) continue;
        top = s.y < top ? s.y : top;
        bottom = s.y > bottom ? s.y : bottom;
        ++count;
        if (previous && (s.y < previous->y || (s.y == previous->y && s.x0 < previous->x0))) sorted = false;
        previous = &s;
    }
    if (count == 0) return;
    if (sorted) {
        // Merge each span with the next of its row while they overlap or touch.
        RowSpan run{0, 0, 0};
        bool open = false;
        for (const RowSpan& s : spans) {
            if (s.x1 <= s.x0) continue;
            if (open && s.y == run.y && s.x0 <= run.x1) {
                run.x1 = s.x1 > run.x1 ? s.x1 : run.x1;
                continue;
            }
            if (open) f(run.y, run.x0, run.x1);
            run = s;
            open = true;
        }
        f(run.y, run.x0, run.x1);
        return;
    }
    const size_t rows = size_t(int64_t(bottom) - top + 1);
    m.start.assign(rows + 1, 0);
    for (const RowSpan& s : spans)
        if (s.x1 > s.x0) ++m.start[size_t(s.y - top) + 1];
    for (size_t r = 0; r < rows; ++r) m.start[r + 1] += m.start[r];
    m.cursor.assign(m.start.begin(), m.start.end() - 1);
    m.byRow.resize(count);
    for (const RowSpan& s : spans)
        if (s.x1 > s.x0) m.byRow[m.cursor[size_t(s.y - top)]++] = {s.x0, s.x1};
    for (size_t r = 0; r < rows; ++r) {
        Span* first = m.byRow.data() + m.start[r];
        Span* const last = m.byRow.data() + m.start[r + 1];
        if (first == last) continue;
        sortRow(first, last);
        // Merge each span with the next while they overlap or touch.
        Span run = *first;
        for (++first; first < last; ++first) {
            if (first->x0 <= run.x1) {
                run.x1 = first->x1 > run.x1 ? first->x1 : run.x1;
            } else {
                f(top + int(r), run.x0, run.x1);
                run = *first;
            }
        }
        f(top + int(r), run.x0, run.x1);
    }
}

} // namespace lumio::gfx
