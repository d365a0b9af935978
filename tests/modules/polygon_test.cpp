/*
 * Checks the polygon module by driving it through a rig that owns a frame, a painter and a virtual
 * clock, then reading the frame and the module's live state. A test sets controls first, calls
 * begin with a seed, may then overwrite corners, velocities or the colour walk, and finally draws.
 * That order matters because start scatters the corners and resets the walk. Expected pictures are
 * built by drawing the same shape with a second painter, by listing lit columns or tiles, or from
 * stored golden frames. Fixed seeds make the scattered corners repeatable.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "framework/tiling.h"
#include "module_rig.h"
#include "modules/vector/polygon.h"

namespace lumio {
namespace {

using namespace polygon_slot;

// The state reference is live, so a test can both read what a call left behind and set up what the
// next call starts from.
struct Polygon : ModuleRig {
    explicit Polygon(int w = 96, int h = 72) : ModuleRig(kKindPolygon, w, h) {}
    PolygonState& s() { return state<PolygonState>(); }
    // Puts the corners where a test wants them, after start scattered them.
    void place(const std::vector<IntPoint>& corners) {
        // Corners past the end of the list keep their scattered places, and the vertex count is
        // not touched: placing one corner of a triangle leaves the other two random.
        for (size_t k = 0; k < corners.size(); ++k) s().corners[k] = corners[k];
    }
};

using PolygonTest = ModuleTest;

// Order is kept, since the edges of the reference polygon follow it.
std::vector<gfx::Point> asPoints(const std::vector<IntPoint>& corners) {
    std::vector<gfx::Point> out;
    for (IntPoint p : corners) out.push_back({p.x, p.y});
    return out;
}

// The outline index is 236 minus the fill index, with 236 itself wrapping to 0. Fill 2 gives 234,
// fill 235 gives 1, and fill 0 gives 236 and so entry 0. Frame values lie 10 above the palette
// index, hence the "10 +" in the table.
TEST_F(PolygonTest, OnePolygonFilledInTheWalkingIndexOutlinedOppositeOnlyWhenAsked) {
    struct Case {
        const char* what;
        int vertices, outline;
        // The call adds the step first and fills with the result, so 1 with step 1 fills in 2, and
        // 1 with step -1 fills in 0.
        int32_t colourBefore, stepBefore; // the walk just before the call
        std::vector<IntPoint> corners;
        int fill;                         // the index filled (-1: no fill at all)
        int pen;                          // the outline's frame value (-1: none)
    };
    const Case cases[] = {
        {"triangle without outline", 3, 0, 1, 1, {{10, 5}, {80, 20}, {30, 60}}, 2, -1},
        {"outlined quadrilateral", 4, 1, 1, 1, {{5, 5}, {90, 8}, {70, 66}, {12, 50}}, 2, 10 + 234},
        {"index 236 of a fill 0 draws entry 0", 3, 1, 1, -1, {{50, 10}, {95, 71}, {0, 40}}, 0, 10},
        {"the top end", 3, 1, 234, 1, {{50, 10}, {95, 71}, {0, 40}}, 235, 10 + 1},
        // Two corners fill nothing, so the outline is drawn whatever "Outline" says.
        {"two corners outlined anyway", 2, 0, 1, 1, {{3, 70}, {92, 4}}, -1, 10 + 234},
        {"a self-crossing pentagon fills by the alternate rule", 5, 0, 1, 1,
         {{48, 2}, {75, 70}, {5, 25}, {91, 25}, {20, 70}}, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Polygon p;
        // Symmetry 1 leaves a single unrotated polygon, which one reference call can reproduce.
        p.set(kVertices, c.vertices).set(kOutline, c.outline).set(kSymmetry, 1).begin(5);
        p.place(c.corners);
        p.s().colour = c.colourBefore;
        p.s().colourStep = c.stepBefore;
        // An unusual pen, wide and in an index no case uses, so that a module leaving its own pen
        // selected would be noticed.
        const gfx::Pen penBefore = gfx::CreatePen(gfx::PenStyle::Solid, 7, gfx::paletteIndex(99));
        p.painter.SelectObject(penBefore);
        ASSERT_EQ(p.draw(), 0);

        // The reference goes through the same painter code as the module, so the comparison can
        // demand equal pixels, edges included.
        gfx::Surface want(96, 72);
        gfx::Painter by(want);
        by.SelectObject(c.pen < 0 ? gfx::kNullPen : gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::dibIndex(c.pen)));
        by.SelectObject(gfx::CreateSolidBrush(gfx::paletteIndex(c.fill < 0 ? 0 : c.fill)));
        const std::vector<gfx::Point> corners = asPoints(c.corners);
        by.Polygon(corners);
        EXPECT_EQ(p.pixels(), ModuleRig::pixelsOf(want));
        // Two empty frames would also compare equal; these counts prove that the expected part was
        // really drawn.
        if (c.fill >= 0) {
            EXPECT_GT(p.countValue(static_cast<uint8_t>(10 + c.fill)), 0) << "filled";
        } else {
            EXPECT_EQ(p.lit(), p.countValue(static_cast<uint8_t>(c.pen))) << "the outline alone";
        }
        EXPECT_EQ(p.painter.pen(), penBefore) << "the pen in use before is selected back";
        EXPECT_EQ(p.painter.brush(), gfx::kWhiteBrush);
    }
}

// One full turn takes 470 calls: 234 up from 2 to 235, 235 down from 234 to 0, then 1 before 2
// comes round again.
TEST_F(PolygonTest, FillIndexRunsUpAndDownWithTheOutlineOpposite) {
    Polygon p(16, 12);
    p.set(kOutline, 1).set(kSymmetry, 1).begin(7);
    EXPECT_EQ(p.s().colour, 1);
    EXPECT_EQ(p.s().colourStep, 1);
    std::vector<int32_t> walk;
    for (int k = 0; k < 472; ++k) {
        ASSERT_EQ(p.draw(), 0);
        walk.push_back(p.s().colour);
    }
    // 2 .. 235, 234 .. 0, 1, 2: each end once a turn.
    for (int k = 0; k < 234; ++k) EXPECT_EQ(walk[size_t(k)], k + 2);
    // At k = 234 this gives 234 and at k = 468 it gives 0, so neither end is drawn twice in a row.
    for (int k = 234; k < 469; ++k) EXPECT_EQ(walk[size_t(k)], 468 - k);
    EXPECT_EQ(walk[469], 1);
    EXPECT_EQ(walk[470], 2);
}

// Each axis is handled by itself: the target is position plus speed times direction. If it lies
// outside the frame the coordinate stays put and only the direction flips, otherwise the
// coordinate moves. From {10, 3} at speed 4, x goes to 6, while y would be -1 and so stays 3 and
// turns downward.
TEST_F(PolygonTest, CornersMoveAfterDrawingAndTurnWhereTheyWouldPassTheEdge) {
    struct Case {
        const char* what;
        int32_t speed;
        IntPoint corner, velocity;
        IntPoint movedTo, turnedTo;
    };
    // A 96 x 72 frame: 0 and 96 (x), 0 and 72 (y) are still in.
    const Case cases[] = {
        {"free", 4, {40, 30}, {1, -1}, {44, 26}, {1, -1}},
        {"on the right edge", 4, {96, 30}, {1, 1}, {96, 34}, {-1, 1}},
        {"onto the right edge", 4, {92, 30}, {1, 1}, {96, 34}, {1, 1}},
        {"one past would be out", 4, {93, 72}, {1, 1}, {93, 72}, {-1, -1}},
        {"onto the top edge", 4, {10, 4}, {-1, -1}, {6, 0}, {-1, -1}},
        {"below the top edge", 4, {10, 3}, {-1, -1}, {6, 3}, {-1, 1}},
        {"a long step", 100, {50, 50}, {1, -1}, {50, 50}, {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Polygon p;
        p.set(kSpeed, c.speed).set(kSymmetry, 1).begin(9);
        // Only corner 0 is under test; the others stay where start scattered them and move along
        // unchecked.
        p.place({c.corner});
        p.s().velocities[0] = c.velocity;
        ASSERT_EQ(p.draw(), 0);
        EXPECT_EQ(p.s().corners[0], c.movedTo);
        EXPECT_EQ(p.s().velocities[0], c.turnedTo);
    }
}

// The limit of 100 is applied when start reads the speed. A source that moves during the display
// writes its value into the state at later calls without that limit.
TEST_F(PolygonTest, SpeedAbove100ActsAs100FromStartButAMovingSpeedIsNotHeld) {
    struct Case {
        const char* what;
        int32_t source, value, lo, hi;
        // -1 means the speed right after start is not checked for this case.
        int32_t atStart;
        bool movesPast100;
    };
    const Case cases[] = {
        {"set to 320", kSourceSet, 320, 1, 320, 100, false},
        {"set to 60", kSourceSet, 60, 1, 320, 60, false},
        {"random over 150..320", kSourceRandom, 4, 150, 320, 100, false},
        {"oscillating over 200..320", kSourceOscFast, 4, 200, 320, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Polygon p;
        p.set(kSpeed, c.value).source(kSpeed, c.source);
        // The range is written straight into the control and must be there before begin, which
        // takes the starting speed from it.
        p.module->control(kSpeed).rangeLo = c.lo;
        p.module->control(kSpeed).rangeHi = c.hi;
        p.begin(11);
        if (c.atStart >= 0) {
            EXPECT_EQ(p.s().speed, c.atStart);
        }
        // The oscillating range begins at 200, so wherever the oscillation stands after these
        // calls the speed is above 100.
        p.run(5);
        EXPECT_EQ(p.s().speed > 100, c.movesPast100) << p.s().speed;
    }
}

// Tile size is the frame divided by the tiling, 96 / 2 and 72 / 3, but cx and cy are the centre of
// the whole frame, not of a tile.
TEST_F(PolygonTest, CornersStartInTheTopLeftTileLastCornerFirst) {
    Polygon p;
    p.set(kVertices, 6).set(kXTiling, 2).set(kYTiling, 3).begin(13);
    const PolygonState& s = p.s();
    EXPECT_EQ(s.tileW, 48);
    EXPECT_EQ(s.tileH, 24);
    EXPECT_EQ(s.cx, 48);
    EXPECT_EQ(s.cy, 36);
    // The draws the start makes after the controls': x, y, then the two directions.
    seedRandom(13);
    // Replays the generator from the seed given to begin. The count runs down from 5 because the
    // last of the six corners is scattered first; a start that went upward would hand the same
    // numbers to other corners.
    for (int k = 5; k >= 0; --k) {
        // Declarators are evaluated from left to right, so the four calls per corner come in a
        // fixed order. The remainder keeps x within 0..47 and y within 0..23.
        const int32_t x = rand() % 48, y = rand() % 24;
        const int32_t dx = (rand() & 1) ? -1 : 1, dy = (rand() & 1) ? -1 : 1;
        EXPECT_EQ(s.corners[size_t(k)], (IntPoint{x, y})) << k;
        EXPECT_EQ(s.velocities[size_t(k)], (IntPoint{dx, dy})) << k;
    }
}

TEST_F(PolygonTest, RotatedCopiesTurnAboutTheFrameCentre) {
    // An odd frame: the centre is (97 >> 1, 73 >> 1).
    Polygon p(97, 73);
    // The vertex count and the outline are left at their defaults; the reference below counts on
    // three corners and no outline.
    p.set(kSymmetry, 4).set(kSweep, 360).set(kSpeed, 9).begin(17);
    // Copied before the draw, because the same call moves the corners once it has drawn them.
    const PolygonCorners scattered = p.s().corners;
    ASSERT_EQ(p.draw(), 0);

    // The corners as start scattered them, drawn by hand at 0, 1.57075, 3.1415 and 4.71225 radians.
    gfx::Surface want(97, 73);
    gfx::Painter by(want);
    by.SelectObject(gfx::kNullPen);
    by.SelectObject(gfx::CreateSolidBrush(gfx::paletteIndex(2)));
    for (int c = 0; c < 4; ++c) {
        std::vector<gfx::Point> copy;
        for (int k = 0; k < 3; ++k) {
            // Rotation is about the origin, so the frame centre is subtracted first and added back
            // afterwards.
            IntPoint q{scattered[size_t(k)].x - 48, scattered[size_t(k)].y - 36};
            // The full turn is 6.283, slightly short of two pi, and the angle is a float. The
            // reference must use the same figures, since the result is turned into whole pixels
            // and a closer angle could land one pixel away.
            rotatePointInt(q, static_cast<float>(c) * (6.283f / 4.0f));
            copy.push_back({q.x + 48, q.y + 36});
        }
        by.Polygon(copy);
    }
    EXPECT_EQ(p.pixels(), ModuleRig::pixelsOf(want));
}

// The only copy stands at angle 0, so the sweep has no second copy to spread. The shared seed
// makes the sweep the only difference between the two runs.
TEST_F(PolygonTest, SymmetryOneIgnoresSweep) {
    auto picture = [](int sweep) {
        Polygon p;
        p.set(kSymmetry, 1).set(kSweep, sweep).begin(19);
        p.run(6);
        return p.pixels();
    };
    EXPECT_EQ(picture(360), picture(45));
}

TEST_F(PolygonTest, ScaledCornersArePlacedAndMirroredPerColumnWithoutClipping) {
    // Three columns on a 640-pixel frame are 213 wide, and a corner at x = 640
    // scales to 213: drawn at 213 n + 213 in a plain column, at 213 n in a
    // mirrored one. Two corners make a vertical line there.
    struct Case {
        int tileType;
        std::set<int> columns;
    };
    // Column 213 already belongs to the second tile, so these lines also show that a shape
    // reaching its tile's right edge is not cut off there.
    const Case cases[] = {
        {3, {213, 426, 639}},
        {0, {213, 639}}, // column 1 mirrored lands on 213 again
        {1, {213}},      // row 0 admits only column 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tile type " + std::to_string(c.tileType));
        Polygon p(640, 24);
        p.set(kVertices, 2).set(kSymmetry, 1).set(kXTiling, 3).set(kTileType, c.tileType).begin(23);
        // Start would scatter x only within 0..212, so the far edge has to be placed by hand. The
        // draw uses it before any move.
        p.place({{640, 0}, {640, 23}});
        ASSERT_EQ(p.draw(), 0);
        std::set<int> lit;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 640; ++x)
                if (p.frame.at(x, y) != 0) lit.insert(x);
        EXPECT_EQ(lit, c.columns);
    }
}

// Types 1 and 2 are the two halves of a checkerboard: type 1 shows tiles whose column and row add
// up to an odd number, type 2 the even ones. Type 3 repeats one picture everywhere, type 4 along a
// row and type 5 down a column.
TEST_F(PolygonTest, TilesShowThePolygonWhereTheTileTypeAdmitsIt) {
    struct Case {
        int tileType, cx, cy;
        std::vector<std::pair<int, int>> lit;  // the tiles that show the polygons
        std::vector<std::pair<int, int>> same; // tiles that equal tile (0, 0) moved over
    };
    const Case cases[] = {
        {1, 2, 2, {{1, 0}, {0, 1}}, {}},
        {2, 2, 2, {{0, 0}, {1, 1}}, {}},
        {3, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {4, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 0}}},
        {5, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tile type " + std::to_string(c.tileType));
        Polygon p;
        p.set(kTileType, c.tileType).set(kXTiling, c.cx).set(kYTiling, c.cy).set(kSymmetry, 1).set(kVertices, 5);
        p.set(kSpeed, 7).begin(29);
        p.run(12);
        expectTilesShown(p.frame, c.cx, c.cy, c.lit, c.same);
    }
}

// A restart needs the tick to be past the restart time, not merely equal to it. The next deadline
// counts from the tick of the restarting call, so 1001 leads to 2001 rather than 2000.
TEST_F(PolygonTest, DurationScattersNewCornersWithoutErasingAnything) {
    Polygon p;
    p.set(kDuration, 1).set(kSymmetry, 3).set(kXTiling, 2).begin(31);
    const uint32_t t0 = p.clock.ticks();
    EXPECT_EQ(p.s().restartTime, t0 + 1000);
    p.run(4, 250); // calls at t0 .. t0 + 750
    p.clock.set(t0 + 1000);
    ASSERT_EQ(p.draw(), 0);
    // The walk starts at 1 and five calls have each added 1.
    EXPECT_EQ(p.s().colour, 6) << "no restart while the tick equals the restart time";
    const PolygonCorners before = p.s().corners;
    const std::vector<uint8_t> drawn = p.pixels();
    p.clock.set(t0 + 1001);
    ASSERT_EQ(p.draw(), 0);
    EXPECT_EQ(p.s().colour, 1);
    EXPECT_EQ(p.s().colourStep, 1);
    EXPECT_EQ(p.s().restartTime, t0 + 2001);
    EXPECT_NE(p.s().corners, before);
    // New corners are scattered over one tile, 96 / 2 by 72, not over the whole frame.
    for (int k = 0; k < p.s().vertexCount; ++k) {
        EXPECT_TRUE(p.s().corners[k].x >= 0 && p.s().corners[k].x < 48) << k;
        EXPECT_TRUE(p.s().corners[k].y >= 0 && p.s().corners[k].y < 72) << k;
    }
    // The call that restarted drew first; nothing it had drawn goes away.
    const std::vector<uint8_t> after = p.pixels();
    // Drawn pixels hold at least 10, so 0 marks an untouched one. A pixel may change colour in the
    // restarting call but may not return to 0.
    for (size_t k = 0; k < drawn.size(); ++k) ASSERT_TRUE(drawn[k] == 0 || after[k] != 0) << k;
    ASSERT_EQ(p.draw(), 0);
    EXPECT_EQ(p.s().colour, 2) << "the new corners start the walk again";
}

TEST_F(PolygonTest, ARefusedCallChangesNothing) {
    Polygon p;
    p.set(kDrawStart, 50).set(kDrawStop, 100).begin(37);
    p.run(5);
    // These are copies, so they keep the values from before the refused call.
    const PolygonCorners corners = p.s().corners;
    const int32_t colour = p.s().colour;
    const std::vector<uint8_t> frame = p.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(p.draw(), kDrawWindowClosed);
    EXPECT_EQ(p.s().corners, corners);
    EXPECT_EQ(p.s().colour, colour);
    EXPECT_EQ(p.pixels(), frame);
}

// Each draw works the moving sources out again into the state, and the tile width follows the new
// tiling in the same call. The control keeps the value the user set.
TEST_F(PolygonTest, LiveControlsMoveTheStateButNotTheControls) {
    Polygon p;
    p.source(kSymmetry, kSourceOscFast).source(kXTiling, kSourceNoise).begin(41);
    const int32_t symmetry = p.module->control(kSymmetry).value;
    std::set<int32_t> symmetries, tilings;
    for (int k = 0; k < 60; ++k) {
        ASSERT_EQ(p.draw(), 0);
        symmetries.insert(p.s().symmetry);
        tilings.insert(p.s().xTiling);
        EXPECT_EQ(p.s().tileW, 96 / p.s().xTiling);
    }
    EXPECT_GE(symmetries.size(), 3u);
    EXPECT_GE(tilings.size(), 5u);
    // The set is sorted, so its last element is the largest symmetry seen.
    EXPECT_LE(*symmetries.rbegin(), 50);
    EXPECT_EQ(p.module->control(kSymmetry).value, symmetry);
}

TEST_F(PolygonTest, FramesSmallerThanTheirTilesAndNoFrameAtAllAreHarmless) {
    {
        // 20 columns on 8 pixels: tiles of size 0, every corner starts at 0.
        Polygon p(8, 6);
        // 8 / 20 and 6 / 20 are both 0, and a remainder by 0 is undefined, so start must not take
        // one for such a tile.
        p.set(kXTiling, 20).set(kYTiling, 20).set(kVertices, 20).begin(43);
        EXPECT_EQ(p.s().tileW, 0);
        for (int k = 0; k < 20; ++k) EXPECT_EQ(p.s().corners[k], (IntPoint{0, 0}));
        p.run(30);
    }
    {
        // The configuration program: controls only, no frame.
        ModuleLists lists;
        // Added without the rig, so the module has neither painter nor clock; allocate, start,
        // draw and free must still run through in that order.
        ModuleContext* m = addModule(lists, kKindPolygon);
        ASSERT_EQ(m->ops.allocate(*m), 0);
        m->ops.start(*m);
        EXPECT_EQ(m->ops.draw(*m), 0);
        m->ops.free(*m);
        EXPECT_FALSE(m->state);
    }
}

// The stop is an ordinary result, so the draw still answers 0. An empty frame shows that the flag
// is looked at before the first polygon, not just between later ones.
TEST_F(PolygonTest, AStoppedDisplayDrawsNoMorePolygons) {
    Polygon p;
    p.set(kSymmetry, 50).set(kXTiling, 2).set(kYTiling, 2).begin(47);
    p.place({{0, 0}, {96, 10}, {40, 72}});
    p.running = 0;
    ASSERT_EQ(p.draw(), 0);
    EXPECT_EQ(p.lit(), 0);
}

// The pictures depend on the seed, the 20-tick spacing of the calls and the order of the random
// draws. The first scene sets only the speed, so a changed control default can alter it too.
TEST_F(PolygonTest, GoldenFrames) {
    {
        Polygon p;
        p.set(kSpeed, 3).begin(1234);
        p.run(60, 20);
        expectGoldenFrame(p.frame, "polygon_pile");
    }
    {
        Polygon p;
        p.set(kVertices, 5).set(kOutline, 1).set(kSymmetry, 3).set(kXTiling, 2).set(kYTiling, 2).set(kSpeed, 5);
        p.begin(4321);
        p.run(40, 20);
        expectGoldenFrame(p.frame, "polygon_outlined_tiles");
    }
}

} // namespace
} // namespace lumio
