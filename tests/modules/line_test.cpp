/*
 * Exercises the line module: a quadrilateral with four bouncing corners that a call moves and
 * fills, while an eraser replays the same path some calls later. A rig sets the controls, begin
 * seeds the generator and starts the module, and draw or run makes the calls; the checks then read
 * the module's state and the frame's pixels. Some expected pictures are painted by hand with a
 * second painter and compared whole. Palette index i stands in the frame as 10 + i, so 0 means
 * nothing drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/tiling.h"
#include "module_rig.h"
#include "modules/vector/line.h"

namespace lumio {
namespace {

using namespace line_slot;

// A rig for the line module. set answers a ModuleRig reference, so moving cannot follow set in a
// chain, though set can follow moving.
struct Line : ModuleRig {
    explicit Line(int w = 96, int h = 72) : ModuleRig(kKindLine, w, h) {}
    LineState& s() { return state<LineState>(); }
    // "Noise" over value..value answers value at every call.
    Line& moving(int slot, int32_t value) {
        source(slot, kSourceNoise);
        // Equal bounds leave the source no room, so the control is live and its value is still
        // known.
        module->control(slot).rangeLo = module->control(slot).rangeHi = value;
        return *this;
    }
};

using LineTest = ModuleTest;

// Every pixel lit in `before` is still lit in `after`.
bool nothingErased(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    // Both pictures must have the same size, as after is read at the indices of before. A pixel
    // may change its index and still count as kept.
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k] != 0 && after[k] == 0) return false;
    return true;
}

// With index j drawn by call j, the oldest index in the frame tells how far back the trail
// reaches. A trail of 1 keeps three calls, so at call 10 nothing older than call 8 may show.
TEST_F(LineTest, ShortTrailsEraseExactlyWhatTheyFilledAndLeaveNoTrace) {
    struct Case {
        const char* what;
        int trail, symmetry, xTiling, yTiling, tileType;
        std::array<int, 4> deltas; // Delta X1, Y1, X2, Y2
        bool live = false;         // Symmetry, Sweep and X Tiling moving
    };
    const Case cases[] = {
        {"shortest trail, default copies", 1, 3, 1, 1, 0, {5, 5, 5, 5}},
        {"one copy, fast ends bouncing", 2, 1, 1, 1, 0, {50, 31, 17, 44}},
        {"mirrored tiles", 2, 2, 2, 2, 0, {7, 3, 4, 9}},
        {"chequered tiles", 5, 4, 3, 2, 1, {6, 2, 1, 8}},
        {"an end standing still", 1, 3, 1, 1, 3, {0, 0, 6, 5}},
        {"copies, sweep and tiling moving", 4, 3, 1, 1, 0, {5, 4, 3, 6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line l;
        l.set(kTrailLength, c.trail).set(kSymmetry, c.symmetry).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling);
        l.set(kTileType, c.tileType);
        for (int k = 0; k < 4; ++k) l.set(kDeltaX1 + k, c.deltas[size_t(k)]);
        // Live controls change the copies and tiles between a fill and its erasure, and the
        // erasure must still hit what the earlier fill covered.
        if (c.live) {
            for (auto [slot, lo, hi] : {std::tuple{kSymmetry, 1, 5}, {kSweep, 200, 360}, {kXTiling, 1, 3}}) {
                l.source(slot, kSourceOscFast);
                l.module->control(slot).rangeLo = lo;
                l.module->control(slot).rangeHi = hi;
            }
        }
        l.begin(7);
        // The trail counts in threes. The longest run is 15 + 40 = 55 calls, well below 235, where
        // the index would turn back and no longer name its call.
        const int trailFrames = 3 * c.trail;
        // Call j fills with palette index j ("Rate" 1 from 0), so a pixel's
        // value names the call that filled it last.
        int shown = 0;
        for (int k = 1; k <= trailFrames + 40; ++k) {
            ASSERT_EQ(l.draw(), 0);
            const int oldest = l.lowestIndexShown();
            // A black frame answers 256, which passes the check below without showing anything, so
            // the calls that do show a fill are counted.
            shown += oldest < 256;
            EXPECT_GT(oldest, k - trailFrames) << "call " << k << " still shows call " << oldest;
        }
        EXPECT_GT(shown, (trailFrames + 40) / 2) << "the fills were mostly off the frame";
        // The frame belongs to the rig and can be read after free. The rig's destructor calls end
        // again, which then finds no state and does nothing.
        l.end();
        EXPECT_EQ(l.lit(), 0) << "the flush at free left a trace";
    }
}

TEST_F(LineTest, WithSeveralStripsTheEraserRepaintsInTheCurrentStrips) {
    // The same calls by hand: each call's quadrilateral in its strips, and
    // from the fourth call on the one of three calls earlier again, in the
    // strips of the call that replays it; the flush replays the last three.
    // "Type" 1 with an odd count turns the alternation once per
    // quadrilateral; after each call's own fill it is set from the calls
    // counted so far.
    Line l;
    l.set(kTrailLength, 1).set(kColors, 3).set(kType, 1).set(kRate, 3).set(kSymmetry, 1).begin(11);
    gfx::Surface want(96, 72);
    gfx::Painter by(want);
    std::vector<LineQuad> filled;
    int32_t toggle = 0;
    for (int k = 1; k <= 20; ++k) {
        ASSERT_EQ(l.draw(), 0);
        // draw moves the corners before it fills, so the quadrilateral read afterwards is the one
        // just filled.
        filled.push_back(l.s().quad);
        fillLineStrips(by, l.s().quad, 3, 1, l.s().colour, toggle);
        // This gives 0, 1, 0, 1 for calls 1 to 4 and 1 from then on. The eraser's three strips
        // turn it an odd number of times, so from the fourth call on a call ends with 0.
        toggle = std::min(k - 1, 3) % 2;
        if (k > 3) fillLineStrips(by, filled[size_t(k - 4)], 3, 1, l.s().colour, toggle);
        ASSERT_EQ(l.pixels(), ModuleRig::pixelsOf(want)) << "call " << k;
        ASSERT_EQ(l.s().stripToggle, toggle);
    }
    // Replays calls 18, 19 and 20 in the last call's colour. It has to come before end, since free
    // drops the state that s() reads.
    for (int k = 18; k <= 20; ++k) fillLineStrips(by, filled[size_t(k - 1)], 3, 1, l.s().colour, toggle);
    l.end();
    EXPECT_EQ(l.pixels(), ModuleRig::pixelsOf(want)) << "the flush repaints too";
    // With several strips the flush paints colours and not black, so the frame stays lit.
    EXPECT_GT(l.lit(), 0);
}

TEST_F(LineTest, TrailLength100NeverErasesNotEvenAtRestartOrFree) {
    Line l;
    l.set(kDuration, 5).set(kDeltaX1, 9).set(kDeltaY2, 7).begin(13);
    EXPECT_EQ(l.s().trailFrames, 300);
    EXPECT_EQ(l.s().historyWrite, 0);
    std::vector<uint8_t> before = l.pixels();
    for (int k = 0; k < 420; ++k) { // past the 300 slots of the ring and through a restart at 5 s
        ASSERT_EQ(l.draw(), 0);
        l.clock.advance(20);
        const std::vector<uint8_t> after = l.pixels();
        ASSERT_TRUE(nothingErased(before, after)) << "call " << k + 1;
        // Each picture is the base for the next, so a pixel that is erased and later filled again
        // is caught at the call that lost it.
        before = after;
    }
    EXPECT_EQ(l.s().historyErase, 0);
    // Call k + 1 runs 20 k ms after the start. The first one past 5000 ms is call 252, at 5020 ms,
    // which leaves 168 calls to count after the restart.
    EXPECT_LT(l.s().trailFill, 420) << "the restart starts the count again";
    l.end();
    EXPECT_EQ(l.pixels(), before);
}

TEST_F(LineTest, TrailOfOneErasesTheFillOfThreeCallsEarlierFromTheFourthCallOn) {
    Line l;
    l.set(kTrailLength, 1).set(kSymmetry, 1).begin(17);
    // Both positions start at three times the trail length. Writing moves on one slot a call, from
    // 3 to 7 after four calls, while erasing first moves on the fourth.
    EXPECT_EQ(l.s().historyWrite, 3);
    EXPECT_EQ(l.s().historyErase, 3);
    l.run(3);
    EXPECT_EQ(l.s().trailFill, 3);
    const std::vector<uint8_t> third = l.pixels();
    // Value 11 is index 1, the first call's fill. If calls 2 and 3 had covered it all, the loop
    // below would check nothing.
    ASSERT_GT(l.countValue(11), 0);
    l.run(1);
    EXPECT_EQ(l.s().historyErase, 4);
    EXPECT_EQ(l.s().historyWrite, 7);
    const std::vector<uint8_t> fourth = l.pixels();
    for (size_t k = 0; k < third.size(); ++k)
        if (third[k] == 11) {
            // Black is expected even where the fourth fill lies over the first, because the
            // erasing comes after the fill.
            ASSERT_EQ(fourth[k], 0) << "pixel " << k;
        }
}

// Positions are percentages of the frame: 10 of 200 is 20, and 99 is 198. Corners 0 and 1 lead,
// and 2 and 3 trail one delta behind: 198 - 50 = 148 and 20 - 4 = 16.
TEST_F(LineTest, TheEndsStartWherePlacedWithTheTrailingCornersOneStepBehind) {
    Line l(200, 100);
    l.set(kX1, 10).set(kY1, 33).set(kX2, 99).set(kY2, 100).set(kDeltaX1, 4).set(kDeltaY1, 0).set(kDeltaX2, 50);
    l.set(kDeltaY2, 7).begin(19);
    const LineState& s = l.s();
    EXPECT_EQ(s.quad, (LineQuad{{{20, 33}, {198, 100}, {148, 93}, {16, 33}}}));
    EXPECT_EQ(s.velocities, (LineQuad{{{4, 0}, {50, 7}, {50, 7}, {4, 0}}}));
    EXPECT_EQ(s.eraseQuad, s.quad);
    EXPECT_EQ(s.eraseVelocities, s.velocities);
    // The corners may leave the frame by 40 pixels. The upper limits, 200 + 40 and 100 + 40, are
    // themselves out, while the lower ones are still in.
    EXPECT_EQ(s.xMax, 240);
    EXPECT_EQ(s.xMin, -40);
    EXPECT_EQ(s.yMax, 140);
    EXPECT_EQ(s.yMin, -40);
    EXPECT_EQ(s.cx, 100);
    EXPECT_EQ(s.cy, 50);
    EXPECT_EQ(s.colour, 0);
    EXPECT_EQ(s.colourStep, 1);
}

TEST_F(LineTest, CornersMoveOnTheirOwnAndTurnOnTheStepThatWouldCarryThemOut) {
    struct Case {
        const char* what;
        IntPoint corner, velocity;
        IntPoint movedTo, turnedTo;
    };
    // A 96 x 72 frame: x in -40 .. 135, y in -40 .. 111.
    const Case cases[] = {
        {"free", {40, 30}, {5, -5}, {45, 25}, {5, -5}},
        {"onto the last x", {130, 30}, {5, 5}, {135, 35}, {5, 5}},
        {"onto the x limit is out", {131, 30}, {5, 5}, {131, 35}, {-5, 5}},
        {"the lowest y is in", {0, -35}, {-5, -5}, {-5, -40}, {-5, -5}},
        {"below it is out", {0, -36}, {-5, -5}, {-5, -36}, {-5, 5}},
        {"a delta of 0 stands still", {12, 70}, {0, 0}, {12, 70}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Line l;
        l.set(kSymmetry, 1).begin(23);
        const LineQuad others = l.s().quad;
        // Placed after begin, which sets the corners from the controls. Only corner 2 is changed,
        // so corner 0 can show that a turn stays with its own corner.
        l.s().quad[2] = c.corner;
        l.s().velocities[2] = c.velocity;
        ASSERT_EQ(l.draw(), 0);
        EXPECT_EQ(l.s().quad[2], c.movedTo);
        EXPECT_EQ(l.s().velocities[2], c.turnedTo);
        EXPECT_EQ(l.s().quad[0], (IntPoint{others[0].x + 5, others[0].y + 5})) << "the others go their own way";
    }
}

// With deltas of 0 the trailing corner starts zero steps behind, on the leading one, and neither
// moves, so the quadrilateral stays a triangle.
TEST_F(LineTest, AnEndWithoutDeltasKeepsItsTrailingCornerOnIt) {
    Line l;
    l.set(kDeltaX1, 0).set(kDeltaY1, 0).set(kSymmetry, 1).begin(29);
    const IntPoint still = l.s().quad[0];
    l.run(50);
    EXPECT_EQ(l.s().quad[0], still);
    EXPECT_EQ(l.s().quad[3], still);
    EXPECT_GT(l.lit(), 0) << "the other end sweeps triangles";
}

TEST_F(LineTest, IndexWalksByRateAndIsHeldAtTheEndsItOvershoots) {
    struct Case {
        int rate;
        std::vector<int32_t> walk;
    };
    // 235 shows twice, because only the step to 236 turns the walk and it is held at 235. 0 shows
    // once, because reaching it turns the walk at once.
    std::vector<int32_t> byOne;
    for (int v = 1; v <= 235; ++v) byOne.push_back(v);
    for (int v = 235; v >= 0; --v) byOne.push_back(v);
    byOne.push_back(1);
    byOne.push_back(2);
    // At rate 80, 160 + 80 = 240 is held at 235, and 75 - 80 = -5 is held at 0.
    const Case cases[] = {
        {1, byOne},
        {100, {100, 200, 235, 135, 35, 0, 100, 200}},
        {80, {80, 160, 235, 155, 75, 0, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate));
        Line l(16, 12);
        l.set(kRate, c.rate).set(kSymmetry, 1).begin(31);
        for (size_t k = 0; k < c.walk.size(); ++k) {
            ASSERT_EQ(l.draw(), 0);
            ASSERT_EQ(l.s().colour, c.walk[k]) << "call " << k + 1;
        }
    }
}

TEST_F(LineTest, StripsSplitTheQuadrilateralFromTheSecondEndToTheFirst) {
    // A quadrilateral whose edge Q1-Q0 runs from (300, 0) to (0, 0).
    const LineQuad quad{{{0, 0}, {300, 0}, {300, 40}, {0, 40}}};
    struct Case {
        const char* what;
        int32_t colors, type, colour, toggle;
        std::vector<std::pair<int, int>> runs; // (first x, index) from the left, rows 1 .. 39
        int32_t toggleAfter;
    };
    // Strips count from the second end, on the right here, and strip n gets colour + n modulo 236:
    // from 234 that is 234, 235, 0, 1. Type 1 shows 235 - i for index i while the toggle is 0 and
    // turns the toggle with each strip, so four strips from 10 give 225, 11, 223, 13.
    const Case cases[] = {
        {"two strips", 2, 0, 7, 0, {{0, 8}, {151, 7}}, 0},
        {"four strips", 4, 0, 234, 0, {{0, 1}, {76, 0}, {151, 235}, {226, 234}}, 0},
        {"type 1 mirrors every other strip", 4, 1, 10, 0, {{0, 13}, {76, 223}, {151, 11}, {226, 225}}, 0},
        {"type 1 from a toggle at 1", 3, 1, 10, 1, {{0, 12}, {101, 224}, {201, 10}}, 0},
        {"type 1 leaves the toggle turned", 3, 1, 10, 0, {{0, 223}, {101, 11}, {201, 225}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::Surface frame(320, 48);
        gfx::Painter dc(frame);
        int32_t toggle = c.toggle;
        fillLineStrips(dc, quad, c.colors, c.type, c.colour, toggle);
        EXPECT_EQ(toggle, c.toggleAfter);
        for (int y = 1; y < 40; ++y)
            for (int x = 0; x <= 300; ++x) {
                // The runs stand from left to right, so the last one that starts at or before x
                // decides.
                int want = 0;
                for (auto [from, index] : c.runs)
                    if (x >= from) want = 10 + index;
                ASSERT_EQ(frame.at(x, y), want) << x << "," << y;
            }
        EXPECT_EQ(frame.at(301, 20), 0);
    }
}

TEST_F(LineTest, OneStripIsTheWholeQuadrilateralWithTheSelectedPenAndBrush) {
    gfx::Surface frame(64, 48), want(64, 48);
    gfx::Painter dc(frame), by(want);
    for (gfx::Painter* p : {&dc, &by}) {
        p->SelectObject(gfx::kNullPen);
        p->SelectObject(gfx::CreateSolidBrush(gfx::paletteIndex(42)));
    }
    const LineQuad quad{{{5, 3}, {60, 12}, {50, 40}, {8, 30}}};
    int32_t toggle = 0;
    // With one strip the colour 99 and type 1 play no part: brush 42, selected beforehand, fills
    // the shape and the toggle is left alone.
    fillLineStrips(dc, quad, 1, 1, 99, toggle);
    const std::array<gfx::Point, 4> corners{{{5, 3}, {60, 12}, {50, 40}, {8, 30}}};
    by.Polygon(corners);
    EXPECT_EQ(ModuleRig::pixelsOf(frame), ModuleRig::pixelsOf(want));
    EXPECT_EQ(toggle, 0);
}

TEST_F(LineTest, RotatedCopiesTurnAboutTheFrameCentre) {
    Line l(97, 73);
    l.set(kSymmetry, 3).set(kSweep, 360).set(kDeltaX1, 9).set(kDeltaY2, 12).begin(37);
    ASSERT_EQ(l.draw(), 0);

    // The quadrilateral after the call's step, drawn by hand at 0, 2.0943 and 4.1887 radians.
    gfx::Surface want(97, 73);
    gfx::Painter by(want);
    by.SelectObject(gfx::kNullPen);
    by.SelectObject(gfx::CreateSolidBrush(gfx::paletteIndex(1)));
    for (int c = 0; c < 3; ++c) {
        std::array<gfx::Point, 4> copy;
        for (size_t k = 0; k < 4; ++k) {
            // The centre of 97 x 73 is (48, 36) in whole pixels. The rotation turns about the
            // origin, so the corner is moved there first and back afterwards.
            IntPoint q{l.s().quad[k].x - 48, l.s().quad[k].y - 36};
            rotatePointInt(q, static_cast<float>(c) * (6.283f / 3.0f));
            copy[k] = {q.x + 48, q.y + 36};
        }
        by.Polygon(copy);
    }
    EXPECT_EQ(l.pixels(), ModuleRig::pixelsOf(want));
    EXPECT_EQ(l.painter.pen(), gfx::kBlackPen) << "the pen in use before is selected back";
    EXPECT_EQ(l.painter.brush(), gfx::kWhiteBrush);
}

// Both runs use seed 41, so Sweep is the only thing that differs between them.
TEST_F(LineTest, SymmetryOneIgnoresSweep) {
    auto picture = [](int sweep) {
        Line l;
        l.set(kSymmetry, 1).set(kSweep, sweep).begin(41);
        l.run(8);
        return l.pixels();
    };
    EXPECT_EQ(picture(360), picture(45));
}

TEST_F(LineTest, TilesShowTheFillWhereTheTileTypeAdmitsIt) {
    struct Case {
        int tileType;
        std::vector<std::pair<int, int>> lit;  // of 2 x 2 tiles
        std::vector<std::pair<int, int>> same; // tiles that equal tile (0, 0) moved over
    };
    // Tiles are named column first. Type 1 admits those whose column and row add up to an odd
    // number, type 2 those with an even sum, and type 3 all four, moved over and not mirrored.
    const Case cases[] = {
        {1, {{1, 0}, {0, 1}}, {}},
        {2, {{0, 0}, {1, 1}}, {}},
        {3, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tile type " + std::to_string(c.tileType));
        Line l;
        // The ends kept inside the frame, so no fill spills over a tile's edge.
        l.set(kTileType, c.tileType).set(kXTiling, 2).set(kYTiling, 2).set(kSymmetry, 1).begin(43);
        l.run(3);
        expectTilesShown(l.frame, 2, 2, c.lit, c.same);
    }
}

TEST_F(LineTest, MovingDeltasSetBothCornersOfAnEndKeepingTheLeadingDirection) {
    Line l;
    l.set(kSymmetry, 1).begin(47);
    l.moving(kDeltaX1, 9).moving(kDeltaY2, 0); // after start, which would take them as the run's values
    // The two corners of the first end get opposite x directions by hand. A live delta supplies
    // only the size: 9 with a leading velocity of -5 gives -9 for both corners.
    l.s().velocities[0] = {-5, 5};
    l.s().velocities[3] = {5, 5};
    l.s().velocities[1] = {5, -5};
    ASSERT_EQ(l.draw(), 0);
    EXPECT_EQ(l.s().velocities[0], (IntPoint{-9, 5}));
    EXPECT_EQ(l.s().velocities[3], (IntPoint{-9, 5})) << "the trailing corner takes the leading one's direction";
    EXPECT_EQ(l.s().velocities[1], (IntPoint{5, 0}));
    EXPECT_EQ(l.s().velocities[2], (IntPoint{5, 0}));
    EXPECT_EQ(l.s().eraseVelocities[0], (IntPoint{5, 5})) << "the eraser keeps the velocities it started with";
    // The live 9 is not written back over the control's own value.
    EXPECT_EQ(l.module->control(kDeltaX1).value, 5);
}

TEST_F(LineTest, DurationRestartsFromThePlacedEndsAfterFlushingTheTrail) {
    Line l;
    l.set(kDuration, 1).set(kTrailLength, 2).set(kSymmetry, 2).begin(53);
    const uint32_t t0 = l.clock.ticks();
    EXPECT_EQ(l.s().restartTime, t0 + 1000);
    const LineQuad placed = l.s().quad;
    l.run(4, 250); // calls at t0 .. t0 + 750
    l.clock.set(t0 + 1000);
    ASSERT_EQ(l.draw(), 0);
    EXPECT_EQ(l.s().colour, 5) << "no restart while the tick equals the restart time";
    // The clock has to pass the restart time, not just reach it. This call flushes and restarts
    // but fills nothing, and the next restart counts from its own tick: 1001 + 1000 = 2001.
    l.clock.set(t0 + 1001);
    ASSERT_EQ(l.draw(), 0);
    EXPECT_EQ(l.lit(), 0) << "the flush erased the whole trail";
    EXPECT_EQ(l.s().quad, placed);
    EXPECT_EQ(l.s().colour, 0);
    EXPECT_EQ(l.s().trailFill, 0);
    EXPECT_EQ(l.s().historyWrite, 6);
    EXPECT_EQ(l.s().historyErase, 6);
    EXPECT_EQ(l.s().restartTime, t0 + 2001);
}

TEST_F(LineTest, RestartAndFreeEraseNothingOnceTheDisplayHasStopped) {
    Line l;
    l.set(kDuration, 1).set(kTrailLength, 2).begin(59);
    // Four calls 300 ms apart leave the clock at 1200 ms, past the restart time of 1000.
    l.run(4, 300);
    l.running = 0;
    const std::vector<uint8_t> before = l.pixels();
    ASSERT_EQ(l.draw(), 0); // restarts: the flush stops at once, and nothing is filled
    EXPECT_EQ(l.s().colour, 0);
    EXPECT_EQ(l.pixels(), before);
    l.end();
    EXPECT_EQ(l.pixels(), before);
}

TEST_F(LineTest, ARefusedCallChangesNothing) {
    Line l;
    l.set(kTrailLength, 1).set(kDrawStart, 50).set(kDrawStop, 100).begin(61);
    l.run(5);
    // Copied by value, since s() answers a reference to the live state, which would compare equal
    // to itself.
    const LineQuad quad = l.s().quad, eraseQuad = l.s().eraseQuad;
    const int32_t colour = l.s().colour, fill = l.s().trailFill, write = l.s().historyWrite;
    const std::vector<uint8_t> frame = l.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(l.draw(), kDrawWindowClosed);
    EXPECT_EQ(l.s().quad, quad);
    EXPECT_EQ(l.s().eraseQuad, eraseQuad);
    EXPECT_EQ(l.s().colour, colour);
    EXPECT_EQ(l.s().trailFill, fill);
    EXPECT_EQ(l.s().historyWrite, write);
    EXPECT_EQ(l.pixels(), frame);
}

TEST_F(LineTest, NoFrameAtAllIsHarmless) {
    // The configuration program: controls only, no frame.
    ModuleLists lists;
    ModuleContext* m = addModule(lists, kKindLine);
    // The shortest trail makes the later ones of the ten draws reach the eraser as well, again
    // without a painter.
    m->control(kTrailLength).value = 1;
    ASSERT_EQ(m->ops.allocate(*m), 0);
    m->ops.start(*m);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(m->ops.draw(*m), 0);
    m->ops.free(*m);
    EXPECT_FALSE(m->state);
}

TEST_F(LineTest, GoldenFrames) {
    {
        Line l;
        // A trail of 4 keeps twelve calls, so most of the 60 calls also erase. The fixed seed
        // makes the frame repeatable.
        l.set(kTrailLength, 4).set(kDeltaX1, 3).set(kDeltaY1, 7).set(kDeltaX2, 6).set(kDeltaY2, 2).begin(1234);
        l.run(60, 20);
        expectGoldenFrame(l.frame, "line_trail");
    }
    {
        Line l;
        l.set(kColors, 7).set(kType, 1).set(kRate, 2).set(kSymmetry, 2).set(kXTiling, 2).set(kYTiling, 2);
        l.begin(4321);
        l.run(40, 20);
        expectGoldenFrame(l.frame, "line_strips_tiles");
    }
}

} // namespace
} // namespace lumio
