#include "gfx/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/gfx/wide_pen_reference.h"

namespace lumio::gfx {
namespace {

std::vector<Point> walked(int x0, int y0, int x1, int y1, const Rect* limit = nullptr) {
    std::vector<Point> pts;
    walkLine(x0, y0, x1, y1, [&](int x, int y) { pts.push_back({x, y}); }, limit);
    return pts;
}

// Coverage as a set of pixels, however the spans overlap.
using Pixels = std::set<std::pair<int, int>>;

Pixels pixelsOf(const Region& r) {
    Pixels p;
    r.forEachSpan([&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) p.insert({x, y});
    });
    return p;
}

Pixels widePen(Point a, Point b, int width, const Rect& limit = {-1000, -1000, 1000, 1000}) {
    RowSpans spans;
    widePenSpans(a, b, width, limit, spans);
    return pixelsOf(Region::fromSpans(std::move(spans)));
}

// Rows as text, '#' for a covered pixel, over columns [x0, x0 + n).
std::vector<std::string> rowsOf(const Pixels& p, int x0, int n, int y0, int rows) {
    std::vector<std::string> out;
    for (int y = y0; y < y0 + rows; ++y) {
        std::string t;
        for (int x = x0; x < x0 + n; ++x) t += p.count({x, y}) ? '#' : '.';
        out.push_back(t);
    }
    return out;
}

TEST(LineWalk, PixelsInOrderWithoutTheEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<Point> pixels;
    };
    const Case cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
        {0, 0, 0, -3, {{0, 0}, {0, -1}, {0, -2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 5, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}}, // the step past the middle
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},
        {1, 3, 0, 0, {{1, 3}, {1, 2}, {0, 1}}},
        {2, 2, 2, 2, {}}, // no length, no pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(walked(c.x0, c.y0, c.x1, c.y1), c.pixels) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        std::vector<Point> dda;
        LineDDA(c.x0, c.y0, c.x1, c.y1, [&](int x, int y) { dda.push_back({x, y}); });
        EXPECT_EQ(dda, c.pixels);
    }
}

TEST(LineWalk, ALimitKeepsThePixelsInsideItEvenFromSaturatedEnds) {
    const Rect limit{0, 0, 10, 10};
    struct Case {
        int x0, y0, x1, y1;
        std::vector<Point> pixels;
    };
    std::vector<Point> row3, column5, diagonal;
    for (int i = 0; i < 10; ++i) {
        if (i >= 2) row3.push_back({i, 3});
        column5.push_back({5, i});
        diagonal.push_back({i, i});
    }
    const Case cases[] = {
        {2, 3, INT_MAX, 3, row3},
        {5, INT_MIN, 5, INT_MAX, column5},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, diagonal},
        {INT_MAX, INT_MAX, INT_MIN, INT_MIN, {diagonal.rbegin(), diagonal.rend()}},
        {INT_MIN, 20, INT_MAX, 20, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(walked(c.x0, c.y0, c.x1, c.y1, &limit), c.pixels) << c.x0 << "," << c.y0;
    // On ordinary lines the limit only leaves out what lies outside it.
    std::mt19937 rng(11);
    for (int n = 0; n < 200; ++n) {
        const int x0 = int(rng() % 60) - 25, y0 = int(rng() % 60) - 25;
        const int x1 = int(rng() % 60) - 25, y1 = int(rng() % 60) - 25;
        std::vector<Point> inside;
        for (const Point& p : walked(x0, y0, x1, y1))
            if (limit.contains(p.x, p.y)) inside.push_back(p);
        ASSERT_EQ(walked(x0, y0, x1, y1, &limit), inside) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

TEST(WidePenSpans, DotsAndSegmentsAsWideAsThePen) {
    struct Case {
        Point a, b;
        int width;
        std::vector<std::string> rows; // columns 0..10 from row 2
    };
    const Case cases[] = {
        {{5, 5}, {5, 5}, 2, {"...........", "...........", "....##.....", "....##.....", "..........."}},
        {{5, 5}, {5, 5}, 3, {"...........", "...........", "....###....", "....###....", "....###....", "..........."}},
        {{5, 5}, {5, 5}, 4, {"...........", "....##.....", "...####....", "...####....", "....##.....", "..........."}},
        {{5, 5}, {5, 5}, 5, {"...........", "....###....", "...#####...", "...#####...", "...#####...", "....###...."}},
        {{2, 5}, {8, 5}, 3, {"...........", "...........", ".#########.", ".#########.", ".#########.", "..........."}},
    };
    for (const Case& c : cases) {
        const Pixels p = widePen(c.a, c.b, c.width);
        EXPECT_EQ(rowsOf(p, 0, 11, 2, int(c.rows.size())), c.rows) << "width " << c.width;
        int top = INT_MAX, bottom = INT_MIN;
        for (auto [x, y] : p) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_EQ(bottom - top + 1, c.width) << "a width-" << c.width << " pen is as many rows thick";
    }
}

// Odd widths sample pixel centres, even widths half a pixel off: mirroring a
// segment mirrors its pixels about the same axis, and the way round it is
// drawn or how often it is replayed changes nothing (the eraser relies on it).
TEST(WidePenSpans, CoverageIsSymmetricAndTheSameOnReplay) {
    std::mt19937 rng(5);
    for (int n = 0; n < 150; ++n) {
        const int width = 2 + int(rng() % 39);
        const Point a{int(rng() % 80) - 40, int(rng() % 80) - 40}, b{int(rng() % 80) - 40, int(rng() % 80) - 40};
        const Pixels p = widePen(a, b, width);
        const int flip = width % 2 ? 0 : -1; // x -> flip - x mirrors the sample grid
        Pixels mirroredX, mirroredY;
        for (auto [x, y] : p) {
            mirroredX.insert({flip - x, y});
            mirroredY.insert({x, flip - y});
        }
        ASSERT_EQ(widePen({-a.x, a.y}, {-b.x, b.y}, width), mirroredX) << n;
        ASSERT_EQ(widePen({a.x, -a.y}, {b.x, -b.y}, width), mirroredY) << n;
        ASSERT_EQ(widePen(b, a, width), p) << n;
        ASSERT_EQ(widePen(a, b, width), p) << n;
        // A limit (the clip's bounds) only cuts the coverage.
        const Rect limit{-10, -5, 12, 20};
        Pixels inside;
        for (auto [x, y] : p)
            if (limit.contains(x, y)) inside.insert({x, y});
        Pixels limited;
        for (auto [x, y] : widePen(a, b, width, limit))
            if (limit.contains(x, y)) limited.insert({x, y});
        ASSERT_EQ(limited, inside) << n;
    }
}

// The spans cover exactly the pixels whose sample point lies closer than w/2
// to the segment, decided here in exact integer arithmetic (coordinates
// doubled, so even widths' half-pixel grid is integral too): the round ends'
// half-widths the pen keeps per row must give what each row's own square root
// would.
TEST(WidePenSpans, CoversExactlyThePointsCloserThanHalfTheWidth) {
    auto inside = [](Point a, Point b, int width, int x, int y) {
        const int64_t o = width % 2 ? 0 : 1; // doubled half-pixel offset
        const int64_t px = 2 * int64_t(x) + o, py = 2 * int64_t(y) + o;
        const int64_t ax = 2 * int64_t(a.x), ay = 2 * int64_t(a.y), dx = 2 * int64_t(b.x) - ax,
                      dy = 2 * int64_t(b.y) - ay;
        const int64_t r2 = int64_t(width) * width; // (2 * w / 2)^2
        const int64_t ex = px - ax, ey = py - ay, len2 = dx * dx + dy * dy, t = ex * dx + ey * dy;
        if (len2 == 0 || t <= 0) return ex * ex + ey * ey < r2;
        if (t >= len2) return (px - ax - dx) * (px - ax - dx) + (py - ay - dy) * (py - ay - dy) < r2;
        const __int128 cross = __int128(ex) * dy - __int128(ey) * dx;
        return cross * cross < __int128(r2) * len2;
    };
    std::mt19937 rng(11);
    for (int n = 0; n < 300; ++n) {
        const int width = n < 200 ? 2 + int(rng() % 40) : 2 + int(rng() % 199);
        const int spread = n % 3 == 0 ? 6 : 120; // short steps, as flattened curves make, and long ones
        const Point a{int(rng() % 200) - 100, int(rng() % 200) - 100};
        const Point b{a.x + int(rng() % (2 * spread + 1)) - spread, a.y + int(rng() % (2 * spread + 1)) - spread};
        const Pixels got = widePen(a, b, width, {-1000, -1000, 1000, 1000});
        Pixels want;
        const int m = width / 2 + 2;
        for (int y = std::min(a.y, b.y) - m; y <= std::max(a.y, b.y) + m; ++y)
            for (int x = std::min(a.x, b.x) - m; x <= std::max(a.x, b.x) + m; ++x)
                if (inside(a, b, width, x, y)) want.insert({x, y});
        ASSERT_EQ(got, want) << "width " << width << " from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
}

// The pen's shortcuts (the round ends' half-widths kept per row, rows beyond
// the ends left out, the band worked out only on the rows of its long sides,
// its divisions skipped where a product settles it) give exactly the spans of
// the plain formula (plainWidePenSpans), which the saved pictures were made
// with: short steps as flattened curves make, long and nearly level ones, far
// and saturated ends.
TEST(WidePenSpans, ShortcutsGiveThePlainFormulasSpans) {
    auto plain = [](Point a, Point b, int w, const Rect& limit) {
        return Region::fromSpans(plainWidePenSpans(a, b, w, limit));
    };
    std::mt19937 rng(17);
    auto coordinate = [&](int range) { return int(rng() % unsigned(2 * range + 1)) - range; };
    for (int n = 0; n < 20000; ++n) {
        const int width = 2 + int(rng() % 199);
        const int range = n % 10 == 0 ? 40000 : 8192; // some beyond the exact range
        const Point a{coordinate(range), coordinate(range)};
        Point b;
        switch (n % 4) {
        case 0: b = {a.x + coordinate(4), a.y + coordinate(4)}; break;
        case 1: b = {a.x + coordinate(60), a.y + coordinate(60)}; break;
        case 2: b = n % 8 == 2 ? Point{a.x + coordinate(9000), a.y + coordinate(1)}
                                : Point{a.x + coordinate(1), a.y + coordinate(9000)}; break;
        default: b = {coordinate(range), coordinate(range)}; break;
        }
        const Rect limit = n % 3 ? Rect{a.x - 200, a.y - 200, a.x + 200, a.y + 200} : Rect{0, 0, 1920, 1080};
        RowSpans spans;
        widePenSpans(a, b, width, limit, spans);
        ASSERT_EQ(Region::fromSpans(std::move(spans)), plain(a, b, width, limit))
            << "width " << width << " from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
    }
    // Saturated ends, as a float truncated out of range gives.
    for (const auto& [a, b] : {std::pair{Point{INT32_MIN, 5}, Point{300, 400}},
                               std::pair{Point{10, 10}, Point{INT32_MAX, INT32_MIN}}}) {
        const Rect limit{0, 0, 640, 480};
        RowSpans spans;
        widePenSpans(a, b, 9, limit, spans);
        ASSERT_EQ(Region::fromSpans(std::move(spans)), plain(a, b, 9, limit));
    }
}

// A stroke collected piece by piece as the Painter strokes a polyline (the
// pen leaves out rows and bands its bounds settle) holds exactly the spans,
// in the same order, and counts the same work as the plain formula's pieces
// added one by one; each piece alone gives the plain formula's spans. Steps
// as short as flattened curves make and longer ones, repeated points, widths
// up to 60, limits cutting through the stroke, ends near and beyond the range
// where the products are exact.
TEST(WidePenSpans, StrokesGiveThePlainFormulasSpansPieceByPiece) {
    auto same = [](const RowSpans& got, const RowSpans& want) {
        return std::equal(got.begin(), got.end(), want.begin(), want.end(), [](const auto& g, const auto& w) {
            return g.y == w.y && g.x0 == w.x0 && g.x1 == w.x1;
        });
    };
    std::mt19937 rng(29);
    auto coordinate = [&](int range) { return int(rng() % unsigned(2 * range + 1)) - range; };
    StrokeSpans fast, plain;
    for (int n = 0; n < 4000; ++n) {
        const int width = 2 + int(rng() % 59);
        const int step = std::array{0, 4, 4, 12, 200}[n % 5];
        const Point start = n % 13 == 0 ? Point{8192 + coordinate(40), coordinate(300)} // across the exact range's edge
                                        : Point{coordinate(300) + 250, coordinate(300) + 250};
        std::vector<Point> pts{start};
        const int count = 1 + int(rng() % 80);
        for (int i = 1; i < count; ++i) {
            const Point p = pts.back();
            pts.push_back({p.x + coordinate(std::max(step, 1)), p.y + coordinate(std::max(step, 1))});
        }
        Rect limit{0, 0, 640, 480};
        if (n % 3 != 0) {
            const int left = coordinate(300) + 200, top = coordinate(300) + 200;
            limit = {left, top, left + int(rng() % 300), top + int(rng() % 300)}; // some a row or column thin, or empty
        }
        const WidePen pen(width);
        fast.begin(limit);
        plain.begin(limit);
        const size_t segments = std::max<size_t>(pts.size() - 1, 1);
        for (size_t i = 0; i < segments; ++i) {
            const Point a = pts[i], b = pts[std::min(i + 1, pts.size() - 1)];
            pen.capsule(a, b, limit, fast);
            const RowSpans want = plainWidePenSpans(a, b, width, limit);
            for (const auto& sp : want) plain.add(sp.y, sp.x0, sp.x1);
            RowSpans alone;
            pen.capsule(a, b, limit, alone);
            ASSERT_TRUE(same(alone, want)) << "width " << width << " from " << a.x << "," << a.y << " to " << b.x
                                           << "," << b.y;
        }
        ASSERT_TRUE(same(fast.spans(), plain.spans())) << "polyline " << n << ", width " << width;
        ASSERT_EQ(fast.computed(), plain.computed()) << "polyline " << n << ", width " << width;
    }
}

// Spans in any order, overlapping, touching, empty or reversed: the region
// holds their union, row by row, merged into disjoint spans that do not touch.
TEST(RegionFromSpans, HoldsTheUnionOfSpansInAnyOrder) {
    std::mt19937 rng(3);
    for (int n = 0; n < 200; ++n) {
        RowSpans spans;
        Pixels want;
        const int count = 1 + int(rng() % (n < 100 ? 8 : 400));
        const int rows = 1 + int(rng() % 40);
        for (int i = 0; i < count; ++i) {
            const int y = int(rng() % unsigned(rows)) - 20;
            const int x0 = int(rng() % 60) - 30, x1 = x0 + int(rng() % 14) - 3; // some empty or reversed
            spans.push_back({y, x0, x1});
            for (int x = x0; x < x1; ++x) want.insert({x, y});
        }
        const Region r = Region::fromSpans(spans);
        ASSERT_EQ(pixelsOf(r), want) << n;
        if (!r.isRect()) {
            const Rect b = r.bounds();
            for (int y = b.top; y < b.bottom; ++y) {
                const std::span<const Span> row = r.row(y);
                for (size_t i = 1; i < row.size(); ++i)
                    ASSERT_LT(row[i - 1].x1, row[i].x0) << "spans of row " << y << " overlap or touch";
            }
        }
        std::shuffle(spans.begin(), spans.end(), rng);
        ASSERT_EQ(Region::fromSpans(spans), r) << "the order of the spans changes nothing";
        std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) {
            return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
        });
        ASSERT_EQ(Region::fromSpans(spans), r) << "spans handed over in order";
        // A stroke's collector merges as they come, inside its limit and out.
        StrokeSpans stroke;
        stroke.begin(Rect{-30, -10, 30, 10});
        for (const auto& sp : spans) stroke.add(sp.y, sp.x0, sp.x1);
        ASSERT_EQ(Region::fromSpans(stroke.spans()), r) << "collected for a stroke";
        Pixels covered;
        stroke.coverage([&](int y, int x0, int x1) {
            for (int x = x0; x < x1; ++x) covered.insert({x, y});
        });
        ASSERT_EQ(covered, want) << "a stroke's coverage";
    }
}

TEST(BezierFlattening, PassesThroughEveryEndPointAndStaysInTheHull) {
    struct Case {
        std::vector<Point> points;
    };
    const Case cases[] = {
        {{{0, 5}, {3, 5}, {6, 5}, {9, 5}}},
        {{{2, 2}, {30, 2}, {2, 30}, {30, 30}}},
        {{{5, 25}, {5, 2}, {28, 2}, {28, 25}, {40, 40}, {-7, 13}, {5, 25}}}, // two segments, closed
        {{{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}}},            // long: capped at 256 steps
        {{{-3, -3}, {-3, -3}, {-3, -3}, {-3, -3}}},                          // one point
    };
    for (const Case& c : cases) {
        const std::vector<Point> flat = flattenBezier(c.points);
        ASSERT_FALSE(flat.empty());
        EXPECT_EQ(flat.front(), c.points.front());
        EXPECT_EQ(flat.back(), c.points.back());
        // Every segment's end point appears, in order.
        size_t at = 0;
        for (size_t k = 3; k < c.points.size(); k += 3) {
            while (at < flat.size() && !(flat[at] == c.points[k])) ++at;
            EXPECT_LT(at, flat.size()) << "end point " << k;
        }
        const size_t segments = (c.points.size() - 1) / 3;
        EXPECT_LE(flat.size(), 1 + 257 * segments);
        Rect hull{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const Point& q : c.points)
            hull = {std::min(hull.left, q.x), std::min(hull.top, q.y), std::max(hull.right, q.x + 1),
                    std::max(hull.bottom, q.y + 1)};
        for (size_t i = 0; i < flat.size(); ++i) {
            EXPECT_TRUE(hull.contains(flat[i].x, flat[i].y)) << flat[i].x << "," << flat[i].y;
            if (i) {
                EXPECT_FALSE(flat[i] == flat[i - 1]) << "repeated point at " << i;
            }
        }
    }
    // A straight curve walks straight on.
    const Point straight[] = {{1, 3}, {5, 3}, {9, 3}, {13, 3}};
    const std::vector<Point> flat = flattenBezier(straight);
    for (size_t i = 1; i < flat.size(); ++i) {
        EXPECT_EQ(flat[i].y, 3);
        EXPECT_GT(flat[i].x, flat[i - 1].x);
    }
}

TEST(EllipseOutline, ReachesTheBoxsOuterRowsAndColumns) {
    struct Case {
        Rect box;
        bool fillReachesBox; // a box only a few pixels across fills less than its whole width or height
    };
    const Case cases[] = {{{0, 0, 11, 7}, true},   {{5, 5, 45, 25}, true}, {{-30, 4, 31, 200}, true},
                          {{2, 3, 6, 5}, false}, {{0, 0, 2, 9}, false}};
    for (const auto& [box, fillReachesBox] : cases) {
        // The polygon a wide pen strokes: through the outermost pixel centres.
        Rect reach{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const Point& q : ellipsePoints(box.left, box.top, box.right, box.bottom))
            reach = {std::min(reach.left, q.x), std::min(reach.top, q.y), std::max(reach.right, q.x + 1),
                     std::max(reach.bottom, q.y + 1)};
        EXPECT_EQ(reach, box) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        // The cosmetic outline: inside the fill, reaching the same rows and columns.
        const Region filled = Region::filledEllipse(box);
        const Region outline = innerBoundary(filled);
        EXPECT_EQ(outline.bounds(), filled.bounds());
        if (fillReachesBox) {
            EXPECT_EQ(outline.bounds(), box);
        }
        EXPECT_TRUE(outline.combine(filled, RegionOp::Diff).empty());
    }
    // Starting at angle 0 on the right-hand column, on the middle row.
    EXPECT_EQ(ellipsePoints(0, 0, 11, 7).front(), (Point{10, 3}));
}

TEST(EllipseOutline, InnerBoundaryKeepsThePixelsWithANeighbourOutside) {
    struct Case {
        Region area;
        std::vector<std::string> rows; // columns 0..6, rows 0..4
    };
    const Region plus = Region::rect(2, 0, 5, 5).combine(Region::rect(0, 1, 7, 4), RegionOp::Or);
    const Case cases[] = {
        {Region::rect(1, 1, 6, 4), {".......", ".#####.", ".#...#.", ".#####.", "......."}},
        {plus, {"..###..", "##...##", "#.....#", "##...##", "..###.."}},
        {Region::rect(3, 2, 4, 3), {".......", ".......", "...#...", ".......", "......."}},
        {Region{}, {".......", ".......", ".......", ".......", "......."}},
    };
    for (const Case& c : cases) EXPECT_EQ(rowsOf(pixelsOf(innerBoundary(c.area)), 0, 7, 0, 5), c.rows);
}

} // namespace
} // namespace lumio::gfx
