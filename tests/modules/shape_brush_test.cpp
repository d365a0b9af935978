#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "base/random.h"
#include "base/trig.h"
#include "gfx/painter.h"
#include "gfx/raster.h"
#include "gfx/surface.h"
#include "modules/vector/shape_brush.h"

namespace lumio {
namespace {

constexpr uint8_t kPaper = 255;          // what the surfaces start as, so black shows
constexpr int kInk = 7;                  // the palette index strokes are drawn in
constexpr uint8_t kInkValue = 10 + kInk; // its frame value

struct Sheet {
    gfx::Surface surface;
    gfx::Painter painter;
    Sheet(int w, int h) : surface(w, h), painter(surface) { surface.fill(kPaper); }

    // The frame as rows of '.' (paper), '#' (black), 'o' (ink) and '?' (other).
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < surface.height(); ++y) {
            std::string row;
            for (int x = 0; x < surface.width(); ++x) {
                const uint8_t v = surface.at(x, y);
                row += v == kPaper ? '.' : v == 0 ? '#' : v == kInkValue ? 'o' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<gfx::Point> inked() const {
        std::vector<gfx::Point> out;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                if (surface.at(x, y) != kPaper) out.push_back({x, y});
        return out;
    }
};

// A brush with independent levels (style 9 and up) and unturned angles, so
// the pictures below follow from the sizes alone.
ShapeBrush steadyBrush(gfx::Painter* painter, std::array<int32_t, 3> vertices, int32_t style,
                       std::array<int32_t, 3> sizes, int32_t spacing = 0, std::array<float, 3> spins = {}) {
    ShapeBrush b;
    shapeBrushInit(b, painter, vertices, style, spacing, sizes, spins);
    b.angle = {0.0f, 0.0f, 0.0f};
    return b;
}

// A brush whose every stamp is the one pixel at the stamp's position: one
// point of radius 0 on level 0, drawn as a dot of a one-pixel pen.
ShapeBrush pixelBrush(gfx::Painter* painter, int32_t spacing, std::array<float, 3> spins = {}) {
    return steadyBrush(painter, {1, 0, 0}, 12, {0, 1, 0}, spacing, spins);
}

TEST(ShapeBrush, StylesDecodeIntoFillModeDepthAndLinkedLevels) {
    struct Case {
        int style;
        uint8_t fillMode, depth;
        bool linked;
    };
    const Case cases[] = {
        {0, 0, 0, true},   {1, 1, 0, true},   {2, 2, 0, true},   {3, 0, 1, true},   {4, 1, 1, true},
        {5, 2, 1, true},   {6, 0, 2, true},   {7, 1, 2, true},   {8, 2, 2, true},   {9, 0, 0, false},
        {10, 1, 0, false}, {11, 2, 0, false}, {12, 0, 1, false}, {13, 1, 1, false}, {14, 2, 1, false},
        {15, 0, 2, false}, {16, 1, 2, false}, {17, 2, 2, false},
    };
    const std::array<float, 3> spins{0.25f, -0.5f, 2.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        seedRandom(99);
        const int32_t r1 = rand(), r2 = rand(), a0 = rand(), a1 = rand(), a2 = rand();
        seedRandom(99);
        ShapeBrush b;
        b.stepCounter = 3;
        shapeBrushInit(b, nullptr, {4, 5, 6}, c.style, 2, {20, 9, 3}, spins);
        const int32_t next = rand();
        seedRandom(99);
        for (int k = 0; k < 5; ++k) rand();
        EXPECT_EQ(next, rand()) << "five random draws";
        EXPECT_EQ(b.fillMode, c.fillMode);
        EXPECT_EQ(b.depth, c.depth);
        EXPECT_EQ(b.angle[0], static_cast<float>(a0 * 0.000030518509));
        EXPECT_EQ(b.angle[1], static_cast<float>(a1 * 0.000030518509));
        EXPECT_EQ(b.angle[2], static_cast<float>(a2 * 0.000030518509));
        EXPECT_EQ(b.spacing, 2);
        EXPECT_EQ(b.stepCounter, 3) << "init leaves the counter alone";
        EXPECT_EQ(b.size[0], 20.0f);
        EXPECT_EQ(b.spin[0], 0.25f);
        if (c.linked) {
            const auto ratio = static_cast<float>(1.0 / (r1 * 0.000030518509 * 4 + 1.5));
            const auto factor = static_cast<float>(r2 * 0.000030518509 + 0.5);
            EXPECT_EQ(b.vertices, (std::array<uint8_t, 3>{4, 4, 4}));
            EXPECT_EQ(b.size[1], ratio * 20.0f + 1.0f);
            EXPECT_EQ(b.size[2], ratio * b.size[1] + 1.0f);
            EXPECT_GT(ratio, 0.18f);
            EXPECT_LT(ratio, 0.67f);
            // Each inner spin follows the given spin of the level above.
            EXPECT_EQ(b.spin[1], factor * 0.25f);
            EXPECT_EQ(b.spin[2], factor * -0.5f);
        } else {
            EXPECT_EQ(b.vertices, (std::array<uint8_t, 3>{4, 5, 6}));
            EXPECT_EQ(b.size, (std::array<float, 3>{20.0f, 9.0f, 3.0f}));
            EXPECT_EQ(b.spin, spins);
        }
    }
}

TEST(ShapeBrush, ADeepestLevelOfTwoVerticesIsOutlinedOnly) {
    struct Case {
        int style;
        std::array<int32_t, 3> vertices;
        uint8_t fillMode;
    };
    const Case cases[] = {
        {0, {2, 7, 7}, 2},  // linked levels: all become 2
        {1, {2, 7, 7}, 2},
        {13, {5, 2, 7}, 2}, // depth 1 of independent levels is the line
        {13, {2, 5, 7}, 1}, // the line is not the deepest level
        {15, {5, 5, 2}, 2},
        {9, {3, 2, 2}, 0},
    };
    for (const Case& c : cases) {
        ShapeBrush b;
        shapeBrushInit(b, nullptr, c.vertices, c.style, 0, {5, 5, 5}, {});
        EXPECT_EQ(b.fillMode, c.fillMode) << "style " << c.style;
    }
}

TEST(ShapeBrush, VertexCountsStayWithinTenAndStyleIsAByte) {
    ShapeBrush b;
    shapeBrushInit(b, nullptr, {99, -4, 10}, 9 + 256, 0, {5, 5, 5}, {});
    EXPECT_EQ(b.vertices, (std::array<uint8_t, 3>{10, 0, 10}));
    EXPECT_EQ(b.depth, 0);
    EXPECT_EQ(b.fillMode, 0);
}

TEST(ShapeBrush, EachFillModeStampsItsOwnPicture) {
    // A square of radius 4 at (6, 6): point 0 straight below the centre,
    // then right, above and left. Truncation takes the last three a pixel
    // short (sin and cos of the single-precision quarter turns are a hair
    // below 1), so the corners are (6, 10), (9, 6), (6, 3) and (3, 6).
    struct Case {
        const char* what;
        int style;
        std::vector<std::string> picture;
    };
    const Case cases[] = {
        {"filled with a black outline", 9,
         {"............", "............", "............", "......#.....", ".....#o#....", "....#ooo#...",
          "...#ooooo#..", "....#ooo#...", "....#oo#....", ".....#o#....", "......#.....", "............"}},
        {"filled, outlined in the same colour", 10,
         {"............", "............", "............", "......o.....", ".....ooo....", "....ooooo...",
          "...ooooooo..", "....ooooo...", "....oooo....", ".....ooo....", "......o.....", "............"}},
        {"outline only", 11,
         {"............", "............", "............", "......o.....", ".....o.o....", "....o...o...",
          "...o.....o..", "....o...o...", "....o..o....", ".....o.o....", "......o.....", "............"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sheet(12, 12);
        ShapeBrush b = steadyBrush(&sheet.painter, {4, 0, 0}, c.style, {4, 0, 0});
        {
            const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
            shapeBrushStamp(b, 6, 6);
        }
        EXPECT_EQ(sheet.picture(), c.picture);
        EXPECT_EQ(sheet.painter.pen(), gfx::kBlackPen) << "the stock pen is back";
        EXPECT_EQ(sheet.painter.brush(), gfx::kWhiteBrush) << "the stock brush is back";
    }
}

TEST(ShapeBrush, TwoVerticesStampALineAndFewerADotOfTheLevelsSize) {
    {
        // The line from (4, 7) below the centre to (4, 2) above it (a pixel
        // short, as above), its end point left out.
        Sheet sheet(9, 9);
        ShapeBrush b = steadyBrush(&sheet.painter, {2, 0, 0}, 9, {3, 0, 0});
        const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
        shapeBrushStamp(b, 4, 4);
        EXPECT_EQ(sheet.picture(), (std::vector<std::string>{".........", ".........", ".........", "....o....",
                                                             "....o....", "....o....", "....o....", "....o....",
                                                             "........."}));
    }
    {
        // Depth 1: a dot of diameter 3 at each of the four points of level 0.
        Sheet sheet(13, 13);
        ShapeBrush b = steadyBrush(&sheet.painter, {4, 1, 0}, 12, {4, 3, 0});
        const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
        EXPECT_EQ(sheet.painter.pen().width, 3);
        EXPECT_EQ(sheet.painter.brush(), gfx::kWhiteBrush) << "dots leave the brush alone";
        shapeBrushStamp(b, 6, 6);
        gfx::Surface want(13, 13);
        want.fill(kPaper);
        gfx::Painter p(want);
        p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 3, gfx::paletteIndex(kInk)));
        for (const gfx::Point at : {gfx::Point{6, 10}, {9, 6}, {6, 3}, {3, 6}}) {
            p.MoveToEx(at.x, at.y);
            p.LineTo(at.x + 1, at.y + 1);
        }
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(sheet.surface.at(x, y), want.at(x, y)) << x << "," << y;
    }
}

TEST(ShapeBrush, ADeeperStampIsTheShallowerBrushStampedAtEveryOuterPoint) {
    // Depth 2, three levels of 3, 4 and 5 vertices, turned: the same pixels
    // as the depth-1 brush of the inner two levels stamped at the triangle's points.
    Sheet deep(48, 48), shallow(48, 48);
    ShapeBrush b = steadyBrush(&deep.painter, {3, 4, 5}, 17, {12, 6, 2});
    b.angle = {0.3f, 1.1f, -0.4f};
    ShapeBrush inner = steadyBrush(&shallow.painter, {4, 5, 0}, 14, {6, 2, 0});
    inner.angle = {1.1f, -0.4f, 0.0f};
    {
        const ScopedShapeBrush a(b, gfx::paletteIndex(kInk));
        shapeBrushStamp(b, 24, 24);
    }
    const ScopedShapeBrush c(inner, gfx::paletteIndex(kInk));
    const float step = 6.2831855f / 3.0f;
    float theta = 0.0f;
    for (int i = 0; i < 3; ++i) {
        double s = 0, co = 0;
        portableSinCos(double(theta + 0.3f), s, co);
        shapeBrushStamp(inner, 24 + int(s * 12.0), 24 + int(co * 12.0));
        theta += step;
    }
    EXPECT_EQ(deep.picture(), shallow.picture());
    EXPECT_GT(deep.inked().size(), 30u);
}

TEST(ShapeBrush, SelectionPutsBackWhatWasSelectedAndWithoutASurfaceDoesNothing) {
    Sheet sheet(8, 8);
    const gfx::Pen pen = gfx::CreatePen(gfx::PenStyle::Solid, 5, gfx::paletteIndex(3));
    const gfx::Brush brush = gfx::CreateSolidBrush(gfx::paletteIndex(4));
    sheet.painter.SelectObject(pen);
    sheet.painter.SelectObject(brush);
    ShapeBrush b = steadyBrush(&sheet.painter, {5, 0, 0}, 9, {3, 0, 0});
    shapeBrushSelect(b, gfx::paletteIndex(kInk));
    EXPECT_EQ(sheet.painter.pen(), gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::kBlack));
    EXPECT_EQ(sheet.painter.brush(), gfx::CreateSolidBrush(gfx::paletteIndex(kInk)));
    shapeBrushSelect(b, gfx::kBlack); // the eraser's pass, selected again without a release
    EXPECT_EQ(sheet.painter.brush(), gfx::CreateSolidBrush(gfx::kBlack));
    shapeBrushRelease(b);
    EXPECT_EQ(sheet.painter.pen(), pen);
    EXPECT_EQ(sheet.painter.brush(), brush);
    shapeBrushRelease(b); // a second release changes nothing
    EXPECT_EQ(sheet.painter.pen(), pen);

    ShapeBrush none = steadyBrush(nullptr, {5, 5, 5}, 8, {9, 9, 9}, 1, {1, 1, 1});
    shapeBrushSelect(none, gfx::paletteIndex(kInk));
    shapeBrushStamp(none, 3, 3);
    shapeBrushStroke(none, 0, 0, 50, 50);
    shapeBrushRelease(none);
    EXPECT_FALSE(none.selected);
}

TEST(ShapeBrush, StrokesStampEverySpacingPlusOneThPixelFromTheSecondPoint) {
    struct Case {
        const char* what;
        int32_t spacing, x1, y1, x2, y2;
        std::vector<gfx::Point> stamps;
    };
    const Case cases[] = {
        {"20 pixels with spacing 3: the 1st, 5th, 9th, 13th and 17th", 3, 25, 5, 5, 5,
         {{5, 5}, {9, 5}, {13, 5}, {17, 5}, {21, 5}}},
        {"backwards, end point left out", 0, 2, 1, 6, 1, {{3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {"spacing larger than the stroke", 50, 20, 20, 10, 10, {{10, 10}}},
        {"one step is one stamp", 0, 7, 7, 8, 8, {{8, 8}}},
        {"a negative spacing stamps only the first pixel", -1, 9, 1, 1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sheet sheet(40, 40);
        const ShapeBrush b = pixelBrush(&sheet.painter, c.spacing);
        ShapeBrush selected = b;
        shapeBrushSelect(selected, gfx::paletteIndex(kInk));
        shapeBrushStroke(selected, c.x1, c.y1, c.x2, c.y2);
        shapeBrushRelease(selected);
        std::vector<gfx::Point> want = c.stamps;
        std::sort(want.begin(), want.end(), [](auto a, auto b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
        EXPECT_EQ(sheet.inked(), want);
    }
    // The vertical rule: x1 = x2 = 30 runs from (30, 20) towards (31, 30),
    // every third pixel of LineDDA's walk stamped.
    std::vector<gfx::Point> walked;
    gfx::LineDDA(30, 20, 31, 30, [&](int x, int y) {
        if ((y - 20) % 3 == 0) walked.push_back({x, y});
    });
    ASSERT_EQ(walked.size(), 4u);
    EXPECT_EQ(walked.back().x, 31) << "the walk reaches the next column";
    Sheet sheet(40, 40);
    ShapeBrush b = pixelBrush(&sheet.painter, 2);
    const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
    shapeBrushStroke(b, 30, 30, 30, 20);
    EXPECT_EQ(sheet.inked(), walked);
}

TEST(ShapeBrush, APlainPenBrushDrawsTheLineFromTheFirstPoint) {
    Sheet stroked(32, 32), plain(32, 32);
    ShapeBrush b = steadyBrush(&stroked.painter, {1, 4, 4}, 0, {5, 4, 4}, 3, {1, 1, 1});
    {
        const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
        EXPECT_EQ(stroked.painter.pen().width, 5);
        shapeBrushStroke(b, 4, 20, 27, 8);
        shapeBrushStroke(b, 16, 3, 16, 28); // vertical: from (17, 3)
    }
    plain.painter.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 5, gfx::paletteIndex(kInk)));
    plain.painter.MoveToEx(4, 20);
    plain.painter.LineTo(27, 8);
    plain.painter.MoveToEx(17, 3);
    plain.painter.LineTo(16, 28);
    EXPECT_EQ(stroked.picture(), plain.picture());
}

// The stamps of a stroke drawn one by one: the n-th stamp (n = 0, 1, ...) at
// `where[n]`, each level turned n times by its spin / (length / spacing).
void stampByHand(ShapeBrush b, const std::vector<gfx::Point>& where, int32_t length) {
    std::array<float, 3> spin = b.spin;
    for (float& s : spin) s = s / (static_cast<float>(length) / static_cast<float>(b.spacing));
    for (const gfx::Point at : where) {
        shapeBrushStamp(b, at.x, at.y);
        for (int i = 0; i < 3; ++i) b.angle[i] += spin[i];
    }
}

TEST(ShapeBrush, StampsTurnBySpinOverLengthPerSpacingAndStrokesStartAlike) {
    // A triangle brush, turning fast, stroked from well left of the frame:
    // the stamps outside are not drawn but still turn the levels.
    Sheet stroked(64, 24), byHand(64, 24);
    ShapeBrush b = steadyBrush(&stroked.painter, {3, 0, 0}, 11, {6, 0, 0}, 4, {9.0f, 0, 0});
    b.angle[0] = 0.2f;
    std::vector<gfx::Point> where;
    for (int x = -60; x < 60; x += 5) where.push_back({x, 12});
    {
        const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
        shapeBrushStroke(b, 60, 12, -60, 12);
        const float angle = b.angle[0];
        shapeBrushStroke(b, 60, 12, -60, 12);
        EXPECT_EQ(b.angle[0], angle) << "the stroke turned a copy";
    }
    ShapeBrush hand = b;
    hand.surface = &byHand.painter;
    const ScopedShapeBrush selection(hand, gfx::paletteIndex(kInk));
    stampByHand(hand, where, 120);
    EXPECT_EQ(stroked.picture(), byHand.picture());
    // Spacing 0 turns nothing: every stamp alike.
    Sheet still(64, 24), one(64, 24);
    ShapeBrush s = steadyBrush(&still.painter, {3, 0, 0}, 11, {6, 0, 0}, 0, {9.0f, 0, 0});
    ShapeBrush single = s;
    single.surface = &one.painter;
    {
        const ScopedShapeBrush a(s, gfx::paletteIndex(kInk));
        shapeBrushStroke(s, 31, 12, 30, 12);
    }
    const ScopedShapeBrush a(single, gfx::paletteIndex(kInk));
    shapeBrushStamp(single, 30, 12);
    EXPECT_EQ(still.picture(), one.picture());
}

TEST(ShapeBrush, StrokesFromFarOutsideDrawOnlyWhatReachesTheFrameAndEndAtOnce) {
    // Three million pixels long: only the stamps near the frame are visited;
    // their places and turns are those of the whole walk.
    Sheet stroked(64, 24), byHand(64, 24);
    ShapeBrush b = steadyBrush(&stroked.painter, {3, 0, 0}, 11, {6, 0, 0}, 2, {20000.0f, 0, 0});
    const int32_t from = -3000000, to = 60;
    {
        const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
        shapeBrushStroke(b, to, 12, from, 12);
    }
    ShapeBrush hand = b;
    hand.surface = &byHand.painter;
    const float spin = 20000.0f / (static_cast<float>(to - from) / 2.0f);
    {
        const ScopedShapeBrush selection(hand, gfx::paletteIndex(kInk));
        for (int32_t x = from; x < to; x += 3) {
            if (x < -20) continue;
            hand.angle[0] = b.angle[0] + spin * static_cast<float>((x - from) / 3);
            shapeBrushStamp(hand, x, 12);
        }
    }
    EXPECT_EQ(stroked.picture(), byHand.picture());
    EXPECT_GT(stroked.inked().size(), 100u);

    // Between saturated coordinates, in every direction: these end at once
    // instead of walking 2^32 pixels.
    const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
    constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    shapeBrushStroke(b, hi, hi, lo, lo);
    shapeBrushStroke(b, lo, 12, hi, 12);
    shapeBrushStroke(b, 30, lo, 30, hi);
    shapeBrushStroke(b, hi, 5, hi, 7);
}

TEST(ShapeBrush, AStrokeStampsNothingOnceTheDisplayHasStopped) {
    // Short strokes and those from far outside alike; a plain-pen line is one primitive and is drawn.
    struct Case {
        const char* what;
        std::array<int32_t, 3> vertices;
        int32_t x2;
        bool plainPen;
    };
    const Case cases[] = {
        {"walked", {3, 0, 0}, 2, false},
        {"from far outside", {3, 0, 0}, -3000000, false},
        {"plain pen", {1, 0, 0}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<int32_t> running{1};
        Sheet unflagged(64, 24), going(64, 24), stopped(64, 24);
        auto stroke = [&](Sheet& sheet, const std::atomic<int32_t>* flag) {
            ShapeBrush b = steadyBrush(&sheet.painter, c.vertices, 11, {5, 0, 0}, 3, {1.0f, 0, 0});
            b.runFlag = flag;
            const ScopedShapeBrush selection(b, gfx::paletteIndex(kInk));
            shapeBrushStroke(b, 60, 12, c.x2, 12);
        };
        stroke(unflagged, nullptr);
        stroke(going, &running);
        running = 0;
        stroke(stopped, &running);
        EXPECT_FALSE(unflagged.inked().empty());
        EXPECT_EQ(going.picture(), unflagged.picture());
        EXPECT_EQ(stopped.inked().empty(), !c.plainPen);
    }
}

} // namespace
} // namespace lumio
