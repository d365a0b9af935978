#include "gfx/raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <string>
#include <vector>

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
