/*
 * Exercises the whip module through a rig: a test sets control slots, begins the module with a
 * seed, draws a number of calls, then checks the module state or the frame pixels. Controls are
 * set before begin, and the same controls with the same seed are relied on to give the same
 * figures, which is what lets one instance be compared with a twin, a hand-drawn stroke or a
 * stored picture. Trail tests share a helper that compares the frame with the figures of recent
 * calls. Timing tests move the rig's clock by hand, so restarts fall on known calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/trig.h"
#include "module_rig.h"
#include "modules/vector/shape_brush.h"
#include "modules/vector/whip.h"

namespace lumio {
namespace {

using namespace whip_slot;

// The setters hide those of ModuleRig and return Whip&, so a chain keeps the derived type instead
// of falling back to the base.
struct Whip : ModuleRig {
    explicit Whip(int w = 96, int h = 72) : ModuleRig(kKindWhip, w, h) {}
    Whip& set(int slot, int32_t value) {
        ModuleRig::set(slot, value);
        return *this;
    }
    Whip& source(int slot, int32_t code) {
        ModuleRig::source(slot, code);
        return *this;
    }
    // Returns a reference to the live state: tests read it again after a draw without fetching it
    // anew, and one of them writes through it.
    WhipState& s() { return state<WhipState>(); }
};

using WhipTest = ModuleTest;

// Reduces pixels to lit or dark, index 0 being dark, so the trail check compares coverage and
// ignores colour.
std::vector<bool> litMask(const std::vector<uint8_t>& pixels) {
    std::vector<bool> lit(pixels.size());
    for (size_t k = 0; k < pixels.size(); ++k) lit[k] = pixels[k] != 0;
    return lit;
}

// Runs `whip` (already begun with `seed`) for `calls` calls beside a twin
// that never erases and whose frame is cleared before each call, so the twin
// shows each call's figure alone. After every call, each pixel still lit must
// belong to one of the last `trailCalls` figures (or, for an endless trail,
// nothing lit may go dark); after the free, nothing may be left.
void expectTrailOfLastCalls(Whip& whip, const std::function<void(Whip&)>& setUp, uint32_t seed, int calls) {
    // Read before the whip is ended further down, since the check after the free still needs to
    // know which rule applies.
    const int32_t trailCalls = whip.s().trailCalls;
    const bool endless = trailCalls >= kWhipEndlessTrail;
    Whip twin;
    setUp(twin);
    // The trail is set after setUp so that it overrides the case's own length, and the seed must
    // equal the whip's, or the two would draw different figures.
    twin.set(kTrailLength, 100).begin(seed);
    std::vector<std::vector<bool>> figures;
    std::vector<uint8_t> before = whip.pixels();
    int shown = 0;
    for (int k = 1; k <= calls; ++k) {
        ASSERT_EQ(whip.draw(), 0);
        twin.frame.fill(0);
        ASSERT_EQ(twin.draw(), 0);
        figures.push_back(litMask(twin.pixels()));
        const std::vector<uint8_t> now = whip.pixels();
        // Counts the calls that left something visible. Without this count, a figure that stayed
        // off the frame would satisfy the pixel checks with nothing tested.
        shown += whip.lit() > 0;
        for (size_t px = 0; px < now.size(); ++px) {
            if (endless) {
                ASSERT_FALSE(before[px] != 0 && now[px] == 0) << "call " << k << " erased pixel " << px;
                continue;
            }
            if (now[px] == 0) continue;
            bool recent = false;
            // Calls count from 1 and figures from 0, hence m - 1. With a trail of 5 at call 10, m
            // runs from 6 to 10 and reads figures 5 to 9; at call 2 the lower bound is clamped to
            // 1.
            for (int m = std::max(1, k - trailCalls + 1); m <= k && !recent; ++m) recent = figures[m - 1][px];
            ASSERT_TRUE(recent) << "call " << k << ": pixel " << px << " is older than the trail";
        }
        // The endless check compares neighbouring calls, so the reference moves on with every
        // call; after the loop it holds the last frame, which the free must leave unchanged.
        before = now;
    }
    EXPECT_GT(shown, calls / 2) << "the figure was mostly off the frame";
    whip.end();
    if (endless) {
        EXPECT_EQ(whip.pixels(), before) << "an endless trail is never erased";
    } else {
        EXPECT_EQ(whip.lit(), 0) << "the flush at free left a trace";
    }
}

TEST_F(WhipTest, TheTrailHoldsTheLastTrailLengthCallsAndAHundredIsEndless) {
    struct Case {
        int32_t trail;
        int32_t historyStart; // where both ring indexes begin
    };
    const Case cases[] = {{1, 1}, {2, 2}, {5, 5}, {99, 99}, {100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Trail Length " + std::to_string(c.trail));
        const auto setUp = [&c](Whip& w) {
            w.set(kTrailLength, c.trail).set(kType, 10).set(kSides, 4).set(kDiameter, 8).set(kAngularity, 6);
        };
        Whip w;
        setUp(w);
        w.begin(7);
        EXPECT_EQ(w.s().trailCalls, c.trail);
        EXPECT_EQ(w.s().historyWrite, c.historyStart);
        EXPECT_EQ(w.s().historyErase, c.historyStart);
        // The trail fills for trailCalls calls, then each call erases one.
        const int fill = std::min(c.trail, 30);
        // Cases longer than 30 calls stop filling at 30, so for 99 and 100 the erase index is
        // expected to stay at its start even after the extra call.
        w.run(fill);
        EXPECT_EQ(w.s().trailFill, fill);
        EXPECT_EQ(w.s().historyErase, c.historyStart);
        w.run(1);
        // With a trail of 5, five calls fill it and the sixth erases the oldest, moving the index
        // from 5 to 6. With 99, only 31 calls have run, so it remains 99.
        EXPECT_EQ(w.s().historyErase, c.trail < 100 && fill == c.trail ? c.trail + 1 : c.historyStart);
        w.end();
        // The helper needs a whip that has begun but not drawn, because its list of figures starts
        // at call 1; the instance above has already run and ended.
        Whip fresh;
        setUp(fresh);
        fresh.begin(11);
        // Short trails get 25 calls beyond their length, so 5 gives 30 and erasing is well under
        // way. The 99 case ends before its trail is full and so mainly tests the flush at free.
        expectTrailOfLastCalls(fresh, setUp, 11, c.trail < 10 ? c.trail + 25 : 40);
    }
}

TEST_F(WhipTest, FilledAndNestedBrushesEraseWithoutTrace) {
    struct Case {
        const char* what;
        int type, sides, diameter;
        // Rows are positional, so a late field can be given only by spelling out those before it:
        // "close stamps" repeats five defaults and a zero innerSides to reach density 2.
        int symmetry = 1, xTiling = 1, yTiling = 1, tileType = 0, whips = 1, innerSides = 0;
        int density = 100;
        bool live = false;
    };
    const Case cases[] = {
        {"filled polygons, black outline", 0, 5, 9},
        {"filled polygons, outlined alike", 1, 6, 7},
        {"outlines only", 2, 4, 8},
        {"two-vertex lines", 9, 2, 9},
        {"dots of a pulsing width", 12, 3, 6, 1, 1, 1, 0, 1, 1},
        {"plain pen", 0, 1, 5},
        {"nested filled triangles", 6, 3, 12},
        {"close stamps", 1, 4, 6, 1, 1, 1, 0, 1, 0, 2},
        {"copies and mirrored tiles", 4, 5, 10, 3, 2, 2, 0, 3},
        {"tiles of type 4 with five whips", 7, 3, 14, 2, 3, 2, 4, 5},
        {"sizes, spins, pulse and motion moving", 10, 5, 9, 2, 1, 1, 0, 2, 0, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto setUp = [&c](Whip& w) {
            // Zero innerSides means the two inner levels take the outer number of sides.
            const int inner = c.innerSides ? c.innerSides : c.sides;
            // A trail of two calls makes erasing start at the third, so most of the 30 calls both
            // draw and erase.
            w.set(kTrailLength, 2).set(kType, c.type).set(kSides, c.sides).set(kSides2, inner).set(kSides3, inner);
            // The second diameter follows the first by integer division: 9 gives 5, and 12 gives
            // 7.
            w.set(kDiameter, c.diameter).set(kDiameter2, c.diameter / 2 + 1).set(kDiameter3, 2);
            w.set(kSymmetry, c.symmetry).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling);
            w.set(kTileType, c.tileType).set(kWhips, c.whips).set(kDensity, c.density).set(kAngularity, 12);
            if (c.live) {
                // The first element names std::tuple and thereby fixes the list's element type,
                // which is why the others can be bare braces; it has to stay first.
                for (auto [slot, lo, hi] : {std::tuple{kDiameter, 2, 12}, {kRotation, -60, 60}, {kFrequency, 1, 30},
                                            {kOffset, 1, 30}, {kSpeed, 2, 9}, {kSweep, 200, 360},
                                            {kDiameter3, 1, 5}, {kRotation2, 0, 90}}) {
                    w.source(slot, kSourceOscFast);
                    w.module->control(slot).rangeLo = lo;
                    w.module->control(slot).rangeHi = hi;
                }
            }
        };
        Whip w;
        setUp(w);
        w.begin(13);
        expectTrailOfLastCalls(w, setUp, 13, 30);
    }
}

// The colour walk of the frame and of the strokes along a curve.
TEST_F(WhipTest, ColoursWalkToTheEndsOfThePaletteAndTurn) {
    struct Case {
        int32_t colour, step, steps;
        std::vector<int32_t> walk; // the first values and the last one
        int32_t finalStep;
    };
    const Case cases[] = {
        {200, 1, 61, {201, 202, 203}, -1},
        {233, 1, 4, {234, 235, 234, 233}, -1},
        {2, -1, 4, {1, 0, 1, 2}, 1},
        {0, 1, 3, {1, 2, 3}, 1},
        {235, -1, 2, {234, 233}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour) + " by " + std::to_string(c.step));
        int32_t colour = c.colour, step = c.step;
        std::vector<int32_t> walk;
        for (int k = 0; k < c.steps; ++k) {
            // Both arguments are changed in place: the step turns its sign at an end of the
            // palette. From 233 by 1 the colours are 234, 235, 234, 233 and the step finishes at
            // -1.
            stepWhipColour(colour, step);
            walk.push_back(colour);
        }
        // Compares only as many values as the case lists, and the walk's end is not passed, so
        // steps must be no smaller than the size of that list.
        EXPECT_TRUE(std::equal(c.walk.begin(), c.walk.end(), walk.begin()));
        EXPECT_EQ(step, c.finalStep);
        if (c.colour == 200) {
            // 201 .. 235, then 234, 233, ...: 61 strokes end on 209.
            for (int k = 0; k < 35; ++k) EXPECT_EQ(walk[size_t(k)], 201 + k);
            // The constant joins the two slopes: k = 35 gives 234, one below the peak at k = 34,
            // and k = 60 gives 209.
            for (int k = 35; k < 61; ++k) EXPECT_EQ(walk[size_t(k)], 269 - k);
        }
    }
    // The frame's walk: each end once.
    Whip w(16, 12);
    w.set(kDiameter, 1).set(kAngularity, 1).begin(3);
    std::vector<int32_t> frames;
    // 235 calls up, 235 down and two more make 472, enough to see the walk turn at zero and rise
    // again.
    for (int k = 0; k < 472; ++k) {
        ASSERT_EQ(w.draw(), 0);
        frames.push_back(w.s().colour);
    }
    for (int k = 0; k < 235; ++k) EXPECT_EQ(frames[size_t(k)], k + 1);
    // Falls from 234 at k = 235 to 0 at k = 469; the next entry is 1, so neither 235 nor 0 is
    // repeated at a turn.
    for (int k = 235; k < 470; ++k) EXPECT_EQ(frames[size_t(k)], 469 - k);
    EXPECT_EQ(frames[470], 1);
}

TEST_F(WhipTest, ACurveOfSixtyOneStrokesWalksOnFromTheFrameColour) {
    Whip w(320, 240);
    // One-pixel lines: "Sides" 1 strokes with a pen as wide as the pulsed
    // size, which a "Diameter" of 1 keeps below one.
    w.set(kSides, 1).set(kType, 0).set(kDiameter, 1).set(kAngularity, 60).set(kTrailLength, 100).begin(5);
    // Written after begin, so the draw steps the frame colour to 200 and the first stroke takes
    // 201.
    w.s().colour = 199;
    ASSERT_EQ(w.draw(), 0);
    ASSERT_EQ(w.s().colour, 200);
    std::set<int> indexes;
    // Subtracting 10 turns a stored pixel value back into a colour of the walk; zero pixels are
    // background and are skipped.
    for (uint8_t v : w.pixels())
        if (v != 0) indexes.insert(v - 10);
    ASSERT_FALSE(indexes.empty());
    EXPECT_GE(*indexes.begin(), 201) << "every stroke is one step past the frame colour or more";
    // The strokes climb from 201 to 235 and turn back, ending on 209, so the whole curve stays
    // between these two bounds.
    EXPECT_LE(*indexes.rbegin(), 235);
    // Only 35 distinct colours are possible, and later strokes can cover earlier ones, so the test
    // asks for a good share and not for all.
    EXPECT_GT(indexes.size(), 20u);
}

TEST_F(WhipTest, AngularityOneIsAStampAtTheStartAndOneStrokeToTheEnd) {
    Whip w;
    w.set(kAngularity, 1).set(kType, 10).set(kSides, 5).set(kDiameter, 9).set(kTrailLength, 100).begin(17);
    w.run(3);
    const std::vector<uint8_t> before = w.pixels();
    ASSERT_EQ(w.draw(), 0);

    // The fourth call by hand: the recorded parameters, the moved points.
    const WhipParams& p = w.s().history->at(3);
    // An empty surface of the rig's size receives the expected strokes alone, so its nonzero
    // pixels show what this call must have changed.
    gfx::Surface want(96, 72);
    gfx::Painter painter(want);
    // Works on a copy, because size and angle change from stroke to stroke while p.brush must keep
    // the base values that the formulas below read.
    ShapeBrush brush = p.brush;
    brush.surface = &painter;
    // With one segment only the curve's ends are visited, so of its four points the first and the
    // last are enough.
    const std::array<gfx::Point, 2> ends{w.s().points[0], w.s().points[3]};
    // Both strokes join to the first end: the first goes from that point to itself, which makes
    // the stamp, and the second spans the curve.
    std::array<gfx::Point, 2> from{ends[0], ends[0]};
    float phase = p.pulsePhase;
    int32_t colour = w.s().colour, step = w.s().colourStep;
    for (int j = 0; j < 2; ++j) {
        // Each size swings between 0.33 and 0.99 of its base, so a diameter of 9 runs from about
        // 2.97 to 8.91. Level k is shifted by k times the frequency, which keeps the levels out of
        // step.
        for (size_t k = 0; k < 3; ++k)
            brush.size[k] = static_cast<float>(portableSin(static_cast<float>(k) * p.frequency + phase) *
                                                   (p.brush.size[k] * 0.33) +
                                               p.brush.size[k] * 0.66);
        // The colour steps before the stroke, so even the first stroke is one past the frame
        // colour.
        stepWhipColour(colour, step);
        {
            const ScopedShapeBrush pen(brush, gfx::paletteIndex(colour));
            shapeBrushStroke(brush, ends[j].x, ends[j].y, from[j].x, from[j].y);
        }
        // Angle and phase advance after the stroke, so the first one uses the recorded values
        // unchanged.
        for (size_t k = 0; k < 3; ++k) brush.angle[k] += p.brush.spin[k];
        phase += p.offset;
    }
    const std::vector<uint8_t> after = w.pixels(), drawn = ModuleRig::pixelsOf(want);
    int inked = 0;
    for (size_t k = 0; k < after.size(); ++k) {
        // The endless trail erases nothing, so a pixel either takes the new stroke's value or
        // keeps the one it had before the call.
        ASSERT_EQ(after[k], drawn[k] != 0 ? drawn[k] : before[k]) << "pixel " << k;
        inked += drawn[k] != 0;
    }
    EXPECT_GT(inked, 10);
}

TEST_F(WhipTest, WhipsOneAndTwoDrawOneCurveThreeAndFourTwo) {
    // The first points are scattered alike whatever the count, so equal
    // pictures mean equal curves.
    auto picture = [](int whips) {
        Whip w;
        // Whips pair up into (whips + 1) / 2 curves: 1 and 2 give one, 3 and 4 give two, 19 and 20
        // give ten.
        w.set(kWhips, whips).set(kTrailLength, 100).set(kType, 1).set(kSides, 4).set(kDiameter, 6).begin(21);
        w.run(5);
        return w.pixels();
    };
    EXPECT_EQ(picture(1), picture(2));
    EXPECT_NE(picture(2), picture(3));
    EXPECT_EQ(picture(3), picture(4));
    EXPECT_EQ(picture(19), picture(20));
}

TEST_F(WhipTest, TheBouncePointsStayWithinSeventyPixelsOfTheFrame) {
    Whip w;
    w.set(kWhips, 20).set(kSpeed, 37).begin(23);
    const WhipState& s = w.s();
    EXPECT_EQ(s.pointCount, 44);
    // The 96 by 72 frame widened by 70 on each side gives -70 to 166 across and -70 to 142 down;
    // the upper limits are exclusive in the checks below.
    EXPECT_EQ(std::tie(s.xMin, s.xMax, s.yMin, s.yMax), std::make_tuple(-70, 166, -70, 142));
    EXPECT_EQ(std::tie(s.cx, s.cy), std::make_tuple(48, 36));
    for (int k = 0; k < 200; ++k) {
        ASSERT_EQ(w.draw(), 0);
        for (int p = 0; p < s.pointCount; ++p) {
            ASSERT_TRUE(s.points[p].x >= -70 && s.points[p].x < 166) << p;
            ASSERT_TRUE(s.points[p].y >= -70 && s.points[p].y < 142) << p;
        }
    }
}

TEST_F(WhipTest, TheBrushKeepsTurningAcrossRestarts) {
    Whip w;
    w.set(kDuration, 1).set(kRotation, 40).set(kRotation2, -20).set(kRotation3, 70).set(kType, 12).begin(27);
    const std::array<float, 3> spin = w.s().params.brush.spin;
    // The product is formed in double and then narrowed; repeating that here is what allows an
    // exact comparison.
    EXPECT_EQ(spin[0], static_cast<float>(40 * 0.007));
    EXPECT_EQ(spin[2], static_cast<float>(70 * 0.007));
    std::array<float, 3> total{};
    int restarts = 0;
    for (int k = 0; k < 12; ++k) {
        ASSERT_EQ(w.draw(), 0);
        // Colour 0 can stand for a restart because twelve calls are far too few for the walk to
        // return to 0 by itself.
        const bool restarted = w.s().colour == 0; // the brush is made anew, the totals stay
        for (size_t level = 0; level < 3; ++level) {
            // Adds the spin in the same float steps as the module, including on a restart call.
            // Multiplying by the number of calls could round differently and break the exact
            // match.
            total[level] += spin[level];
            ASSERT_EQ(w.s().spinTotals[level], total[level]) << "call " << k << ", level " << level;
            if (!restarted) {
                ASSERT_EQ(w.s().params.brush.angle[level], total[level]) << "call " << k;
            }
        }
        restarts += restarted;
        // A restart needs a tick beyond the deadline. The fifth call, at 1000 ms, only equals it,
        // so the sixth restarts at 1250 and sets 2250; the tenth equals that, and the eleventh
        // restarts at 2500.
        w.clock.advance(250); // the sixth and the eleventh calls restart
    }
    EXPECT_EQ(restarts, 2);
}

TEST_F(WhipTest, DurationRestartsAfterFlushingTheTrail) {
    Whip w;
    w.set(kDuration, 1).set(kTrailLength, 3).set(kType, 1).set(kSides, 3).set(kDiameter, 8).begin(29);
    const uint32_t t0 = w.clock.ticks();
    EXPECT_EQ(w.s().restartTime, t0 + 1000);
    // A copy, since the restart replaces the points in the state and the last check needs the old
    // ones.
    const WhipPoints first = w.s().points;
    w.run(8, 125);
    w.clock.set(t0 + 1000);
    ASSERT_EQ(w.draw(), 0);
    // Eight calls from the run and one at the deadline itself make nine colour steps.
    EXPECT_EQ(w.s().colour, 9) << "no restart while the tick equals the restart time";
    w.clock.set(t0 + 1001);
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(w.lit(), 0) << "the flush erased the whole trail";
    EXPECT_EQ(w.s().colour, 0);
    EXPECT_EQ(w.s().trailFill, 0);
    EXPECT_EQ(w.s().historyWrite, 3);
    EXPECT_EQ(w.s().historyErase, 3);
    // The next deadline counts from the tick of the restart, 1001 + 1000, and not from the
    // deadline that had passed.
    EXPECT_EQ(w.s().restartTime, t0 + 2001);
    EXPECT_EQ(w.s().params.pulsePhase, -10000.0f);
    EXPECT_NE(w.s().points, first);
}

TEST_F(WhipTest, ATrailTooLongForOneBudgetIsErasedOverTheNextDrawsBeforeTheRestart) {
    Whip w;
    w.set(kDuration, 1).set(kTrailLength, 40).set(kType, 1).set(kSides, 6).set(kDiameter, 12).begin(31);
    expectRestartWaitsForItsTrail<WhipState>(w, 40);
}

TEST_F(WhipTest, LiveControlsMoveTheCallsParametersButNotTheControls) {
    Whip w;
    w.source(kDiameter2, kSourceNoise).source(kFrequency, kSourceNoise).source(kRotation3, kSourceNoise);
    w.source(kSymmetry, kSourceNoise).set(kType, 9).set(kAngularity, 4).set(kDiameter, 5).begin(33);
    // Kept for the last check: a source may move the parameters of a call, but the stored control
    // value must stay as it was.
    const int32_t frequency = w.module->control(kFrequency).value;
    std::set<float> sizes, frequencies, spins;
    std::set<int32_t> symmetries;
    bool fraction = false;
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(w.draw(), 0);
        const WhipParams& p = w.s().params;
        sizes.insert(p.brush.size[1]);
        // Latches once any size has a fractional part; a diameter rounded to whole numbers would
        // never set it.
        fraction = fraction || p.brush.size[1] != std::floor(p.brush.size[1]);
        frequencies.insert(p.frequency);
        spins.insert(p.brush.spin[2]);
        symmetries.insert(p.symmetry);
        ASSERT_GE(p.symmetry, 1);
        ASSERT_LE(p.symmetry, 32);
    }
    EXPECT_TRUE(fraction) << "a diameter is taken as the real value";
    EXPECT_GT(sizes.size(), 50u);
    EXPECT_GT(spins.size(), 50u);
    EXPECT_GT(symmetries.size(), 10u);
    // "Frequency" is taken in whole steps.
    EXPECT_LE(frequencies.size(), 30u);
    for (float f : frequencies) {
        // Divides by the size of one step, so a frequency of about 0.1 comes out near 3. The
        // tolerance absorbs float rounding.
        const double steps = f / 0.033333335;
        EXPECT_NEAR(steps, std::round(steps), 1e-4) << f;
    }
    EXPECT_EQ(w.module->control(kFrequency).value, frequency);
}

TEST_F(WhipTest, ATileTypeThatAdmitsNoTileDrawsNothingWhileTheWhipMovesOn) {
    Whip w;
    w.set(kTileType, 1).set(kTrailLength, 100).begin(37);
    const WhipPoints first = w.s().points;
    w.run(10);
    EXPECT_EQ(w.lit(), 0);
    EXPECT_NE(w.s().points, first);
    // With nothing on the frame, the state has to show the progress: ten calls still step the
    // colour ten times.
    EXPECT_EQ(w.s().colour, 10);
}

TEST_F(WhipTest, EveryControlAtItsMostGivesWayToTheStopAndTheBudget) {
    // 10 curves x 32 copies x 400 tiles x 101 strokes of a nested brush.
    Whip w(320, 240);
    for (ControlSlot& c : w.module->controls)
        if (c.defined) c.value = c.absMax;
    // Comes after the loop because these three slots must not stay at their maximum.
    w.set(kDrawStart, 0).set(kTrailLength, 1).set(kDensity, 1).begin(39);
    EXPECT_EQ(w.drawStoppedAfter(100), 0);
    EXPECT_GT(w.lit(), 0) << "it had begun";
    // Set back to 1 so that the next draw is bounded by the work budget and not by the stop.
    w.running = 1;
    w.painter.setWorkBudget(2'000'000); // a frame's budget bounds a call too
    EXPECT_EQ(w.draw(), 0);
    // With the flag down and work still outstanding, further draws and the final end must still
    // return normally.
    w.running = 0;
    for (int k = 0; k < 3; ++k) ASSERT_EQ(w.draw(), 0);
    w.end();
}

TEST_F(WhipTest, GoldenFrames) {
    {
        Whip w(96, 72);
        // The picture depends on the seed, the controls and the number and spacing of calls, so
        // changing any of them calls for a new golden frame. With a trail of 6, only the last six
        // of the 30 calls remain visible.
        w.set(kTrailLength, 6).set(kType, 0).set(kSides, 5).set(kDiameter, 12).set(kWhips, 3).set(kAngularity, 24);
        w.begin(1234);
        w.run(30, 20);
        expectGoldenFrame(w.frame, "whip_trail");
    }
    {
        Whip w(96, 72);
        // An endless trail keeps all four calls, so the stored picture covers the copies and tiles
        // of each.
        w.set(kTrailLength, 100).set(kType, 5).set(kSides, 3).set(kDiameter, 7).set(kSymmetry, 3);
        w.set(kXTiling, 2).set(kYTiling, 2).set(kAngularity, 10);
        w.begin(4321);
        w.run(4, 20);
        expectGoldenFrame(w.frame, "whip_symmetry_tiles");
    }
}

} // namespace
} // namespace lumio
