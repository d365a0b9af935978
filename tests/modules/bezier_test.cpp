#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/tiling.h"
#include "module_rig.h"
#include "modules/vector/bezier.h"

namespace lumio {
namespace {

using namespace bezier_slot;

struct Bezier : ModuleRig {
    explicit Bezier(int w = 96, int h = 72) : ModuleRig(kKindBezier, w, h) {}
    BezierState& s() { return state<BezierState>(); }
};

using BezierTest = ModuleTest;

// Every pixel lit in `before` is still lit in `after`.
bool nothingErased(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k] != 0 && after[k] == 0) return false;
    return true;
}

TEST_F(BezierTest, ShortTrailsEraseExactlyWhatTheyDrewAndLeaveNoTrace) {
    struct Case {
        const char* what;
        int trail, width, symmetry, xTiling, yTiling, tileType, clip, beziers;
        bool live = false; // Width, Speed and Sweep oscillating over narrow ranges
    };
    const Case cases[] = {
        {"one curve, shortest trail", 1, 12, 1, 1, 1, 0, 0, 1},
        {"default symmetry", 1, 5, 10, 1, 1, 0, 0, 1},
        {"cosmetic pen", 5, 1, 1, 1, 1, 3, 0, 4},
        {"clipped mirrored tiles", 2, 3, 3, 2, 2, 0, 1, 3},
        {"unclipped tiles spilling over", 33, 20, 4, 3, 2, 5, 0, 2},
        {"width, speed and sweep moving", 4, 3, 3, 1, 1, 0, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bezier b;
        b.set(kTrailLength, c.trail).set(kWidth, c.width).set(kSymmetry, c.symmetry).set(kXTiling, c.xTiling);
        b.set(kYTiling, c.yTiling).set(kTileType, c.tileType).set(kClipTiles, c.clip).set(kBeziers, c.beziers);
        if (c.live) {
            for (auto [slot, lo, hi] : {std::tuple{kWidth, 1, 6}, {kSpeed, 2, 9}, {kSweep, 200, 360}}) {
                b.source(slot, kSourceOscFast);
                b.module->control(slot).rangeLo = lo;
                b.module->control(slot).rangeHi = hi;
            }
        }
        b.begin(7);
        const int trailFrames = 3 * c.trail;
        // Call j strokes with palette index j (the walk starts at 1), so a
        // pixel's value names the call that drew it last.
        int shown = 0;
        for (int k = 1; k <= trailFrames + 30; ++k) {
            ASSERT_EQ(b.draw(), 0);
            int oldest = 256;
            for (uint8_t v : b.pixels())
                if (v != 0) oldest = std::min(oldest, v - 10);
            shown += oldest < 256;
            EXPECT_GT(oldest, k - trailFrames) << "call " << k << " still shows call " << oldest;
        }
        EXPECT_GT(shown, (trailFrames + 30) / 2) << "the curves were mostly off the frame";
        b.end();
        EXPECT_EQ(b.lit(), 0) << "the flush at free left a trace";
    }
}

TEST_F(BezierTest, TrailOfOneErasesTheStrokesOfThreeCallsEarlierFromTheFourthCallOn) {
    Bezier b;
    b.set(kTrailLength, 1).set(kSymmetry, 1).begin(3);
    EXPECT_EQ(b.s().trailFrames, 3);
    EXPECT_EQ(b.s().historyWrite, 3);
    EXPECT_EQ(b.s().historyErase, 3);
    b.run(3);
    EXPECT_EQ(b.s().trailFill, 3);
    EXPECT_EQ(b.s().historyErase, 3);
    const std::vector<uint8_t> third = b.pixels();
    ASSERT_GT(b.countValue(11), 0);
    b.run(1);
    EXPECT_EQ(b.s().trailFill, 3);
    EXPECT_EQ(b.s().historyErase, 4);
    EXPECT_EQ(b.s().historyWrite, 7);
    const std::vector<uint8_t> fourth = b.pixels();
    for (size_t k = 0; k < third.size(); ++k)
        if (third[k] == 11) {
            ASSERT_EQ(fourth[k], 0) << "pixel " << k;
        }
}

TEST_F(BezierTest, TrailLength100NeverErasesNotEvenAtRestartOrFree) {
    Bezier b;
    b.set(kDuration, 5).begin(11);
    EXPECT_EQ(b.s().trailFrames, 300);
    EXPECT_EQ(b.s().historyWrite, 0);
    std::vector<uint8_t> before = b.pixels();
    // Past the 300 slots of the history ring and through a restart at 5 s.
    for (int k = 0; k < 420; ++k) {
        ASSERT_EQ(b.draw(), 0);
        b.clock.advance(20);
        const std::vector<uint8_t> after = b.pixels();
        ASSERT_TRUE(nothingErased(before, after)) << "call " << k + 1;
        before = after;
    }
    EXPECT_EQ(b.s().historyErase, 0);
    EXPECT_LT(b.s().trailFill, 420) << "the restart starts the count again";
    b.end();
    EXPECT_EQ(b.pixels(), before);
}

TEST_F(BezierTest, PointsTurnOnTheStepThatWouldCarryThemOut) {
    struct Case {
        int x, dx, speed, nx, ndx;
    };
    // Limits -52 .. 148 (xMin included, xMax excluded).
    const Case cases[] = {
        {147, +1, 4, 147, -1},  // x = xMax - 1 does not move
        {144, +1, 4, 144, -1},  // landing on xMax is out
        {143, +1, 4, 147, +1},  // xMax - 1 is in
        {-52, -1, 4, -52, +1},  // below xMin is out
        {-48, -1, 4, -52, -1},  // xMin itself is in
        {0, +1, 320, 0, -1},    // a long step past the limit
    };
    for (const Case& c : cases) {
        // y runs into its own limits, 100 lower than x's.
        std::array<gfx::Point, 1> p{gfx::Point{c.x, c.x - 100}};
        std::array<gfx::Point, 1> v{gfx::Point{c.dx, c.dx}};
        moveBezierPoints(p, v, c.speed, -52, 148, -152, 48);
        EXPECT_EQ(p[0], (gfx::Point{c.nx, c.nx - 100})) << c.x << " by " << c.dx * c.speed;
        EXPECT_EQ(v[0], (gfx::Point{c.ndx, c.ndx})) << c.x << " by " << c.dx * c.speed;
    }
}

TEST_F(BezierTest, BounceLimitsFollowTheStartingWidthAndHoldThePoints) {
    Bezier b;
    b.set(kWidth, 12).set(kSpeed, 37).set(kBeziers, 20).set(kSymmetry, 1).begin(5);
    const BezierState& s = b.s();
    EXPECT_EQ(s.pointCount, 44);
    EXPECT_EQ(s.xMax, 96 + 12 + 40);
    EXPECT_EQ(s.xMin, -52);
    EXPECT_EQ(s.yMax, 72 + 12 + 40);
    EXPECT_EQ(s.yMin, -52);
    for (int k = 0; k < s.pointCount; ++k) {
        EXPECT_TRUE(s.points[k].x >= 5 && s.points[k].x <= 91 && s.points[k].y >= 5 && s.points[k].y <= 67);
    }
    // A width that moves afterwards leaves the limits where they were.
    b.source(kWidth, kSourceOscFast);
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(b.draw(), 0);
        for (int p = 0; p < s.pointCount; ++p) {
            ASSERT_TRUE(s.points[p].x >= s.xMin && s.points[p].x < s.xMax) << p;
            ASSERT_TRUE(s.points[p].y >= s.yMin && s.points[p].y < s.yMax) << p;
        }
    }
    EXPECT_EQ(s.xMax, 148);
    EXPECT_EQ(s.yMin, -52);
}

TEST_F(BezierTest, CurvesShareTwoPointsSoOnlyHalfTheBeziersAreDrawn) {
    // The first points are scattered alike whatever N is, so equal pictures
    // mean equal curves.
    auto picture = [](int beziers) {
        Bezier b;
        b.set(kBeziers, beziers).set(kSymmetry, 1).begin(21);
        b.run(5);
        return b.pixels();
    };
    EXPECT_EQ(picture(1), picture(2));
    EXPECT_NE(picture(2), picture(3));
    EXPECT_EQ(picture(3), picture(4));
    EXPECT_EQ(picture(19), picture(20));
}

TEST_F(BezierTest, SymmetryOneIgnoresCentreAndSweep) {
    auto picture = [](int xc, int yc, int sweep) {
        Bezier b;
        b.set(kSymmetry, 1).set(kXCenter, xc).set(kYCenter, yc).set(kSweep, sweep).begin(9);
        b.run(4);
        return b.pixels();
    };
    EXPECT_EQ(picture(50, 50, 360), picture(10, 90, 45));
}

TEST_F(BezierTest, SymmetryCopiesTurnAboutTheCentreInSteps) {
    Bezier b;
    b.set(kSymmetry, 4).set(kSweep, 360).set(kXCenter, 30).set(kYCenter, 70).set(kWidth, 3).begin(13);
    ASSERT_EQ(b.draw(), 0);

    // The same curve, drawn by hand at 0, 1.57075, 3.1415 and 4.71225 radians.
    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 3, gfx::paletteIndex(1)));
    const IntPoint centre{96 * 30 / 100, 72 * 70 / 100};
    for (int c = 0; c < 4; ++c) {
        std::array<gfx::Point, 4> curve;
        for (int k = 0; k < 4; ++k) {
            IntPoint q{b.s().points[k].x - centre.x, b.s().points[k].y - centre.y};
            rotatePointInt(q, static_cast<float>(c) * (6.283f / 4.0f));
            curve[k] = {q.x + centre.x, q.y + centre.y};
        }
        p.PolyBezier(curve);
    }
    EXPECT_EQ(b.pixels(), ModuleRig::pixelsOf(want));
    EXPECT_EQ(b.painter.pen(), gfx::kBlackPen) << "the stock black pen is selected back";
    EXPECT_FALSE(b.painter.clipRegion().empty());
}

TEST_F(BezierTest, TilesShowTheFigureWhereTheTileTypeAdmitsIt) {
    struct Case {
        int tileType, cx, cy;
        std::vector<std::pair<int, int>> lit;  // the tiles that show the figure
        std::vector<std::pair<int, int>> same; // tiles that equal tile (0, 0) moved over
    };
    const Case cases[] = {
        {1, 2, 2, {{1, 0}, {0, 1}}, {}},
        {2, 2, 2, {{0, 0}, {1, 1}}, {}},
        {3, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {4, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 0}}},
        {5, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1}}},
        {0, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tile type " + std::to_string(c.tileType));
        Bezier b;
        b.set(kTileType, c.tileType).set(kXTiling, c.cx).set(kYTiling, c.cy).set(kClipTiles, 1);
        b.set(kSymmetry, 1).set(kWidth, 4).begin(17);
        b.run(3);
        const int tw = 96 / c.cx, th = 72 / c.cy;
        for (int n = 0; n < c.cx; ++n)
            for (int i = 0; i < c.cy; ++i) {
                int lit = 0;
                for (int y = i * th; y < (i + 1) * th; ++y)
                    for (int x = n * tw; x < (n + 1) * tw; ++x) lit += b.frame.at(x, y) != 0;
                const bool admitted = std::find(c.lit.begin(), c.lit.end(), std::pair{n, i}) != c.lit.end();
                EXPECT_EQ(lit > 0, admitted) << "tile " << n << "," << i;
            }
        for (auto [n, i] : c.same)
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    ASSERT_EQ(b.frame.at(n * tw + x, i * th + y), b.frame.at(x, y)) << n << "," << i;
    }
}

TEST_F(BezierTest, TileCoordinatesScaleAndMirrorByTheCommonRule) {
    // Unclipped, a mirrored column places x at (n + 1) * tw - x / cx: with the
    // figure itself turned round, tile (1, 0) of type 0 shows the mirror image
    // of tile (0, 0) of type 3.
    auto run = [](Bezier& b, int tileType) {
        b.set(kTileType, tileType).set(kXTiling, 2).set(kYTiling, 1).set(kClipTiles, 1).set(kSymmetry, 1);
        b.set(kWidth, 1).begin(23);
        b.run(1);
    };
    Bezier mirrored, plain;
    run(mirrored, 0);
    run(plain, 3);
    const BezierState& s = mirrored.s();
    std::array<gfx::Point, 4> expect;
    for (int k = 0; k < 4; ++k) expect[k] = {2 * 48 - s.points[k].x / 2, s.points[k].y};
    gfx::Surface want(96, 72);
    gfx::Painter p(want);
    p.IntersectClipRect(48, 0, 96, 72);
    p.SelectObject(gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::paletteIndex(1)));
    p.PolyBezier(expect);
    for (int y = 0; y < 72; ++y)
        for (int x = 48; x < 96; ++x) ASSERT_EQ(mirrored.frame.at(x, y), want.at(x, y)) << x << "," << y;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(mirrored.frame.at(x, y), plain.frame.at(x, y)) << x << "," << y;
}

TEST_F(BezierTest, DurationRestartsWithNewCurvesAfterFlushingTheTrail) {
    Bezier b;
    b.set(kDuration, 1).set(kTrailLength, 2).set(kSymmetry, 2).begin(29);
    const uint32_t t0 = b.clock.ticks();
    EXPECT_EQ(b.s().restartTime, t0 + 1000);
    const auto firstPoints = b.s().points;
    b.run(4, 250); // calls at t0 .. t0 + 750
    b.clock.set(t0 + 1000);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.s().colour, 5) << "no restart while the tick equals the restart time";
    b.clock.set(t0 + 1001);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.lit(), 0) << "the flush erased the whole trail";
    EXPECT_EQ(b.s().colour, 0);
    EXPECT_EQ(b.s().colourStep, 1);
    EXPECT_EQ(b.s().trailFill, 0);
    EXPECT_EQ(b.s().historyWrite, 6);
    EXPECT_EQ(b.s().historyErase, 6);
    EXPECT_EQ(b.s().restartTime, t0 + 2001);
    EXPECT_NE(b.s().points, firstPoints);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.s().colour, 1) << "the new figure starts its walk again";

    // "DurationMod" may carry a Duration past the control's 1000 s.
    b.set(kDuration, 1500);
    b.module->ops.start(*b.module);
    EXPECT_EQ(b.s().restartTime, b.clock.ticks() + 1500000);
}

TEST_F(BezierTest, RestartAndFreeEraseNothingOnceTheDisplayHasStopped) {
    Bezier b;
    b.set(kDuration, 1).set(kTrailLength, 2).begin(31);
    b.run(4, 300);
    b.running = 0;
    const std::vector<uint8_t> before = b.pixels();
    ASSERT_EQ(b.draw(), 0); // restarts: flush stops at once
    EXPECT_EQ(b.s().colour, 0);
    EXPECT_TRUE(nothingErased(before, b.pixels()));
    const std::vector<uint8_t> drawn = b.pixels();
    b.end();
    EXPECT_EQ(b.pixels(), drawn);
}

TEST_F(BezierTest, RestartTimeIsComparedAcrossTheTickWrap) {
    Bezier b;
    b.clock.set(0xFFFFFC18u); // 1000 ms before the wrap
    b.set(kDuration, 2).begin(37);
    EXPECT_EQ(b.s().restartTime, 0x000003E8u);
    b.run(1);
    b.clock.set(0x00000010u);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.s().colour, 2) << "a deadline past the wrap is still ahead";
    b.clock.set(0x000003E9u);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.s().colour, 0);
}

TEST_F(BezierTest, ARefusedCallChangesNothing) {
    Bezier b;
    b.set(kTrailLength, 1).set(kDrawStart, 50).set(kDrawStop, 100).begin(41);
    b.run(5);
    const BezierState before = [&] {
        BezierState copy;
        copy.colour = b.s().colour;
        copy.trailFill = b.s().trailFill;
        copy.historyWrite = b.s().historyWrite;
        copy.historyErase = b.s().historyErase;
        copy.points = b.s().points;
        return copy;
    }();
    const std::vector<uint8_t> frame = b.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(b.draw(), kDrawWindowClosed);
    EXPECT_EQ(b.s().colour, before.colour);
    EXPECT_EQ(b.s().trailFill, before.trailFill);
    EXPECT_EQ(b.s().historyWrite, before.historyWrite);
    EXPECT_EQ(b.s().historyErase, before.historyErase);
    EXPECT_EQ(b.s().points, before.points);
    EXPECT_EQ(b.pixels(), frame);
}

TEST_F(BezierTest, ColourWalksUpAndDownThePaletteUsingEachEndOnce) {
    Bezier b(16, 12);
    b.set(kWidth, 1).set(kSymmetry, 1).begin(43);
    std::vector<int> walk;
    for (int k = 0; k < 472; ++k) {
        ASSERT_EQ(b.draw(), 0);
        walk.push_back(b.s().colour);
    }
    for (int k = 0; k < 235; ++k) EXPECT_EQ(walk[size_t(k)], k + 1);
    for (int k = 235; k < 470; ++k) EXPECT_EQ(walk[size_t(k)], 469 - k);
    EXPECT_EQ(walk[470], 1);
    EXPECT_EQ(walk[471], 2);
}

TEST_F(BezierTest, LiveControlsMoveTheFrameParametersButNotTheControls) {
    Bezier b;
    b.source(kSymmetry, kSourceOscFast).source(kSpeed, kSourceNoise).begin(47);
    const int32_t symmetry = b.module->control(kSymmetry).value, speed = b.module->control(kSpeed).value;
    std::set<int32_t> symmetries, speeds;
    for (int k = 0; k < 60; ++k) {
        ASSERT_EQ(b.draw(), 0);
        symmetries.insert(b.s().params.symmetry);
        speeds.insert(b.s().params.speed);
        EXPECT_EQ(b.s().params.width, 12) << "a Set control keeps its start value";
    }
    EXPECT_GE(symmetries.size(), 3u);
    EXPECT_GT(speeds.size(), 10u);
    EXPECT_EQ(b.module->control(kSymmetry).value, symmetry);
    EXPECT_EQ(b.module->control(kSpeed).value, speed);
}

TEST_F(BezierTest, SoundLevelsBeyondTheRangeStayInsideTheControlLimits) {
    // A publisher's level is not limited; a tiling of thousands would stall
    // the display (millions of curves per call), so live values keep to the
    // control's absolute limits.
    block.setCompanionRunning(1);
    block.setModulesSoundEnabled(1);
    block.setLevelScale(1.0f);
    Bezier b;
    // The gate follows the volume now; Draw Start 1 with Draw Stop 0 keeps it open at any level.
    b.set(kDrawStart, 1).set(kDrawStop, 0);
    b.source(kXTiling, kSourceLeft).source(kSymmetry, kSourceLeft).begin(53);
    block.setLevelLeft(1000.0f);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.s().params.xTiling, 20);
    EXPECT_EQ(b.s().params.symmetry, 32);
    block.setLevelLeft(-1000.0f);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.s().params.xTiling, 1);
    EXPECT_EQ(b.s().params.symmetry, 1);
}

// A display asked to stop ends the figure it is drawing: the loops over the
// copies and tiles stop at once, whatever the controls ask for.
TEST_F(BezierTest, AStoppedDisplayDrawsNothingMoreEvenAtTheControlsLimits) {
    Bezier b(64, 48);
    for (ControlSlot& c : b.module->controls)
        if (c.defined) c.value = c.absMax;
    b.set(kDrawStart, 0).begin(17);
    b.running = 0;
    const std::vector<uint8_t> before = b.pixels();
    b.painter.setWorkBudget(-1);
    ASSERT_EQ(b.draw(), 0);
    EXPECT_EQ(b.painter.workDone(), 0) << "the painter was still called";
    EXPECT_EQ(b.pixels(), before);
}

// A long trail erased at the restart does not have to fit in one frame's
// budget: the erasing goes on over the next draws, one whole figure at a
// time, and the restart waits for it. The picture is the one a single long
// erase leaves.
TEST_F(BezierTest, ATrailErasedOverSeveralBudgetsLeavesThePictureOfOneErase) {
    Bezier once, spread;
    for (Bezier* b : {&once, &spread}) b->set(kDuration, 1).set(kTrailLength, 12).set(kSymmetry, 3).set(kWidth, 5).begin(19);
    int64_t heaviest = 0;
    for (int k = 0; k < 9; ++k) {
        once.painter.setWorkBudget(-1);
        ASSERT_EQ(once.draw(), 0);
        heaviest = std::max(heaviest, once.painter.workDone());
        once.clock.advance(100);
    }
    ASSERT_GT(heaviest, 0);
    // Room for a draw call and a half: a stroke and its erase, never the whole trail.
    const int64_t budget = heaviest * 3 / 2;
    for (int k = 0; k < 9; ++k) {
        spread.painter.setWorkBudget(budget);
        ASSERT_EQ(spread.draw(), 0);
        spread.clock.advance(100);
    }
    ASSERT_EQ(spread.pixels(), once.pixels());

    once.clock.advance(1000);
    spread.clock.advance(1000);
    // The process has one random generator: both restarts draw the same points.
    seedRandom(77);
    once.painter.setWorkBudget(-1);
    ASSERT_EQ(once.draw(), 0); // erases the 36 calls of trail, then restarts
    EXPECT_FALSE(once.s().restartPending);
    int calls = 0;
    seedRandom(77);
    do {
        spread.painter.setWorkBudget(budget);
        ASSERT_EQ(spread.draw(), 0);
        ++calls;
    } while (spread.s().restartPending && calls < 100);
    EXPECT_GT(calls, 2) << "the erase fitted in one budget: the test shows nothing";
    EXPECT_FALSE(spread.s().restartPending);
    EXPECT_EQ(spread.pixels(), once.pixels());
    EXPECT_EQ(spread.s().colour, once.s().colour);
    for (Bezier* b : {&once, &spread}) {
        b->painter.setWorkBudget(-1);
        ASSERT_EQ(b->draw(), 0);
    }
    EXPECT_EQ(spread.pixels(), once.pixels()) << "the restarts differ";
}

TEST_F(BezierTest, GoldenFrames) {
    {
        Bezier b(64, 48);
        b.set(kTrailLength, 4).set(kWidth, 3).set(kSpeed, 3).set(kBeziers, 3).set(kSymmetry, 1).begin(1234);
        b.run(40, 20);
        expectGoldenFrame(b.frame, "bezier_trail");
    }
    {
        Bezier b(64, 48);
        b.set(kTrailLength, 100).set(kWidth, 2).set(kSymmetry, 3).set(kXTiling, 2).set(kYTiling, 2);
        b.set(kClipTiles, 1).begin(4321);
        b.run(30, 20);
        expectGoldenFrame(b.frame, "bezier_symmetry_tiles");
    }
}

} // namespace
} // namespace lumio
