/*
 * Tests the squiggle module, which draws a random 3D curve that turns a little with each call,
 * projected to the screen, in several rotated copies and across tiles. Each call records its
 * parameters in a ring, and once the trail is full the module erases an old call by drawing it
 * again from that record. The tests rely on call n painting with the value n + 10, so a pixel
 * tells which call drew it last. They follow the ring's counters, redraw calls by hand for
 * comparison, and check that restarts, free, refused calls, stops and work budgets leave the frame
 * and the counters consistent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/tiling.h"
#include "module_rig.h"
#include "tile_cases.h"
#include "modules/vector/squiggle.h"

namespace lumio {
namespace {

using namespace squiggle_slot;

struct Squiggle : ModuleRig {
    explicit Squiggle(int w = 96, int h = 72) : ModuleRig(kKindSquiggle, w, h) {}
    SquiggleState& s() { return state<SquiggleState>(); }
    // Sets the three spins in one step; 0, 0, 0 holds the curve still. A control value is scaled
    // by about 1/3000, so 27 turns the curve by roughly 0.009 per call.
    Squiggle& rotates(int32_t x, int32_t y, int32_t z) {
        set(kRotateX, x).set(kRotateY, y).set(kRotateZ, z);
        return *this;
    }
};

using SquiggleTest = ModuleTest;

// The curve turned and projected by hand with the camera's own primitives.
std::vector<gfx::Point> projectByHand(const SquiggleState& s, const SquiggleParams& p) {
    std::vector<gfx::Point> screen;
    for (int32_t k = 0; k < s.curve.count; ++k) {
        // A copy, because rotatePoint3D turns its argument in place; the stored curve has to stay
        // unturned for the next call, whose angles are totals and not increments.
        Point3D point = s.curve.points[k];
        rotatePoint3D(point, p.angleX, p.angleY, p.angleZ);
        gfx::Point at;
        projectPoint(s.camera, point, at);
        screen.push_back(at);
    }
    return screen;
}

// One call's copies as the module draws them without tiling.
void drawCallByHand(gfx::Painter& painter, const SquiggleState& s, const SquiggleParams& p) {
    const std::vector<gfx::Point> screen = projectByHand(s, p);
    for (int32_t copy = 0; copy < p.symmetry; ++copy) {
        std::vector<gfx::Point> turned;
        for (const gfx::Point& point : screen) {
            // rotatePointInt turns about the origin, so the point is taken relative to the centre
            // and moved back afterwards. Copy 0 is turned by 0 and stays as projected.
            IntPoint r{point.x - s.cx, point.y - s.cy};
            rotatePointInt(r, static_cast<float>(copy) * symmetryStep(p.sweep, p.symmetry));
            turned.push_back({r.x + s.cx, r.y + s.cy});
        }
        painter.Polyline(turned);
    }
}

// Erasing works only if an old call is redrawn exactly as it was first drawn. The live case is the
// hard one: tiling, copies, sweep and angles have changed by the time a call is erased, so the
// current values would miss pixels.
TEST_F(SquiggleTest, ShortTrailsEraseExactlyWhatTheyDrewAndLeaveNoTrace) {
    struct Case {
        const char* what;
        int trail, width, symmetry, xTiling, yTiling, tileType, points;
        bool live = false; // the tiling, the copies and the spins moving
    };
    const Case cases[] = {
        {"shortest trail", 1, 1, 1, 1, 1, 0, 40},
        {"the default copies", 2, 1, 3, 1, 1, 0, 40},
        {"wide pen, mirrored tiles", 3, 4, 4, 2, 2, 0, 120},
        {"chequered tiles", 2, 2, 2, 3, 2, 1, 60},
        {"tiling, copies, sweep and spins moving", 2, 2, 3, 1, 1, 0, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Squiggle b;
        b.set(kTrailLength, c.trail).set(kWidth, c.width).set(kSymmetry, c.symmetry).set(kXTiling, c.xTiling);
        b.set(kYTiling, c.yTiling).set(kTileType, c.tileType).set(kPoints, c.points);
        if (c.live) {
            for (auto [slot, lo, hi] : {std::tuple{kXTiling, 1, 3}, {kSymmetry, 1, 5}, {kSweep, 90, 360},
                                        {kRotateX, 0, 400}, {kRotateZ, 100, 500}}) {
                b.source(slot, kSourceOscFast);
                b.module->control(slot).rangeLo = lo;
                b.module->control(slot).rangeHi = hi;
            }
        }
        b.begin(7);
        // One unit of Trail length is three calls, so a trail of 2 keeps six calls on screen.
        const int trailCalls = 3 * c.trail;
        // Call j draws with palette index j, so a pixel's value names the
        // call that drew it last.
        for (int k = 1; k <= trailCalls + 30; ++k) {
            ASSERT_EQ(b.draw(), 0);
            b.clock.advance(30);
            int oldest = 256;
            for (uint8_t v : b.pixels())
                if (v != 0) oldest = std::min(oldest, v - 10);
            ASSERT_LT(oldest, 256) << "call " << k << " drew nothing";
            // With a trail of 2, call 10 may show calls 5 to 10 and nothing older. The 256 used as
            // the starting value lies above any real call number, so it also reveals an empty
            // frame.
            EXPECT_GT(oldest, k - trailCalls) << "call " << k << " still shows call " << oldest;
        }
        // Freeing the module erases the calls still on screen, which is why the frame must end up
        // black.
        b.end();
        EXPECT_EQ(b.lit(), 0) << "the flush at free left a trace";
    }
}

// Both counters start at trailFrames, so call 1 is recorded at entry 6, the very entry the eraser
// reads first. After seven calls the write counter is 13 and the erase counter 7, which leaves the
// six calls in between on screen.
TEST_F(SquiggleTest, TheTrailIsThreeCallsPerUnitAndStartsInTheRingWhereItWillErase) {
    Squiggle b;
    b.set(kTrailLength, 2).begin(3);
    const SquiggleState& s = b.s();
    EXPECT_EQ(s.trailFrames, 6);
    EXPECT_EQ(s.historyWrite, 6);
    EXPECT_EQ(s.historyErase, 6);
    b.run(6);
    EXPECT_EQ(s.trailFill, 6);
    // The erase counter waits until six calls are recorded; moving earlier would erase a call
    // before its time.
    EXPECT_EQ(s.historyErase, 6) << "nothing erased while the trail fills";
    const std::vector<uint8_t> before = b.pixels();
    // Value 11 is call 1. It has to be visible before the next call, or its absence afterwards
    // would show nothing.
    ASSERT_GT(b.countValue(11), 0);
    b.run(1);
    EXPECT_EQ(s.historyErase, 7);
    EXPECT_EQ(s.historyWrite, 13);
    EXPECT_EQ(b.countValue(11), 0) << "call 1 is gone";
    EXPECT_GT(b.countValue(12), 0) << "call 2 stays";
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k] == 11) {
            ASSERT_NE(b.pixels()[k], 11) << "pixel " << k;
        }
}

// At length 100 the trail is endless: the ring starts at 0 and the erase counter never moves. 320
// calls of 20 ms make 6.4 s, so the run passes the 5 s restart, which must leave the old picture
// in place as well.
TEST_F(SquiggleTest, TrailLength100NeverErasesNotEvenAtRestartOrFree) {
    Squiggle b;
    b.set(kDuration, 5).set(kWidth, 2).begin(11);
    EXPECT_EQ(b.s().trailFrames, 300);
    EXPECT_EQ(b.s().historyWrite, 0);
    std::vector<uint8_t> before = b.pixels();
    for (int k = 0; k < 320; ++k) {
        ASSERT_EQ(b.draw(), 0);
        b.clock.advance(20);
        const std::vector<uint8_t> after = b.pixels();
        for (size_t p = 0; p < before.size(); ++p)
            ASSERT_FALSE(before[p] != 0 && after[p] == 0) << "call " << k + 1 << " erased pixel " << p;
        before = after;
    }
    EXPECT_EQ(b.s().historyErase, 0);
    EXPECT_LT(b.s().trailFill, 320) << "the restart at 5 s starts the count again";
    b.end();
    EXPECT_EQ(b.pixels(), before);
}

TEST_F(SquiggleTest, TheCurveRunsThreeSineWavesThroughTheLatheAnglesWithinTheRadius) {
    // Half width 48 and "Radius" 50: an amplitude of 24 pixels.
    Squiggle b;
    b.set(kPoints, 100).set(kLatheX, 9).set(kLatheY, 25).set(kLatheZ, 100).set(kRadius, 50);
    // Predicts the module's phases by drawing three numbers from the same seed that begin() gets
    // below. This holds only while the phases are the first random numbers used, in the order x,
    // y, z; braces guarantee that the three calls run left to right.
    seedRandom(5);
    const double phases[3] = {rand() * 0.000030518509 * 6.28, rand() * 0.000030518509 * 6.28,
                              rand() * 0.000030518509 * 6.28};
    b.begin(5);
    const SquiggleCurve& curve = b.s().curve;
    ASSERT_EQ(curve.count, 100);
    // The lathe controls count hundredths of a radian per point: 9, 25 and 100 become 0.09, 0.25
    // and 1.0.
    const double increments[3] = {0.09, 0.25, 1.0};
    for (int j = 0; j < 100; ++j) {
        const Point3D p = curve.points[j];
        const double coordinates[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            const double c = coordinates[axis];
            EXPECT_EQ(c, std::trunc(c)) << "whole pixels";
            EXPECT_LE(std::fabs(c), 24.0);
            // The curve holds whole pixels, so it can differ from the exact sine by up to one.
            EXPECT_NEAR(c, std::sin(phases[axis] + j * increments[axis]) * 24.0, 1.0) << "point " << j;
        }
    }
}

TEST_F(SquiggleTest, EachCallDrawsTheTurnedProjectionInEveryCopyWithTheStockPenBack) {
    Squiggle b;
    b.set(kSymmetry, 3).set(kWidth, 2).set(kSweep, 300).begin(17);
    b.run(4);
    const SquiggleState& s = b.s();
    // Summed one spin at a time, as the module does. Four times the spin could differ in the last
    // bit of the float, and the comparison is exact.
    EXPECT_EQ(s.params.angleX, s.spinX + s.spinX + s.spinX + s.spinX);
    EXPECT_EQ(s.spinY, static_cast<float>(27 * 0.00033333333));
    EXPECT_EQ(s.camera.camZ, -3000.0);
    EXPECT_EQ(s.camera.focal, 3000.0);

    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    // The four calls are redrawn in order because later ones cover earlier ones where they cross.
    // The default trail is endless, so nothing has been erased and call n sits at entry n - 1 of
    // the ring.
    for (int call = 1; call <= 4; ++call) {
        p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 2, gfx::paletteIndex(call)));
        drawCallByHand(p, s, (*s.history)[static_cast<size_t>(call - 1)]);
    }
    EXPECT_EQ(b.pixels(), ModuleRig::pixelsOf(want));
    // The pen made for the call must not stay selected in the shared painter, where it would carry
    // over into the next drawing.
    EXPECT_EQ(b.painter.pen(), gfx::kBlackPen) << "the stock black pen is selected back";
    EXPECT_FALSE(b.painter.hasClip()) << "the clip is the whole frame again";
}

// Covers curves with little or no length. A line leaves out its last pixel, so a curve squeezed
// into one point draws nothing with a one-pixel pen, while a wide pen still leaves a dot.
TEST_F(SquiggleTest, SpecialCurves) {
    struct Case {
        const char* what;
        int points, radius, width, symmetry, sweep;
    };
    const Case cases[] = {
        {"radius 0: every point on the centre", 40, 0, 3, 3, 360},
        {"radius 0 with a one-pixel pen draws nothing", 40, 0, 1, 3, 360},
        {"two points: one segment", 2, 60, 1, 1, 360},
        {"two points in four copies", 2, 60, 1, 4, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Squiggle b;
        b.set(kPoints, c.points).set(kRadius, c.radius).set(kWidth, c.width).set(kSymmetry, c.symmetry);
        b.set(kSweep, c.sweep).begin(23);
        ASSERT_EQ(b.draw(), 0);
        const SquiggleState& s = b.s();
        const std::vector<gfx::Point> screen = projectByHand(s, s.params);
        if (c.radius == 0) {
            for (const gfx::Point& point : screen) EXPECT_EQ(point, (gfx::Point{48, 36}));
            if (c.width == 1) {
                EXPECT_EQ(b.lit(), 0);
                continue;
            }
            ASSERT_GT(b.lit(), 0);
            for (int y = 0; y < 72; ++y)
                for (int x = 0; x < 96; ++x)
                    if (b.frame.at(x, y) != 0) {
                        // A pen of width 3 reaches only a pixel or two from the point, so paint
                        // farther out would mean a copy was turned about the wrong centre.
                        EXPECT_TRUE(std::abs(x - 48) <= 2 && std::abs(y - 36) <= 2) << x << "," << y;
                    }
            continue;
        }
        // A one-pixel segment visits max(|dx|, |dy|) pixels, its end left out;
        // the copies' segments all pass through the frame at this size.
        ASSERT_EQ(screen.size(), 2u);
        // The longer axis sets the pixel count: a segment going 30 across and 12 down lights 30
        // pixels.
        const int length = std::max(std::abs(screen[1].x - screen[0].x), std::abs(screen[1].y - screen[0].y));
        ASSERT_GT(length, 10);
        if (c.symmetry == 1) {
            EXPECT_EQ(b.countValue(11), length) << "all of one segment's pixels are inside the frame";
        } else {
            EXPECT_GT(b.countValue(11), length) << "the copies add segments";
            // Four copies over 360 degrees are quarter turns, which swap the axes but keep the
            // length. The 2 extra pixels per copy allow for the rounding of turned points, and
            // crossings can only lower the count.
            EXPECT_LE(b.countValue(11), c.symmetry * (length + 2));
        }
    }
}

// The copy's angle is its number times the step, and the only copy is number 0, so the sweep has
// no influence.
TEST_F(SquiggleTest, SymmetryOneIgnoresSweep) {
    std::vector<uint8_t> frames[2];
    for (int k = 0; k < 2; ++k) {
        Squiggle b;
        b.set(kSymmetry, 1).set(kSweep, k == 0 ? 360 : 37).set(kTrailLength, 1).begin(29);
        b.run(10);
        frames[k] = b.pixels();
    }
    EXPECT_EQ(frames[0], frames[1]);
}

// Shows the order within a call. Trail 1 holds three calls; from call 4 on, the call draws the
// fixed picture and then erases call 1's identical one, so the frame is black. Erasing first would
// leave the new drawing visible.
TEST_F(SquiggleTest, WithoutSpinEveryCallErasesExactlyTheSameProjection) {
    // Draw first, erase second: once the trail is full the eraser blacks out
    // the very pixels the call drew, all of them.
    Squiggle b;
    b.rotates(0, 0, 0).set(kTrailLength, 1).set(kWidth, 3).begin(31);
    b.run(3);
    const std::vector<uint8_t> drawn = b.pixels();
    ASSERT_GT(b.lit(), 0);
    for (int call = 4; call <= 10; ++call) {
        ASSERT_EQ(b.draw(), 0);
        EXPECT_EQ(b.lit(), 0) << "call " << call;
    }
    EXPECT_EQ(b.s().params.angleX, 0.0f);
    // With the endless trail the picture stands still apart from its colour.
    Squiggle still;
    // The same seed and pen width give the same curve, so the endless trail must light the pixels
    // seen after three calls of the short one. Both are reduced to lit or unlit before comparing.
    still.rotates(0, 0, 0).set(kWidth, 3).begin(31);
    still.run(3);
    std::vector<uint8_t> shape = still.pixels();
    for (uint8_t& v : shape) v = v != 0;
    std::vector<uint8_t> want = drawn;
    for (uint8_t& v : want) v = v != 0;
    EXPECT_EQ(shape, want);
}

TEST_F(SquiggleTest, TilesAreAlwaysClippedAndShowTheCurveWhereTheTileTypeAdmitsIt) {
    std::vector<TileCase> cases = clippedTileCases();
    cases.push_back({1, 1, 1, {}, {}}); // one tile of the chequer: the empty one
    for (const TileCase& c : cases) {
        SCOPED_TRACE("tile type " + std::to_string(c.tileType) + ", " + std::to_string(c.cx) + " x " +
                     std::to_string(c.cy));
        Squiggle b;
        // A curve that reaches past its tile's edges: only the clip keeps it inside.
        b.set(kTileType, c.tileType).set(kXTiling, c.cx).set(kYTiling, c.cy).set(kRadius, 100).set(kWidth, 3);
        b.set(kPoints, 200).begin(19);
        b.run(3);
        expectTilesShown(b.frame, c.cx, c.cy, c.lit, c.same);
    }
}

TEST_F(SquiggleTest, DurationFlushesTheTrailAndStartsANewCurve) {
    Squiggle b;
    b.set(kDuration, 1).set(kTrailLength, 4).begin(37);
    const uint32_t t0 = b.clock.ticks();
    EXPECT_EQ(b.s().restartTime, t0 + 1000);
    // Copied out point by point, since the restart replaces the curve that the state points to.
    const std::vector<Point3D> first(b.s().curve.points.get(), b.s().curve.points.get() + 40);
    b.run(4, 250);
    b.clock.set(t0 + 1000);
    ASSERT_EQ(b.draw(), 0);
    // The restart needs the clock to be past the due time, not equal to it, so this is an ordinary
    // fifth call.
    EXPECT_EQ(b.s().colour, 5) << "no restart while the tick equals the restart time";
    b.clock.set(t0 + 1001);
    ASSERT_EQ(b.draw(), 0);
    // Five calls are fewer than the trail's 12, so none had been erased yet and the flush had to
    // remove them all. The restarting call itself draws nothing new.
    EXPECT_EQ(b.lit(), 0) << "the flush erased the whole trail";
    const SquiggleState& s = b.s();
    EXPECT_EQ(s.colour, 0);
    EXPECT_EQ(s.trailFill, 0);
    EXPECT_EQ(s.historyWrite, 12);
    EXPECT_EQ(s.historyErase, 12);
    // The next restart counts from the clock at the restart, 1001 + 1000, and not from the time it
    // was due.
    EXPECT_EQ(s.restartTime, t0 + 2001);
    EXPECT_EQ(s.params.angleX, 0.0f);
    EXPECT_EQ(s.params.angleY, 0.0f);
    EXPECT_EQ(s.params.angleZ, 0.0f);
    ASSERT_EQ(s.curve.count, 40);
    const std::vector<Point3D> second(s.curve.points.get(), s.curve.points.get() + 40);
    EXPECT_NE(first, second) << "new random phases";
    b.run(1);
    EXPECT_GT(b.countValue(11), 0) << "the new curve draws from index 1 again";
}

TEST_F(SquiggleTest, LiveControlsMoveTheSpinsTilingAndCopiesButNotTheControls) {
    Squiggle b;
    b.source(kRotateY, kSourceNoise).source(kSymmetry, kSourceOscFast).source(kXTiling, kSourceOscFast);
    b.module->control(kSymmetry).rangeLo = 1;
    b.module->control(kSymmetry).rangeHi = 6;
    b.module->control(kXTiling).rangeLo = 1;
    b.module->control(kXTiling).rangeHi = 3;
    b.begin(41);
    // Kept to show that live sources feed the call's parameters and leave the control's stored
    // value alone.
    const int32_t symmetry = b.module->control(kSymmetry).value;
    std::set<int32_t> copies, tiles;
    std::set<float> spins;
    for (int k = 0; k < 80; ++k) {
        ASSERT_EQ(b.draw(), 0);
        b.clock.advance(30);
        const SquiggleState& s = b.s();
        copies.insert(s.params.symmetry);
        tiles.insert(s.params.xTiling);
        spins.insert(s.spinY);
        EXPECT_EQ(s.spinX, static_cast<float>(32 * 0.00033333333)) << "a Set control keeps its start value";
        // The endless trail starts at entry 0, so call k + 1 is at entry k. The ring must hold the
        // copies used in that call, or erasing it later would draw the wrong number.
        EXPECT_EQ((*s.history)[static_cast<size_t>(k)].symmetry, s.params.symmetry) << "recorded per call";
    }
    EXPECT_GE(copies.size(), 3u);
    EXPECT_GE(tiles.size(), 2u);
    EXPECT_GE(spins.size(), 5u);
    EXPECT_EQ(b.module->control(kSymmetry).value, symmetry);
}

// Eight calls exceed the six-call trail, so the module is already drawing and erasing when the
// call is refused. If only one of the counters moved, drawing and erasing would fall out of step.
TEST_F(SquiggleTest, ARefusedCallChangesNothing) {
    Squiggle b;
    b.set(kDrawStart, 50).set(kDrawStop, 100).set(kTrailLength, 2).begin(43);
    b.run(8);
    const SquiggleState& s = b.s();
    const int32_t colour = s.colour, fill = s.trailFill, write = s.historyWrite, erase = s.historyErase;
    const float angle = s.params.angleZ;
    const std::vector<uint8_t> frame = b.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(b.draw(), kDrawWindowClosed);
    EXPECT_EQ(s.colour, colour);
    EXPECT_EQ(s.trailFill, fill);
    EXPECT_EQ(s.historyWrite, write);
    EXPECT_EQ(s.historyErase, erase);
    EXPECT_EQ(s.params.angleZ, angle);
    EXPECT_EQ(b.pixels(), frame);
}

TEST_F(SquiggleTest, WithoutAStateOrACurveNothingIsDrawn) {
    {
        // What a failed allocation leaves: no state at all.
        Squiggle b;
        seedRandom(1);
        // begin() is skipped on purpose, so no state exists. start, draw and free must each accept
        // that and return 0.
        EXPECT_EQ(b.module->ops.start(*b.module), 0);
        EXPECT_EQ(b.draw(), 0);
        EXPECT_EQ(b.module->ops.free(*b.module), 0);
        EXPECT_EQ(b.lit(), 0);
    }
    // A curve that could not be had at start: the calls go on, drawing nothing.
    Squiggle b;
    b.set(kTrailLength, 1).begin(47);
    b.s().curve = SquiggleCurve{};
    b.run(10);
    EXPECT_EQ(b.lit(), 0);
    // Trail 1 starts the erase counter at 3, and calls 4 to 10 move it seven times, giving 10. The
    // counters keep going without a curve, so the ring stays in step.
    EXPECT_EQ(b.s().historyErase, 10);
    EXPECT_EQ(b.s().colour, 10);
    SquiggleCurve none;
    // Zero points must be reported as a failure, with the count left at 0 so that loops over the
    // curve do nothing.
    EXPECT_FALSE(buildSquiggleCurve(none, 0, {9, 25, 22}, 10.0));
    EXPECT_EQ(none.count, 0);
}

TEST_F(SquiggleTest, AStoppedDisplayDrawsNothingMoreEvenAtTheControlsLimits) {
    Squiggle b(64, 48);
    for (ControlSlot& c : b.module->controls)
        if (c.defined) c.value = c.absMax;
    // Draw start goes back to 0 because at its maximum the call could be refused before any
    // drawing, and the test would pass for the wrong reason.
    b.set(kDrawStart, 0).set(kTrailLength, 1).begin(53);
    b.running = 0;
    // The budget is unlimited, so the stop flag alone must keep the painter idle.
    b.painter.setWorkBudget(-1);
    ASSERT_EQ(b.draw(), 0); // 8000 polylines of 400 points
    EXPECT_EQ(b.painter.workDone(), 0) << "the painter was still called";
    EXPECT_EQ(b.lit(), 0);
    EXPECT_EQ(b.s().colour, 1) << "the call itself went ahead";
}

// A long trail erased at the restart does not have to fit in one frame's
// budget: the erasing goes on over the next draws, one whole curve at a
// time, and the restart waits for it.
TEST_F(SquiggleTest, ATrailErasedOverSeveralBudgetsLeavesNothingAndThenRestarts) {
    Squiggle b;
    // Trail 10 keeps 30 calls and only 20 are made, so the whole picture is left for the restart
    // to erase. They take 800 ms, short of the one-second duration, so no restart interferes while
    // the heaviest call is measured.
    b.set(kDuration, 1).set(kTrailLength, 10).set(kSymmetry, 4).set(kWidth, 4).set(kPoints, 100).begin(59);
    int64_t heaviest = 0;
    for (int k = 0; k < 20; ++k) {
        b.painter.setWorkBudget(-1);
        ASSERT_EQ(b.draw(), 0);
        heaviest = std::max(heaviest, b.painter.workDone());
        b.clock.advance(40);
    }
    ASSERT_GT(heaviest, 0);
    b.clock.advance(1000);
    // Room for a curve and a half: never the 20 curves of the trail.
    const int64_t budget = heaviest * 3 / 2;
    int calls = 0;
    do {
        b.painter.setWorkBudget(budget);
        ASSERT_EQ(b.draw(), 0);
        ASSERT_LE(b.painter.workDone(), budget + heaviest) << "one curve may end past the budget, no more";
        ++calls;
    } while (b.s().restartPending && calls < 100);
    EXPECT_GT(calls, 2) << "the erase fitted in one budget: the test shows nothing";
    EXPECT_FALSE(b.s().restartPending);
    EXPECT_EQ(b.lit(), 0) << "the whole trail is gone";
    EXPECT_EQ(b.s().colour, 0) << "restarted";
    EXPECT_EQ(b.s().trailFill, 0);
}

// The first frame comes from a short trail after many erasures, so faults in erasing would show
// there. The second has an endless trail with turned copies in mirrored tiles.
TEST_F(SquiggleTest, GoldenFrames) {
    {
        Squiggle b(160, 120);
        b.set(kTrailLength, 2).set(kPoints, 120).set(kWidth, 2).begin(1234);
        b.run(40, 30);
        expectGoldenFrame(b.frame, "squiggle_trail");
    }
    {
        Squiggle b(160, 120);
        b.set(kPoints, 60).set(kSymmetry, 4).set(kSweep, 270).set(kXTiling, 2).set(kYTiling, 2).begin(4321);
        b.run(6, 30);
        expectGoldenFrame(b.frame, "squiggle_symmetry_tiles");
    }
}

} // namespace
} // namespace lumio
