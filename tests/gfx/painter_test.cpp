/*
 * Draws onto small in-memory surfaces through a painter and compares the resulting pixels with
 * hand-worked numbers, a plain reference calculation or a second drawing that must match. A
 * painter writes straight into the surface it was built on, so a test can read the surface after
 * each call. Pens, brushes, raster modes and clips stay selected until replaced, so they are set
 * before the drawing calls that depend on them, and new surfaces are relied on to hold zeros. The
 * tests share no surfaces, and the random ones use fixed seeds so that their inputs can be
 * repeated.
 */
#include "gfx/painter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gfx/raster.h"
#include "tests/gfx/wide_pen_reference.h"

namespace lumio::gfx {
namespace {

int countValue(const Surface& s, int v) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) n += s.at(x, y) == v;
    return n;
}

int countNonZero(const Surface& s) { return s.width() * s.height() - countValue(s, 0); }

// Gathers coordinates into an ordered set, so two drawings compare equal whenever they cover the
// same pixels, whatever the drawing order, the colour or the number of times a pixel was written.
std::set<std::pair<int, int>> pixelsOf(const Surface& s) {
    std::set<std::pair<int, int>> p;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.at(x, y)) p.insert({x, y});
    return p;
}

// Row y as text: '.' for 0, '#' for anything else.
std::string rowText(const Surface& s, int y) {
    std::string t;
    for (int x = 0; x < s.width(); ++x) t += s.at(x, y) ? '#' : '.';
    return t;
}

TEST(Colours, FrameValuesFollowTheSystemPalette) {
    struct Case {
        Colour c;
        int value;
    };
    // Logical palette entries sit 10 above their index in the frame, so entry 0 is stored as 10
    // and entry 235 as 245. A DIB index is stored unshifted: 77 stays 77.
    const Case cases[] = {
        {paletteIndex(0), 10},   {paletteIndex(235), 245}, {paletteIndex(236), 10}, // past the palette: entry 0
        {paletteIndex(255), 10}, {kBlack, 0},              {kWhite, 255},
        {rgb(255, 0, 0), 249},   {rgb(1, 2, 3), 0},        {dibIndex(77), 77},
    };
    for (const Case& c : cases) EXPECT_EQ(frameValue(c.c), c.value) << std::hex << c.c;
    for (int v = 0; v < 256; ++v) EXPECT_EQ(inverted(inverted(uint8_t(v))), v);
    // Inversion must map the palette's range onto itself end for end: entry 0 is stored as 10, its
    // inverse is 245, and that is entry 235.
    EXPECT_EQ(inverted(logicalValue(0)), logicalValue(235));
}

TEST(Colours, NearestPaletteIndexTakesTheFirstOfEqualDistance) {
    // The array is zeroed, so all entries but 7 and 9 are black. The colour (190, 0, 0) is 10 away
    // from both of them in each channel and 190 away from black in red, so the tie falls to 7. For
    // black itself entry 0 is the first of many exact matches.
    std::array<PaletteEntry, kLogicalEntries> pal{};
    pal[7] = {200, 10, 10, 0};
    pal[9] = {200, 10, 10, 0};
    EXPECT_EQ(nearestPaletteIndex(pal, xrgb(190, 0, 0)), 7);
    EXPECT_EQ(nearestPaletteIndex(pal, xrgb(0, 0, 0)), 0);
}

TEST(Lines, CosmeticLinesExcludeTheEndPointAndMatchLineDDA) {
    struct Case {
        int x0, y0, x1, y1;
    };
    const Case cases[] = {{2, 2, 12, 2}, {12, 3, 2, 3}, {5, 1, 5, 14}, {1, 1, 14, 9},
                          {14, 14, 3, 1}, {7, 7, 8, 15}, {6, 6, 6, 6}};
    // A one-pixel line covers one pixel for each step along its longer axis, less the end point.
    // From (1, 1) to (14, 9) the distances are 13 and 8, so 13 pixels are expected, stored as 13
    // because the pen is palette entry 3.
    for (const Case& c : cases) {
        Surface s(16, 16);
        Painter p(s);
        p.SelectObject(CreatePen(PenStyle::Solid, 1, paletteIndex(3)));
        p.MoveToEx(c.x0, c.y0);
        p.LineTo(c.x1, c.y1);
        const int length = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(countValue(s, 13), length) << c.x0 << "," << c.y0;
        EXPECT_EQ(s.at(c.x1, c.y1), 0);
        // The last case starts and ends at (6, 6). Its only point is the excluded end point, so
        // nothing is drawn and there is no start pixel to check, though the current position must
        // still be set.
        if (length) {
            EXPECT_EQ(s.at(c.x0, c.y0), 13);
        }
        EXPECT_EQ(p.currentPosition(), (Point{c.x1, c.y1}));
        // LineDDA reports the points without drawing them. Comparing its set with the drawn pixels
        // ties both walks to the same rounding, not just to the same length.
        std::set<std::pair<int, int>> walked;
        LineDDA(c.x0, c.y0, c.x1, c.y1, [&](int x, int y) { walked.insert({x, y}); });
        EXPECT_EQ(walked, pixelsOf(s));
    }
}

TEST(Lines, PolylineDrawsEachJointOnceUnderNot) {
    Surface s(20, 20);
    Painter p(s);
    p.SelectObject(kWhitePen);
    p.SetROP2(Rop2::Not);
    // The segments give 13, 13, 13 and 12 pixels. Each leaves its end point to the next one, and
    // (2, 3), the end of the last, is drawn by none. A joint drawn by both neighbours would be
    // inverted back to 0 and lower both counts.
    const Point pts[] = {{2, 2}, {15, 2}, {15, 15}, {2, 15}, {2, 3}};
    p.Polyline(pts);
    // A closed square ring of 13 * 4 - 1 pixels, every one inverted once (0 -> 255).
    EXPECT_EQ(countValue(s, 255), 13 * 4 - 1);
    EXPECT_EQ(countNonZero(s), 13 * 4 - 1);
}

TEST(WidePens, RoundEndsCentredOnThePath) {
    Surface s(40, 40);
    Painter p(s);
    p.SelectObject(CreatePen(PenStyle::Solid, 9, paletteIndex(1)));
    p.MoveToEx(10, 20);
    p.LineTo(30, 20);
    // A width of 9 reaches 4 pixels to each side of the path, so the line from 10 to 30 covers
    // columns 6 to 34, which is 29 pixels. The substring starts at column 4, which adds two blanks
    // before the run and one after it.
    EXPECT_EQ(rowText(s, 20).substr(4, 32), ".." + std::string(29, '#') + "."); // 6..34
    EXPECT_NE(s.at(10, 16), 0);   // full width over the segment: rows 16..24
    EXPECT_EQ(s.at(10, 15), 0);
    EXPECT_EQ(s.at(10, 25), 0);
    EXPECT_EQ(s.at(6, 16), 0);    // rounded, not square, at the ends
    EXPECT_EQ(s.at(34, 24), 0);
    // Even widths are as many pixels thick as they are wide.
    Surface e(40, 40);
    Painter q(e);
    q.SelectObject(CreatePen(PenStyle::Solid, 4, paletteIndex(1)));
    q.MoveToEx(5, 20);
    q.LineTo(35, 20);
    int rows = 0;
    // Column 20 lies midway along the line, clear of the rounded ends, so the filled rows counted
    // here are the pen's thickness alone.
    for (int y = 0; y < 40; ++y) rows += e.at(20, y) != 0;
    EXPECT_EQ(rows, 4);
}

// Draws a shape in a colour and then the same shape in black, which must clear every pixel. That
// holds only if the covered pixels depend on the points and the width and never on the colour.
TEST(WidePens, EraserReplayLeavesNothing) {
    std::mt19937 rng(7);
    for (int width : {2, 3, 5, 8, 17, 40, 200}) {
        Surface s(160, 120);
        Painter p(s);
        std::vector<Point> pts;
        // Coordinates run from -30 to 189 across and from -30 to 149 down on a 160 by 120 surface,
        // so strokes can enter and leave through any side. The cast to int comes before the
        // subtraction because the generator's values are unsigned.
        for (int i = 0; i < 12; ++i) pts.push_back({int(rng() % 220) - 30, int(rng() % 180) - 30});
        // Entries 0 to 235 are stored as 10 to 245, so no random colour can be mistaken for the 0
        // that the black pen leaves.
        p.SelectObject(CreatePen(PenStyle::Solid, width, paletteIndex(int(rng() % 236))));
        p.Polyline(pts);
        const Point bez[] = {pts[0], pts[3], pts[5], pts[7]};
        p.PolyBezier(bez);
        ASSERT_GT(countNonZero(s), 0);
        p.SelectObject(CreatePen(PenStyle::Solid, width, kBlack));
        p.Polyline(pts);
        p.PolyBezier(bez);
        EXPECT_EQ(countNonZero(s), 0) << "width " << width;
    }
}

// Polylines and outlines as a curve's short steps and longer ones make them,
// copied and inverted through a clip rectangle: exactly the pixels of the
// plain formula's pieces (for width 1, the cosmetic segments' pixels, under
// R2_NOT those an odd number of segments visit), and nothing else changes.
TEST(WidePens, StrokesCoverThePlainFormulasPixels) {
    std::mt19937 rng(41);
    constexpr int kW = 160, kH = 120;
    const Rect frame{0, 0, kW, kH};
    for (int n = 0; n < 600; ++n) {
        const int width = 1 + int(rng() % 60);
        // The step bounds how far each point moves from the one before it: 4 and 12 imitate the
        // short pieces of a flattened curve, and 90 gives long ones. With a step of 4 the offset
        // lies between -4 and 4 on each axis.
        const int step = n % 3 == 0 ? 4 : n % 3 == 1 ? 12 : 90;
        std::vector<Point> pts{{int(rng() % 220) - 30, int(rng() % 180) - 30}};
        const int count = 3 + int(rng() % 60);
        for (int i = 1; i < count; ++i)
            pts.push_back({pts.back().x + int(rng() % unsigned(2 * step + 1)) - step,
                           pts.back().y + int(rng() % unsigned(2 * step + 1)) - step});
        // Closed cases are n = 3, 7, 11 and so on. These are all odd, so outlines run under Not,
        // while open polylines run both ways: n = 1 is inverted and n = 2 is copied.
        const bool closed = n % 4 == 3, inverted = n % 2 == 1;
        Rect clip = frame;
        // Four cases in five get a clip, which may stick out of the frame or, when a random extent
        // is 0, be empty. An empty clip must leave the surface unchanged.
        if (n % 5 != 0) {
            const int l = int(rng() % 120) - 10, t = int(rng() % 90) - 10;
            clip = {l, t, l + int(rng() % 100), t + int(rng() % 80)};
        }
        // The pixels to change, by the plain formula, piece by piece.
        std::map<std::pair<int, int>, int> visits;
        // A closed shape has one segment more than an open one. The modulo below joins the last
        // point back to the first for it.
        const size_t segments = closed ? pts.size() : pts.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
            const Point a = pts[i], b = pts[(i + 1) % pts.size()];
            // Thin lines count every visit, because each segment inverts its own pixels. Wide
            // strokes store 1 instead of adding, because overlapping pieces of one stroke flip a
            // pixel once.
            if (width == 1) {
                walkLine(a.x, a.y, b.x, b.y, [&](int x, int y) { ++visits[{x, y}]; });
                continue;
            }
            for (const auto& sp : plainWidePenSpans(a, b, width, frame))
                for (int x = sp.x0; x < sp.x1; ++x) visits[{x, sp.y}] = 1; // one flip per stroke
        }
        // When copying, any visited pixel changes. When inverting, a pixel visited twice is back
        // at its old value and must not be expected, so only odd counts stay. Wide strokes hold a
        // count of 1 and pass either way.
        std::set<std::pair<int, int>> want;
        for (const auto& [p, k] : visits)
            if (frame.contains(p.first, p.second) && clip.contains(p.first, p.second) && (!inverted || k % 2 == 1))
                want.insert(p);
        Surface s(kW, kH);
        // Inverted cases start from a background that is neither 0 nor 255. What is compared later
        // is whether a pixel differs from this start value, so the same check serves both modes.
        s.fill(inverted ? 0x5A : 0);
        Painter p(s);
        p.IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
        p.SelectObject(CreatePen(PenStyle::Solid, width, kWhite));
        // Polygon fills as well as outlines. Without the null brush its interior would change too
        // and would not match the expected stroke.
        p.SelectObject(kNullBrush);
        if (inverted) p.SetROP2(Rop2::Not);
        if (closed)
            p.Polygon(pts);
        else
            p.Polyline(pts);
        std::set<std::pair<int, int>> changed;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (s.at(x, y) != (inverted ? 0x5A : 0)) changed.insert({x, y});
        ASSERT_EQ(changed, want) << "case " << n << ": width " << width << (closed ? ", closed" : "")
                                 << (inverted ? ", inverted" : "");
    }
}

TEST(WidePens, NotInvertsEachPixelOfOnePrimitiveOnce) {
    for (int width : {1, 2, 7, 30}) {
        Surface copy(80, 60), inv(80, 60);
        Painter pc(copy), pi(inv);
        // Both painters get the same pen and brush, and only the second one inverts. The copied
        // surface therefore serves as the coverage mask for the inverted one.
        for (Painter* p : {&pc, &pi}) {
            p->SelectObject(CreatePen(PenStyle::Solid, width, kWhite));
            p->SelectObject(kNullBrush);
        }
        pi.SetROP2(Rop2::Not);
        // Each primitive separately: a pixel one primitive covers must flip exactly once.
        const Point pts[] = {{10, 10}, {60, 12}, {20, 50}, {70, 55}, {12, 14}};
        pc.Polyline(pts);
        pi.Polyline(pts);
        EXPECT_EQ(countValue(inv, 255), countValue(copy, 255)) << "polyline width " << width;
        // On a black surface an inverted pixel can only be 0 or 255, so the two counts together
        // must make up the whole surface.
        EXPECT_EQ(countValue(inv, 0) + countValue(inv, 255), 80 * 60);
        copy.fill(0);
        inv.fill(0);
        pc.Ellipse(5, 5, 75, 58);
        pi.Ellipse(5, 5, 75, 58);
        EXPECT_EQ(pixelsOf(inv), pixelsOf(copy)) << "ellipse width " << width;
        // Inverting twice restores.
        pi.Ellipse(5, 5, 75, 58);
        EXPECT_EQ(countNonZero(inv), 0);
    }
}

TEST(Fills, RectangleWithTheNullPenLosesItsLastRowAndColumn) {
    struct Case {
        bool ellipse;
        bool nullPen;
        int area;
    };
    // The box from (3, 4) to (13, 9) is 10 by 5 with its right and bottom edges excluded. A pen
    // fills all 50 pixels, while the null pen leaves 9 by 4, which is 36, and (12, 8) stays blank.
    const Case cases[] = {{false, true, 9 * 4}, {false, false, 10 * 5}};
    for (const Case& c : cases) {
        Surface s(20, 20);
        Painter p(s);
        p.SelectObject(CreateSolidBrush(paletteIndex(5)));
        p.SelectObject(c.nullPen ? kNullPen : CreatePen(PenStyle::Solid, 1, paletteIndex(5)));
        p.Rectangle(3, 4, 13, 9);
        EXPECT_EQ(countValue(s, 15), c.area);
        EXPECT_EQ(s.at(3, 4), 15);
        EXPECT_EQ(s.at(12, 8), c.nullPen ? 0 : 15);
    }
    // A null-pen disc of (a - n, a - n, a + n, a + n) fills within the whole box, symmetrically.
    Surface s(20, 20);
    Painter p(s);
    p.SelectObject(kNullPen);
    p.SelectObject(CreateSolidBrush(paletteIndex(0)));
    p.Ellipse(4, 4, 14, 14);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(s.at(x, y), s.at(17 - x, y)) << x << "," << y;
            EXPECT_EQ(s.at(x, y), s.at(x, 17 - y)) << x << "," << y;
            if (s.at(x, y)) {
                EXPECT_TRUE(x >= 4 && x < 14 && y >= 4 && y < 14);
            }
        }
    // Columns 4 and 13 are the first and last of the box. Both must be reached: the null pen does
    // not cost this disc a column as it does a rectangle.
    EXPECT_NE(s.at(4, 8), 0);
    EXPECT_NE(s.at(13, 9), 0);
}

TEST(Fills, TheSmallestNullPenBoxesFillAsGdiDoes) {
    // Measured under Wine: an empty or one-pixel-wide box fills nothing; an
    // ellipse 2 pixels wide or high fills the null pen's rectangle.
    struct Case {
        bool ellipse;
        Rect box;
        std::vector<std::string> rows; // rows 0..3 of an 8 x 4 surface
    };
    // The rectangle 2 by 2 shrinks to the single pixel (2, 1). The ellipse 4 wide and 2 high
    // becomes a bar of 3 by 1, as a rectangle of that size would, but at 3 by 3 the round shape
    // appears and uses the full box.
    const Case cases[] = {
        {false, {2, 1, 2, 1}, {"........", "........", "........", "........"}},
        {false, {2, 1, 3, 2}, {"........", "........", "........", "........"}},
        {false, {2, 1, 4, 3}, {"........", "..#.....", "........", "........"}},
        {true, {2, 1, 2, 1}, {"........", "........", "........", "........"}},
        {true, {2, 1, 3, 2}, {"........", "........", "........", "........"}},
        {true, {2, 1, 3, 4}, {"........", "........", "........", "........"}},
        {true, {2, 1, 4, 3}, {"........", "..#.....", "........", "........"}},
        {true, {2, 0, 6, 2}, {"..###...", "........", "........", "........"}},
        {true, {1, 0, 3, 4}, {".#......", ".#......", ".#......", "........"}},
        {true, {2, 0, 5, 3}, {"...#....", "..###...", "...#....", "........"}}, // 3 x 3: a real disc
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box.left) + "," + std::to_string(c.box.top) + "," + std::to_string(c.box.right) +
                     "," + std::to_string(c.box.bottom) + (c.ellipse ? " ellipse" : " rectangle"));
        Surface s(8, 4);
        Painter p(s);
        p.SelectObject(kNullPen);
        p.SelectObject(CreateSolidBrush(paletteIndex(3)));
        if (c.ellipse)
            p.Ellipse(c.box.left, c.box.top, c.box.right, c.box.bottom);
        else
            p.Rectangle(c.box.left, c.box.top, c.box.right, c.box.bottom);
        for (int y = 0; y < 4; ++y) EXPECT_EQ(rowText(s, y), c.rows[size_t(y)]) << "row " << y;
    }
}

TEST(Fills, PolygonAlternateLeavesTheHoleOfAStar) {
    // The points are joined in an order that makes the edges cross, so the outline runs twice
    // round the middle. Two is even, which leaves (20, 20) empty in Alternate mode, but not zero,
    // which fills it in Winding mode. The tip at (20, 8) is enclosed once and is filled in both.
    const Point star[] = {{20, 2}, {31, 37}, {2, 15}, {38, 15}, {9, 37}};
    for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
        Surface s(40, 40);
        Painter p(s);
        p.SelectObject(kNullPen);
        p.SelectObject(CreateSolidBrush(paletteIndex(2)));
        p.SetPolyFillMode(mode);
        p.Polygon(star);
        EXPECT_EQ(s.at(20, 20) != 0, mode == FillMode::Winding);
        EXPECT_NE(s.at(20, 8), 0); // a point of the star
    }
    // A square polygon with the null pen covers the half-open square.
    Surface s(20, 20);
    Painter p(s);
    p.SelectObject(kNullPen);
    p.SelectObject(CreateSolidBrush(paletteIndex(2)));
    const Point sq[] = {{2, 3}, {12, 3}, {12, 8}, {2, 8}};
    p.Polygon(sq);
    // Columns 2 to 11 and rows 3 to 7 are filled. Unlike Rectangle, Polygon with the null pen
    // loses no further row or column.
    EXPECT_EQ(countValue(s, 12), 10 * 5);
    EXPECT_EQ(s.at(11, 7), 12);
    EXPECT_EQ(s.at(12, 7), 0);
}

TEST(Clip, PatBltInvertsExactlyTheIntersection) {
    Surface s(64, 48);
    Painter p(s);
    const Region ellipse = Region::ellipse({4, 4, 60, 44});
    const Point tri[] = {{0, 0}, {64, 0}, {0, 48}, {30, 48}, {5, 10}};
    const Region poly = Region::polygon(tri, FillMode::Winding);
    const Region both = ellipse.intersect(poly);
    p.SelectClipRgn(both);
    // Narrows the region already selected instead of replacing it, so a pixel must pass all three
    // shapes to be inverted.
    p.IntersectClipRect(0, 0, 50, 40);
    p.PatBlt(0, 0, 64, 48, Rop::DstInvert);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool in = ellipse.contains(x, y) && poly.contains(x, y) && x < 50 && y < 40;
            ASSERT_EQ(s.at(x, y), in ? 255 : 0) << x << "," << y;
        }
    p.SelectClipRgn(nullptr);
    p.PatBlt(0, 0, 64, 48, Rop::DstInvert);
    p.PatBlt(0, 0, 64, 48, Rop::Blackness);
    EXPECT_EQ(countNonZero(s), 0);
    // Pixels outside the clip read as invalid.
    p.IntersectClipRect(10, 10, 20, 20);
    // The clip's right and bottom edges are excluded: column 20 is already outside and reads -1,
    // while (19, 19) is the last pixel inside and reads the 0 stored there.
    EXPECT_EQ(p.GetPixel(20, 15), -1);
    EXPECT_EQ(p.GetPixel(19, 19), 0);
}

// Values run from 1 to 251, so no pattern pixel looks like a blank one. Neighbours differ by 7
// across and 13 down before the wrap, so a copy that is off by one pixel shows up.
Surface pattern(int w, int h) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.set(x, y, uint8_t((x * 7 + y * 13) % 251 + 1));
    return s;
}

TEST(Blits, BitBltWithinTheFrameIsOverlapSafe) {
    struct Case {
        int dx, dy;
    };
    // The shifts cover both directions on each axis, together and alone. Source and destination
    // share one surface, so a copy in the wrong order would read pixels it had already
    // overwritten.
    const Case cases[] = {{3, 2}, {-3, -2}, {4, -1}, {-2, 5}, {0, 1}, {1, 0}};
    for (const Case& c : cases) {
        Surface s = pattern(24, 20);
        const Surface before = s;
        Painter p(s);
        p.BitBlt(4 + c.dx, 4 + c.dy, 12, 10, s, 4, 4);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x) {
                // For the shift (3, 2) the block lands on columns 7 to 18 and rows 6 to 15.
                // Everything else must keep its old value, including the part of the source that
                // was not covered.
                const bool moved = x >= 4 + c.dx && x < 16 + c.dx && y >= 4 + c.dy && y < 14 + c.dy;
                const uint8_t want = moved ? before.at(x - c.dx, y - c.dy) : before.at(x, y);
                ASSERT_EQ(s.at(x, y), want) << c.dx << "," << c.dy << " at " << x << "," << y;
            }
    }
}

TEST(Blits, NegativeExtentsMirrorIntoTheTileThatEndsAtTheOrigin) {
    // A tile copied with x-origin x + tw - 1 and width -tw lands on x .. x + tw - 1.
    const int tw = 5, th = 4;
    Surface s = pattern(20, 12);
    const Surface before = s;
    Painter p(s);
    // The origin is (14, 7) and the extents are -5 and -4, so the tile covers columns 10 to 14 and
    // rows 4 to 7. Column 10 takes source column 4, and column 14 takes source column 0.
    p.StretchBlt(10 + tw - 1, 4 + th - 1, -tw, -th, s, 0, 0, tw, th);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool in = x >= 10 && x < 10 + tw && y >= 4 && y < 4 + th;
            const uint8_t want = in ? before.at(tw - 1 - (x - 10), th - 1 - (y - 4)) : before.at(x, y);
            ASSERT_EQ(s.at(x, y), want) << x << "," << y;
        }
    // Mirroring onto itself reads the original pixels.
    Surface m = pattern(8, 1);
    const Surface orig = m;
    Painter pm(m);
    // Columns 0 to 7 are reversed in place. A plain left-to-right copy would have overwritten the
    // left half before the right half needed to read it.
    pm.StretchBlt(7, 0, -8, 1, m, 0, 0, 8, 1);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(m.at(x, 0), orig.at(7 - x, 0));
}

TEST(Blits, SourcePixelsOutsideTheSourceLeaveTheDestination) {
    for (bool stretch : {false, true}) {
        Surface src = pattern(6, 4), dst(10, 4);
        dst.fill(200);
        Painter p(dst);
        // Source columns -3..2 (unscaled) or -3..2 onto 12 pixels: only columns 0..2 exist.
        p.StretchBlt(0, 0, stretch ? 12 : 6, 1, src, -3, 0, 6, 1);
        const int scale = stretch ? 2 : 1;
        for (int x = 0; x < 10; ++x) {
            // Unscaled, column 3 is the first with a real source, column 0. Doubled, it is column
            // 6, and the surface ends at column 9, which takes source column 1. Where the source
            // does not exist the fill value 200 must survive.
            const int sx = x / scale - 3;
            EXPECT_EQ(dst.at(x, 0), sx >= 0 && sx < 3 ? src.at(sx, 0) : 200) << stretch << " " << x;
        }
        EXPECT_EQ(dst.at(0, 1), 200);
    }
}

TEST(Blits, StretchAxisSamplesLikeGdi) {
    struct Case {
        int srcCount, dstCount;
        std::vector<int> sources;
    };
    // Measured with StretchBlt under Wine (COLORONCOLOR).
    const Case cases[] = {{4, 8, {0, 0, 1, 1, 2, 2, 3, 3}}, {3, 7, {0, 0, 1, 1, 1, 2, 2}}, {4, 5, {0, 1, 1, 2, 3}},
                          {7, 3, {1, 4, 6}},                {11, 5, {1, 3, 6, 8, 10}},   {6, 1, {4}}};
    for (const Case& c : cases) {
        const StretchAxis a = stretchAxis(0, c.dstCount, 0, c.srcCount);
        // The mirrored axis starts at the last pixel and runs backwards over the same span, so its
        // lowest position is still 0. Each source must appear at the opposite place: for 3 onto 7,
        // position 4 takes source 1, as position 2 does unmirrored.
        const StretchAxis m = stretchAxis(c.dstCount - 1, -c.dstCount, 0, c.srcCount);
        EXPECT_EQ(m.dst0, 0);
        for (int i = 0; i < c.dstCount; ++i) {
            EXPECT_EQ(a.source(i), c.sources[size_t(i)]) << c.srcCount << "->" << c.dstCount << " at " << i;
            // With a single destination pixel only the start of the mirrored axis is checked, not
            // its sample.
            if (c.dstCount > 1) {
                EXPECT_EQ(m.source(c.dstCount - 1 - i), c.sources[size_t(i)]);
            }
        }
    }
}

TEST(Blits, TranslatedStretchIntoAnotherSurface) {
    Surface src = pattern(6, 6), dst(3, 3);
    std::array<uint8_t, 256> grey{};
    for (int v = 0; v < 256; ++v) grey[size_t(v)] = uint8_t(255 - v);
    Painter p(dst);
    p.StretchBlt(0, 0, 3, 3, src, 0, 0, 6, 6, Rop::SrcCopy, &grey);
    // Halving 6 pixels to 3 samples source columns 1 and 5 for the first and last. The pattern
    // holds 21 at (1, 1), so the table turns it into 234.
    EXPECT_EQ(dst.at(0, 0), 255 - src.at(1, 1));
    EXPECT_EQ(dst.at(2, 2), 255 - src.at(5, 5));
}

TEST(Dibs, BottomUpRowsLandUprightThroughTheIndexTable) {
    // 3 x 2 pixels, stride 4; memory row 0 is the bottom row.
    const uint8_t bits[] = {1, 2, 3, 0, /* top: */ 4, 5, 6, 0};
    // A DIB byte selects an entry here, and that entry is a logical palette index. Byte 4 gives
    // 103, which is stored as 113 after the shift of 10.
    std::array<uint16_t, 7> indices{0, 100, 101, 102, 103, 104, 105};
    DibInfo info{3, 2, indices};
    Surface s(8, 4);
    Painter p(s);
    EXPECT_EQ(p.SetDIBitsToDevice(1, 1, 3, 2, 0, 0, 0, 2, bits, info), 2);
    EXPECT_EQ(rowText(s, 0), "........");
    EXPECT_EQ(s.at(1, 1), 10 + 103);
    EXPECT_EQ(s.at(3, 1), 10 + 105);
    EXPECT_EQ(s.at(1, 2), 10 + 100);
    // Negative destination width: mirrored into the columns that end at xDest.
    s.fill(0);
    // The three columns are 3 to 5. Source column 0 lands on column 5 and source column 2 on
    // column 3, so column 2 must stay blank.
    EXPECT_EQ(p.StretchDIBits(5, 0, -3, 2, 0, 0, 3, 2, bits, info), 2);
    EXPECT_EQ(s.at(5, 0), 10 + 103);
    EXPECT_EQ(s.at(3, 0), 10 + 105);
    EXPECT_EQ(s.at(2, 0), 0);
    // A partial source counted from the bottom: ySrc = height - srcH is the top srcH rows.
    s.fill(0);
    p.StretchDIBits(0, 0, 3, 1, 0, 2 - 1, 3, 1, bits, info);
    EXPECT_EQ(s.at(0, 0), 10 + 103);
    // Table indices past the palette wrap round.
    const std::array<uint16_t, 3> wrap{236, 240, 255};
    const uint8_t w3[] = {0, 1, 2, 0};
    s.fill(0);
    p.SetDIBitsToDevice(0, 0, 3, 1, 0, 0, 0, 1, w3, DibInfo{3, 1, wrap});
    EXPECT_EQ(s.at(0, 0), 10 + 0);
    EXPECT_EQ(s.at(1, 0), 10 + 4);
    EXPECT_EQ(s.at(2, 0), 10 + 19);
    // Top-down DIBs and values past the table (entry 0).
    const uint8_t td[] = {9, 1, 0, 0};
    // The negative height marks the rows as stored from the top down. Byte 9 is past the seven
    // table entries and uses entry 0, which is stored as 10.
    DibInfo tdInfo{2, -1, indices};
    s.fill(0);
    p.SetDIBitsToDevice(0, 0, 2, 1, 0, 0, 0, 1, td, tdInfo);
    EXPECT_EQ(s.at(0, 0), 10);
    EXPECT_EQ(s.at(1, 0), 110);
}

TEST(Regions, CombineAndRectangleNormalisation) {
    const Region a = Region::rect(0, 0, 10, 10), b = Region::rect(5, 5, 15, 15);
    EXPECT_EQ(a.intersect(b), Region::rect(5, 5, 10, 10));
    // Each square has 100 pixels and they share 25. The union is therefore 175, the exclusive part
    // 150, and the first without the second 75.
    EXPECT_EQ(a.combine(b, RegionOp::Or).area(), 175);
    EXPECT_EQ(a.combine(b, RegionOp::Xor).area(), 150);
    EXPECT_EQ(a.combine(b, RegionOp::Diff).area(), 75);
    // The 75 pixels left are a left half of 5 by 10 and an upper right block of 5 by 5. Removing
    // exactly those must leave nothing.
    EXPECT_TRUE(a.combine(b, RegionOp::Diff).combine(Region::rect(0, 0, 5, 10), RegionOp::Diff)
                    .combine(Region::rect(5, 0, 10, 5), RegionOp::Diff)
                    .empty());
    EXPECT_TRUE(Region::rect(3, 3, 1, 1) == Region::rect(1, 1, 3, 3));
    Region e = Region::ellipse({0, 0, 9, 5});
    EXPECT_TRUE(e.contains(4, 2));
    EXPECT_FALSE(e.contains(0, 0));
    e.offset(10, 10);
    EXPECT_TRUE(e.contains(14, 12));
}

TEST(Regions, PolygonsAndEllipsesCoverTheSamePixelsWhereverTheyLie) {
    // An edge through lattice points meets them exactly, near the origin as far
    // from it: (22, -22) lies on the right edge (0, 0)-(49, -49), so it is out.
    const Point wedge[] = {{0, 0}, {-6, -4}, {49, -49}};
    EXPECT_FALSE(Region::polygon(wedge, FillMode::Winding).contains(22, -22));
    // In row -22 the wedge's left edge is at x = 16 and its right edge at x = 22, so 21 is the
    // last column inside.
    EXPECT_TRUE(Region::polygon(wedge, FillMode::Winding).contains(21, -22));
    std::mt19937 g(7);
    // The standard does not fix how this distribution turns generator output into numbers, so the
    // trials may differ between standard libraries in spite of the fixed seed.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    for (int trial = 0; trial < 20000; ++trial) {
        const Point at[] = {{0, 0}, {pick(-60, 60), pick(-60, 60)}, {pick(-60, 60), pick(-60, 60)}};
        const int dx = pick(-3000, 3000), dy = pick(-3000, 3000), side = pick(5, 125);
        const Point moved[] = {{dx, dy}, {at[1].x + dx, at[1].y + dy}, {at[2].x + dx, at[2].y + dy}};
        for (const FillMode mode : {FillMode::Winding, FillMode::Alternate}) {
            // The shape is built near the origin and then shifted, and compared with one built
            // directly at the far position. Edge rounding that depended on the size of the
            // coordinates would make the two differ.
            Region r = Region::polygon(at, mode);
            r.offset(dx, dy);
            ASSERT_TRUE(r == Region::polygon(moved, mode)) << trial;
        }
        Region e = Region::ellipse({at[1].x - side, at[1].y - side, at[1].x + side, at[1].y + side});
        e.offset(dx, dy);
        ASSERT_TRUE(e == Region::ellipse({moved[1].x - side, moved[1].y - side, moved[1].x + side, moved[1].y + side}))
            << trial;
    }
}

} // namespace
} // namespace lumio::gfx

namespace lumio::gfx {
namespace {

// Saturated coordinates (a float-to-int conversion out of range gives INT32_MIN)
// draw what lies on the surface, quickly, without overflow.
TEST(Robustness, ExtremeCoordinatesDrawOnlyWhatIsOnTheSurface) {
    // The distance between these two does not fit in an int, and the smaller one cannot be negated
    // in an int either, which matters for the negative extents below.
    const int big = INT32_MAX, small = INT32_MIN;
    Surface s(64, 48);
    Painter p(s);
    for (int width : {1, 9}) {
        p.SelectObject(CreatePen(PenStyle::Solid, width, paletteIndex(4)));
        p.SelectObject(CreateSolidBrush(paletteIndex(5)));
        p.MoveToEx(small, small);
        p.LineTo(big, big);
        const Point pts[] = {{small, 10}, {big, 20}, {30, small}, {30, big}};
        p.Polyline(pts);
        p.Polygon(pts);
        const Point bez[] = {{small, 0}, {big, 5}, {0, small}, {10, big}};
        p.PolyBezier(bez);
        p.Rectangle(small, small, big, big);
        p.Ellipse(small, small, big, big);
        p.PatBlt(big, big, big, big, Rop::DstInvert);
        p.PatBlt(small, small, big, big, Rop::DstInvert);
        p.BitBlt(small, small, big, big, s, small, small);
        p.StretchBlt(big, big, small, small, s, small, small, big, big);
        p.StretchBlt(0, 0, 64, 48, s, small, small, big, big);
        p.IntersectClipRect(small, small, big, big);
        // Drops the clip set just before, so the second pen width starts unclipped.
        p.SelectClipRgn(nullptr);
    }
    // No pixel is checked. Passing means that all the calls above returned.
    SUCCEED();
}

// A line far outside the surface is walked only where it crosses it: the
// same pixels as the full walk, limited to the surface.
TEST(Robustness, ClippedLinesKeepTheirPixels) {
    std::mt19937 rng(3);
    for (int n = 0; n < 300; ++n) {
        const int x0 = int(rng() % 400) - 200, y0 = int(rng() % 300) - 150;
        const int x1 = int(rng() % 400) - 200, y1 = int(rng() % 300) - 150;
        Surface s(40, 30);
        Painter p(s);
        p.SelectObject(kWhitePen);
        p.MoveToEx(x0, y0);
        p.LineTo(x1, y1);
        std::set<std::pair<int, int>> want;
        // The reference walks the whole line from its true start and only then drops the points
        // off the surface. A line that is cut first and restarted at the border with fresh
        // rounding could differ from it by a pixel.
        LineDDA(x0, y0, x1, y1, [&](int x, int y) {
            if (s.contains(x, y)) want.insert({x, y});
        });
        ASSERT_EQ(pixelsOf(s), want) << x0 << "," << y0 << " " << x1 << "," << y1;
    }
}

} // namespace
} // namespace lumio::gfx

namespace lumio::gfx {
namespace {

TEST(Curves, PolyBezierStartsAtItsFirstPointAndStaysInItsBox) {
    struct Case {
        std::array<Point, 4> p;
    };
    const Case cases[] = {{{{{0, 5}, {3, 5}, {6, 5}, {9, 5}}}}, {{{{2, 2}, {30, 2}, {2, 30}, {30, 30}}}},
                          {{{{5, 25}, {5, 2}, {28, 2}, {28, 25}}}}};
    for (const Case& c : cases) {
        Surface s(32, 32);
        Painter p(s);
        p.SelectObject(kWhitePen);
        ASSERT_TRUE(p.PolyBezier(c.p));
        EXPECT_EQ(s.at(c.p[0].x, c.p[0].y), 255);
        EXPECT_EQ(s.at(c.p[3].x, c.p[3].y), 0); // the end point is excluded, as for lines
        // Within the box of the control points (a curve never leaves their hull).
        int l = 99, t = 99, r = -1, bt = -1;
        for (const Point& q : c.p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            r = std::max(r, q.x);
            bt = std::max(bt, q.y);
        }
        for (auto [x, y] : pixelsOf(s)) EXPECT_TRUE(x >= l && x <= r && y >= t && y <= bt) << x << "," << y;
        // In these cases the end points are as far apart across as the box is wide, and the box is
        // no taller than that. A curve without gaps needs at least one pixel per column, less the
        // excluded end: 28 for the second case.
        EXPECT_GE(int(pixelsOf(s).size()), std::max(r - l, bt - t));
    }
    // A straight curve is the straight line.
    Surface a(16, 8), b(16, 8);
    Painter pa(a), pb(b);
    pa.SelectObject(kWhitePen);
    pb.SelectObject(kWhitePen);
    const Point straight[] = {{1, 3}, {5, 3}, {9, 3}, {13, 3}};
    pa.PolyBezier(straight);
    pb.MoveToEx(1, 3);
    pb.LineTo(13, 3);
    EXPECT_EQ(pixelsOf(a), pixelsOf(b));
    // A curve takes a start point and then three points per segment, so three points in all are
    // refused.
    const Point wrongCount[] = {{1, 3}, {5, 3}, {9, 3}};
    EXPECT_FALSE(pa.PolyBezier(wrongCount));
}

TEST(Paths, LinesInAPathBecomeAClipAndAStroke) {
    Surface s(40, 40);
    Painter p(s);
    p.SelectObject(kWhitePen);
    p.BeginPath();
    p.MoveToEx(5, 5);
    p.LineTo(35, 8);
    p.LineTo(12, 33);
    p.EndPath();
    EXPECT_EQ(countNonZero(s), 0); // a path draws nothing by itself
    ASSERT_TRUE(p.SelectClipPath(RegionOp::Copy));
    p.PatBlt(0, 0, 40, 40, Rop::DstInvert);
    const Point tri[] = {{5, 5}, {35, 8}, {12, 33}};
    // The path holds only two lines. Turning it into a clip closes the figure with the edge from
    // (12, 33) back to (5, 5), which makes it the whole triangle.
    const Region want = Region::polygon(tri, FillMode::Alternate);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(s.at(x, y), want.contains(x, y) ? 255 : 0) << x << "," << y;
    // Narrowing with And keeps only the common part.
    p.BeginPath();
    p.Rectangle(0, 0, 20, 40);
    p.EndPath();
    p.SelectClipPath(RegionOp::And);
    // This pixel lay inside the triangle, so it can only have been cut off by the rectangle, which
    // ends at column 20.
    EXPECT_EQ(p.GetPixel(25, 10), -1);
    // Selecting a path as the clip uses it up, so a second call without a new path must fail.
    EXPECT_FALSE(p.SelectClipPath(RegionOp::And)); // no path left
    // The narrowed clip would otherwise cut the stroke at column 20 and spoil the comparison with
    // the line drawn directly.
    p.SelectClipRgn(nullptr);
    s.fill(0);
    p.BeginPath();
    p.MoveToEx(5, 5);
    p.LineTo(35, 8);
    p.EndPath();
    ASSERT_TRUE(p.StrokePath());
    Surface line(40, 40);
    Painter q(line);
    q.SelectObject(kWhitePen);
    q.MoveToEx(5, 5);
    q.LineTo(35, 8);
    EXPECT_EQ(pixelsOf(s), pixelsOf(line));
}

} // namespace
} // namespace lumio::gfx
