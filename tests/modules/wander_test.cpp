/*
 * Tests a pen that walks by a constant step, turns back at the frame edges and draws each step as
 * a line or as stamped shapes, copied round the frame centre and repeated in tiles. A test sets
 * controls on the rig, calls begin with a seed, then draw, and compares the state with worked
 * values or the frame with one painted here by the same primitives. The start position comes from
 * the shared random stream, so the seed fixes it, and controls moved after begin can take effect
 * only through a draw.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/tiling.h"
#include "module_rig.h"
#include "modules/vector/wander.h"

namespace lumio {
namespace {

using namespace wander_slot;

struct Wander : ModuleRig {
    explicit Wander(int w = 96, int h = 72) : ModuleRig(kKindWander, w, h) {}
    WanderState& s() { return state<WanderState>(); }
    // Gives a slot a live source whose range has shrunk to one value, so a draw reads exactly that
    // value through the live path instead of the stored one.
    Wander& moving(int slot, int32_t value) {
        source(slot, kSourceNoise);
        module->control(slot).rangeLo = module->control(slot).rangeHi = value;
        return *this;
    }
    // A plain one-pixel pen, one copy, one tile: each call draws one line.
    Wander& plainPen() {
        set(kType, 0).set(kSides, 1).set(kDiameter, 1).set(kXTiling, 1).set(kYTiling, 1);
        return *this;
    }
};

using WanderTest = ModuleTest;

// Strokes run from the new point back to the old one. When both share a column the start shifts
// one pixel right: with the new point at (10, 5) and the old at (10, 9), the line runs from (11,
// 5) to (10, 9).
void plainStroke(gfx::Painter& p, IntPoint to, IntPoint from) {
    p.MoveToEx(to.x == from.x ? to.x + 1 : to.x, to.y);
    p.LineTo(from.x, from.y);
}

TEST_F(WanderTest, ThePointStartsBetweenASixthAndAThirdOfTheWayToTheCentre) {
    struct Case {
        int w, h;
        int32_t xLow, xHigh, yLow, yHigh;
    };
    // Each range is size / 6 to 2 * (size / 6) - 1 in integer division: 640 / 6 = 106 gives
    // 106..211, and 7 / 6 = 1 leaves the single value 1.
    const Case cases[] = {
        {640, 480, 106, 211, 80, 159},
        {96, 72, 16, 31, 12, 23},
        {7, 6, 1, 1, 1, 1},
        // Too small for a sixth: the point starts on the edge.
        {5, 5, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The bounds are compared for equality, so the 300 seeds have to reach both ends of the
        // widest range, 106 values; fewer seeds could miss one.
        int32_t xMin = 1 << 30, xMax = -1, yMin = 1 << 30, yMax = -1;
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            Wander w(c.w, c.h);
            w.set(kXSpeed, 7).set(kYSpeed, 11).begin(seed);
            const WanderState& s = w.s();
            ASSERT_EQ(s.prevX, s.x);
            ASSERT_EQ(s.prevY, s.y);
            xMin = std::min(xMin, s.x);
            xMax = std::max(xMax, s.x);
            yMin = std::min(yMin, s.y);
            yMax = std::max(yMax, s.y);
            if (seed == 1) {
                EXPECT_EQ(s.vx, 7);
                EXPECT_EQ(s.vy, 11);
                EXPECT_EQ(s.brush.spacing, (7 + 11) / 3 + 3);
                EXPECT_EQ(s.cx, c.w >> 1);
                EXPECT_EQ(s.cy, c.h >> 1);
                EXPECT_EQ(s.colour, 0);
            }
        }
        EXPECT_EQ(xMin, c.xLow);
        EXPECT_EQ(xMax, c.xHigh);
        EXPECT_EQ(yMin, c.yLow);
        EXPECT_EQ(yMax, c.yHigh);
    }
    // x, then y, each from one draw after the brush's five.
    Wander w(640, 480);
    w.begin(99);
    seedRandom(99);
    for (int k = 0; k < 5; ++k) rand();
    const int32_t x = 106 + rand() % 106, y = 80 + rand() % 80;
    EXPECT_EQ(w.s().x, x);
    EXPECT_EQ(w.s().y, y);
}

TEST_F(WanderTest, ThePointStopsOnTheEdgeItPassedAndTurns) {
    struct Case {
        IntPoint at, velocity, after, turned;
    };
    // A frame of 100 x 80.
    const Case cases[] = {
        {{98, 40}, {5, 5}, {100, 45}, {-5, 5}},    // two short of the right edge
        {{95, 40}, {5, 5}, {100, 45}, {5, 5}},     // landing on the edge is no bounce
        {{3, 40}, {-5, 5}, {0, 45}, {5, 5}},
        {{5, 40}, {-5, -5}, {0, 35}, {-5, -5}},
        {{50, 78}, {5, 5}, {55, 80}, {5, -5}},
        {{50, 2}, {5, -5}, {55, 0}, {5, 5}},
        {{99, 79}, {60, 60}, {100, 80}, {-60, -60}}, // into the corner
        {{1, 1}, {-60, -60}, {0, 0}, {60, 60}},
    };
    // moveWanderPoint needs just the frame size, position and velocity, so a bare state serves.
    // The edge is the frame size itself, 100 and not 99: 98 + 5 = 103 is cut back to 100 and the
    // speed turns, while 95 + 5 = 100 passes unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        WanderState s;
        s.frameW = 100;
        s.frameH = 80;
        s.x = c.at.x;
        s.y = c.at.y;
        s.vx = c.velocity.x;
        s.vy = c.velocity.y;
        moveWanderPoint(s);
        EXPECT_EQ((IntPoint{s.prevX, s.prevY}), c.at);
        EXPECT_EQ((IntPoint{s.x, s.y}), c.after);
        EXPECT_EQ((IntPoint{s.vx, s.vy}), c.turned);
    }
}

TEST_F(WanderTest, TheStrokeOfABounceEndsOnTheEdge) {
    Wander w;
    w.plainPen().set(kSymmetry, 1).begin(3);
    // Set after begin, since begin chooses its own position. With the default speed of 5, 94 + 5 =
    // 99 is past 96, so the stroke ends at 96 and the next call steps back to 91.
    w.s().x = 94;
    w.s().y = 30;
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(w.s().x, 96);
    EXPECT_EQ(w.s().vx, -5);
    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::paletteIndex(1)));
    plainStroke(p, {96, 35}, {94, 30});
    EXPECT_EQ(w.pixels(), ModuleRig::pixelsOf(want));
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(w.s().x, 91) << "and comes back";
}

TEST_F(WanderTest, CopiesTurnAboutTheFrameCentreOverTheSweep) {
    struct Case {
        int symmetry, sweep;
    };
    const Case cases[] = {{1, 360}, {8, 360}, {3, 90}, {5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.symmetry) + " copies over " + std::to_string(c.sweep));
        Wander w;
        w.plainPen().set(kSymmetry, c.symmetry).set(kSweep, c.sweep).set(kXSpeed, 9).set(kYSpeed, 4).begin(5);
        const IntPoint from{w.s().x, w.s().y};
        ASSERT_EQ(w.draw(), 0);
        const IntPoint to{w.s().x, w.s().y};
        gfx::Surface want(96, 72);
        gfx::Painter p(want);
        p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::paletteIndex(1)));
        // 0.0027777778 is 1/360, which turns degrees into a share of the full turn. The sweep is
        // divided by the number of copies, so its far end gets none: 90 degrees and 3 copies put
        // them at 0, 30 and 60.
        const float step = c.sweep * 0.0027777778f * 6.283f / c.symmetry;
        if (c.symmetry == 8) {
            EXPECT_NEAR(step, 0.785, 0.001);
        }
        for (int i = 0; i < c.symmetry; ++i) {
            IntPoint a{to.x - 48, to.y - 36}, b{from.x - 48, from.y - 36};
            rotatePointInt(a, static_cast<float>(i) * step);
            rotatePointInt(b, static_cast<float>(i) * step);
            plainStroke(p, {a.x + 48, a.y + 36}, {b.x + 48, b.y + 36});
        }
        EXPECT_EQ(w.pixels(), ModuleRig::pixelsOf(want));
    }
}

TEST_F(WanderTest, TheDefaultTilesHalveTheStampsAndRepeatTheFirstStampInEachTile) {
    // One step of 5 pixels is 2 or 3 in a tile, shorter than the spacing:
    // one stamp per tile, at the old place, of half the diameter.
    Wander w;
    w.set(kType, 9).set(kSides, 4).set(kDiameter, 12).set(kTileType, 3).set(kSymmetry, 1).begin(7);
    EXPECT_EQ(w.s().tiling.xTiling, 2);
    EXPECT_EQ(w.s().tiling.yTiling, 2);
    const IntPoint from{w.s().x, w.s().y};
    // Copied before the draw, because a draw adds the spin to the brush's angles and the expected
    // stamp has the starting ones.
    ShapeBrush stamp = w.s().brush;
    ASSERT_EQ(w.draw(), 0);
    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    stamp.surface = &p;
    stamp.size[0] = 6.0f;
    const ScopedShapeBrush selection(stamp, gfx::paletteIndex(1));
    for (int n = 0; n < 2; ++n)
        for (int i = 0; i < 2; ++i) shapeBrushStamp(stamp, from.x / 2 + 48 * n, from.y / 2 + 36 * i);
    EXPECT_EQ(w.pixels(), ModuleRig::pixelsOf(want));
    // Keeps two blank frames from passing as equal: more than 30 lit pixels for each of the four
    // tiles.
    EXPECT_GT(w.lit(), 4 * 30);
}

TEST_F(WanderTest, MovingControlsReachTheTilesCopiesAndBrushButNotTheSweep) {
    Wander w;
    w.set(kRotation2, 40).begin(11);
    const ShapeBrush atStart = w.s().brush;
    w.moving(kXTiling, 3).moving(kYTiling, 1).moving(kSymmetry, 5).moving(kSweep, 90);
    w.moving(kDiameter, 20).moving(kRotation, -30).moving(kDiameter2, 9).moving(kRotation3, 100);
    ASSERT_EQ(w.draw(), 0);
    const WanderState& s = w.s();
    EXPECT_EQ(s.tiling.xTiling, 3);
    EXPECT_EQ(s.tiling.yTiling, 1);
    EXPECT_EQ(s.symmetry, 5);
    EXPECT_EQ(s.sweep, 360) << "the sweep is read at start only";
    EXPECT_EQ(s.diameters, (std::array<int32_t, 3>{20, 9, 1}));
    EXPECT_EQ(s.brush.size, (std::array<float, 3>{20.0f, 9.0f, atStart.size[2]}));
    // The product is formed in double and narrowed once; a float factor could round differently
    // and fail the exact comparison.
    EXPECT_EQ(s.brush.spin[0], static_cast<float>(-30 * 0.007));
    EXPECT_EQ(s.brush.spin[1], atStart.spin[1]);
    EXPECT_EQ(s.brush.spin[2], static_cast<float>(100 * 0.007));
    EXPECT_EQ(s.brush.angle[2], atStart.angle[2] + static_cast<float>(100 * 0.007));
    EXPECT_EQ(w.module->control(kXTiling).value, 2);
}

TEST_F(WanderTest, ColourSawToothRefusedCallsAndNoRestart) {
    Wander w(16, 12);
    w.begin(13);
    // Ten minutes a call: no "Duration" to run out.
    for (int k = 1; k <= 237; ++k) {
        ASSERT_EQ(w.draw(), 0);
        w.clock.advance(600000);
        // The colour counts from 1 to 235, drops to 0 at call 236 and reads 1 again at 237.
        ASSERT_EQ(w.s().colour, k == 236 ? 0 : k % 236) << "call " << k;
    }
    // The refused call is held against a snapshot: it may not move the point, turn the brush, step
    // the colour or touch a pixel.
    const WanderState before = w.s();
    const std::vector<uint8_t> frame = w.pixels();
    w.set(kDrawStart, 50).set(kDrawStop, 100);
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(w.draw(), kDrawWindowClosed);
    EXPECT_EQ(w.s().colour, before.colour);
    EXPECT_EQ((IntPoint{w.s().x, w.s().y}), (IntPoint{before.x, before.y}));
    EXPECT_EQ(w.s().brush.angle, before.brush.angle);
    EXPECT_EQ(w.pixels(), frame);
}

TEST_F(WanderTest, TinyFramesAndAStoppedDisplayDrawSafely) {
    // Frames with no sixth to start in, and tiles of no size.
    for (auto [width, height, tiles] : {std::tuple{1, 1, 2}, {5, 5, 2}, {5, 5, 20}, {2, 40, 20}}) {
        Wander w(width, height);
        w.set(kXTiling, tiles).set(kYTiling, tiles).begin(17);
        w.run(20);
        // The far edge itself is allowed, as the point may rest on width or height. With 5 pixels
        // in 20 tiles a tile is 5 / 20 = 0 wide.
        EXPECT_TRUE(w.s().x >= 0 && w.s().x <= width);
        EXPECT_TRUE(w.s().y >= 0 && w.s().y <= height);
    }
    Wander w;
    w.set(kSymmetry, 128).set(kXTiling, 20).set(kYTiling, 20).set(kDiameter, 320).set(kSides, 10).begin(19);
    w.running = 0;
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(w.lit(), 0);
    EXPECT_EQ(w.s().brush.runFlag, &w.running);
}

// The seeds are fixed, so one random draw more or less before the position is chosen can move the
// whole walk and change these pictures.
TEST_F(WanderTest, GoldenFrames) {
    {
        // The factory brush, smaller: eight copies of squares of squares in mirrored tiles.
        Wander w(160, 120);
        w.set(kDiameter, 24).begin(1234);
        w.run(40, 20);
        expectGoldenFrame(w.frame, "wander_default");
    }
    {
        // Three copies over a quarter turn, outlined triangles round pentagons, untiled.
        Wander w(160, 120);
        w.set(kType, 14).set(kSides, 5).set(kSides2, 3).set(kDiameter, 8).set(kDiameter2, 3);
        w.set(kXTiling, 1).set(kYTiling, 1).set(kSymmetry, 3).set(kSweep, 90).set(kXSpeed, 7).set(kYSpeed, 3);
        w.begin(4321);
        w.run(50, 20);
        expectGoldenFrame(w.frame, "wander_sweep");
    }
}

} // namespace
} // namespace lumio
