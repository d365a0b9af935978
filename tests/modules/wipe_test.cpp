#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "module_rig.h"
#include "modules/raster/wipe.h"

namespace lumio {
namespace {

using namespace wipe_slot;

// The module's clock, which hands every pause of the wipe to the test: the
// frame can be looked at between shapes, and the display stopped.
struct PacingClock final : Clock {
    VirtualClock& base;
    std::vector<uint32_t> pauses;
    std::function<void()> onPause;
    explicit PacingClock(VirtualClock& c) : base(c) {}
    uint32_t ticks() override { return base.ticks(); }
    void sleep(uint32_t ms) override {
        pauses.push_back(ms);
        base.advance(ms);
        if (onPause) onPause();
    }
    uint32_t slept() const {
        uint32_t sum = 0;
        for (uint32_t ms : pauses) sum += ms;
        return sum;
    }
};

struct Wipe : ModuleRig {
    PacingClock pacing{clock};
    // Type, steps and tiling as given, not drawn at random; the wipe is due
    // at the first draw.
    Wipe(int w, int h, int32_t type, int32_t xStep = 8, int32_t yStep = 8) : ModuleRig(kKindWipe, w, h) {
        module->clock = &pacing;
        for (int slot : {kType, kXStep, kYStep, kXTiling, kYTiling}) source(slot, kSourceSet);
        set(kType, type).set(kXStep, xStep).set(kYStep, yStep).set(kDuration, 0);
    }
    // The pauses of the base's free would land on a clock already gone.
    ~Wipe() {
        pacing.onPause = nullptr;
        end();
    }
    WipeState& s() { return state<WipeState>(); }
    Wipe& tiles(int32_t across, int32_t down, int32_t tileType) {
        set(kXTiling, across).set(kYTiling, down).set(kTileType, tileType);
        return *this;
    }
    // Every pixel a palette index, so that any pixel the wipe misses shows.
    void paint() {
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) frame.pixel(x, y) = uint8_t(10 + (x * 7 + y * 3) % 236);
    }
    // Pauses after every shape (Speed 32: 20 ms each), so each pause follows one shape.
    void pauseAfterEveryShape() { set(kSpeed, 32); }
    bool blackAt(int x, int y) const { return frame.at(x, y) == 0; }
    // The black columns of row y.
    std::set<int> blackColumns(int y) const {
        std::set<int> out;
        for (int x = 0; x < frame.width(); ++x)
            if (blackAt(x, y)) out.insert(x);
        return out;
    }
};

using WipeTest = ModuleTest;

const char* const kTypeNames[] = {"left to right", "right to left", "diagonal", "random blocks"};

TEST_F(WipeTest, EveryTypeEndsBlackAlsoWhenTheDisplayStopsHalfway) {
    struct Case {
        int32_t type, xStep, yStep, xTiling, yTiling, tileType;
    };
    const Case cases[] = {
        {kWipeLeftToRight, 8, 8, 4, 4, 0},  {kWipeRightToLeft, 3, 8, 3, 5, 3}, {kWipeDiagonal, 8, 8, 4, 4, 0},
        {kWipeDiagonal, 1, 10, 2, 3, 1},    {kWipeRandomBlocks, 8, 8, 4, 4, 0}, {kWipeRandomBlocks, 20, 40, 1, 1, 2},
        {kWipeLeftToRight, 40, 1, 1, 1, 1}, // the chequer half of one tile admits nothing: only the fill blackens
    };
    for (const Case& c : cases) {
        for (const bool stopHalfway : {false, true}) {
            SCOPED_TRACE(std::string(kTypeNames[c.type]) + " " + std::to_string(c.xStep) + "x" +
                         std::to_string(c.yStep) + (stopHalfway ? ", stopped halfway" : ", to the end"));
            Wipe w(96, 72, c.type, c.xStep, c.yStep);
            w.tiles(c.xTiling, c.yTiling, c.tileType).pauseAfterEveryShape();
            w.begin(3);
            w.paint();
            // Another module's clip is no excuse for a picture left behind.
            w.painter.IntersectClipRect(10, 10, 20, 20);
            // Stopped after the second shape; every case has more.
            if (stopHalfway) {
                w.pacing.onPause = [&] {
                    if (w.pacing.pauses.size() < 2) return;
                    ASSERT_GT(w.lit(), 0) << "not yet done";
                    w.running = 0;
                };
            }
            ASSERT_EQ(w.draw(), 0);
            EXPECT_EQ(w.lit(), 0);
            if (stopHalfway) {
                EXPECT_EQ(w.pacing.pauses.size(), 2u) << "no shape after the stop";
            }
        }
    }
}

// The frame's drawing budget may be spent by the kinds drawn before Wipe;
// the shapes are then refused, but the closing fill is not.
TEST_F(WipeTest, ASpentDrawingBudgetStillEndsBlack) {
    for (int32_t type = 0; type <= kWipeRandomBlocks; ++type) {
        SCOPED_TRACE(kTypeNames[type]);
        Wipe w(64, 48, type);
        w.begin(3);
        w.paint();
        w.painter.setWorkBudget(0);
        ASSERT_EQ(w.draw(), 0);
        EXPECT_EQ(w.lit(), 0);
    }
}

TEST_F(WipeTest, FreeWipesOnceMoreOnlyWhileTheDisplayRuns) {
    for (int32_t type = 0; type <= kWipeRandomBlocks; ++type) {
        SCOPED_TRACE(kTypeNames[type]);
        {
            Wipe w(64, 48, type);
            w.set(kDuration, 20).begin(5);
            w.paint();
            ASSERT_EQ(w.draw(), 0);
            EXPECT_EQ(w.countValue(0), 0) << "not due yet";
            w.end(); // another display comes: the frame is left black for it
            EXPECT_FALSE(w.module->state);
            EXPECT_EQ(w.lit(), 0);
        }
        {
            // The display stops during the wipe of free.
            Wipe w(64, 48, type);
            w.set(kDuration, 20);
            w.pauseAfterEveryShape();
            w.begin(5);
            w.paint();
            w.pacing.onPause = [&] { w.running = 0; };
            w.end();
            EXPECT_EQ(w.pacing.pauses.size(), 1u);
            EXPECT_EQ(w.lit(), 0);
        }
        {
            // The run has ended: free leaves the frame as it is.
            Wipe w(64, 48, type);
            w.set(kDuration, 20).begin(5);
            w.paint();
            const std::vector<uint8_t> before = w.pixels();
            w.running = 0;
            w.end();
            EXPECT_FALSE(w.module->state);
            EXPECT_EQ(w.pixels(), before);
            EXPECT_TRUE(w.pacing.pauses.empty());
        }
    }
}

TEST_F(WipeTest, BandsSweepStepByStepAcrossTheArea) {
    // One tile: the area is the frame plus 6, 46 x 36. Each band is filled
    // and outlined in black, so it covers X Step + 1 columns.
    struct Case {
        int32_t type, xStep;
        std::vector<std::set<int>> blackAfterShape; // black columns after shapes 1, 2, ...
        int shapes;
    };
    auto columns = [](int from, int to) {
        std::set<int> out;
        for (int x = from; x <= to; ++x) out.insert(x);
        return out;
    };
    const Case cases[] = {
        // x = 0, 10, 20, 30, 40.
        {kWipeLeftToRight, 10, {columns(0, 10), columns(0, 20), columns(0, 30), columns(0, 39)}, 5},
        // x = 46 (beyond the frame), 36, 26, 16, 6: nothing left of 6 is drawn before the fill.
        {kWipeRightToLeft, 10, {{}, columns(36, 39), columns(26, 39), columns(16, 39), columns(6, 39)}, 5},
        // x = 0, 7, ..., 42.
        {kWipeLeftToRight, 7, {columns(0, 7), columns(0, 14)}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kTypeNames[c.type]) + " step " + std::to_string(c.xStep));
        Wipe w(40, 30, c.type, c.xStep);
        w.tiles(1, 1, 3).pauseAfterEveryShape();
        w.begin(1);
        w.paint();
        std::vector<std::set<int>> seen;
        w.pacing.onPause = [&] {
            seen.push_back(w.blackColumns(0));
            for (int y = 1; y < 30; ++y) ASSERT_EQ(w.blackColumns(y), seen.back()) << "row " << y;
        };
        ASSERT_EQ(w.draw(), 0);
        EXPECT_EQ(int(seen.size()), c.shapes);
        for (size_t k = 0; k < c.blackAfterShape.size(); ++k) EXPECT_EQ(seen[k], c.blackAfterShape[k]) << "shape " << k + 1;
        EXPECT_EQ(w.lit(), 0);
    }
}

TEST_F(WipeTest, DiagonalBandWalksRoundTheCornersUntilItsEndsMeet) {
    // Area 46 x 36, steps 10 x 6: the top pair reaches the right edge after 4
    // steps and goes down 6 more, the left pair the other way round; 10 shapes.
    Wipe w(40, 30, kWipeDiagonal, 10, 6);
    w.tiles(1, 1, 3).pauseAfterEveryShape();
    w.begin(1);
    w.paint();
    int shapes = 0;
    w.pacing.onPause = [&] {
        ++shapes;
        // Black is always a staircase from the top-left corner: a black pixel
        // has black above it and to its left.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (w.blackAt(x, y)) {
                    ASSERT_TRUE(x == 0 || w.blackAt(x - 1, y)) << shapes << ": " << x << "," << y;
                    ASSERT_TRUE(y == 0 || w.blackAt(x, y - 1)) << shapes << ": " << x << "," << y;
                }
        if (shapes == 1) {
            // The first band: the triangle (0, 0), (10, 0), (0, 6).
            EXPECT_TRUE(w.blackAt(0, 0) && w.blackAt(9, 0) && w.blackAt(0, 5));
            EXPECT_FALSE(w.blackAt(11, 0) || w.blackAt(0, 7) || w.blackAt(6, 4));
        }
        if (shapes == 5) {
            // (40, 0) (46, 0) (0, 30) (0, 24): the top pair just past the edge.
            EXPECT_TRUE(w.blackAt(39, 0) && w.blackAt(0, 29));
            EXPECT_FALSE(w.blackAt(39, 29));
        }
    };
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(shapes, 10);
    EXPECT_EQ(w.lit(), 0);
}

TEST_F(WipeTest, TheFirstBandLandsInEveryAdmittedTileMirroredByTheTileType) {
    // 4 x 2 tiles on a 90 x 42 frame: the area 96 x 48 makes tiles of 24 x 24,
    // so the last column's tiles reach past the frame. The first band, x 0..8
    // of the area, is x 0..2 of a tile, or 22..24 where the tile is mirrored.
    struct Case {
        int32_t tileType;
        std::set<int> row0, row1; // black columns in the middle of each tile row
    };
    const Case cases[] = {
        {0, {0, 1, 2, 46, 47, 48, 49, 50}, {0, 1, 2, 46, 47, 48, 49, 50}},           // all, mirrored
        {1, {46, 47, 48}, {0, 1, 2, 48, 49, 50}},                                    // n + i odd
        {2, {0, 1, 2, 48, 49, 50}, {46, 47, 48}},                                    // n + i even
        {3, {0, 1, 2, 24, 25, 26, 48, 49, 50, 72, 73, 74}, {0, 1, 2, 24, 25, 26, 48, 49, 50, 72, 73, 74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tile type " + std::to_string(c.tileType));
        Wipe w(90, 42, kWipeLeftToRight, 8);
        w.tiles(4, 2, c.tileType).pauseAfterEveryShape();
        w.begin(1);
        w.paint();
        w.pacing.onPause = [&] {
            if (w.pacing.pauses.size() != 1) return;
            EXPECT_EQ(w.blackColumns(12), c.row0);
            EXPECT_EQ(w.blackColumns(36), c.row1);
        };
        ASSERT_EQ(w.draw(), 0);
        EXPECT_EQ(w.lit(), 0);
    }
}

TEST_F(WipeTest, DefaultsWipeInFourByFourMirroredTiles) {
    // The controls as they come, the Random ones held at their values.
    ModuleRig rig(kKindWipe, 90, 90);
    for (int slot : {kType, kXStep, kYStep, kXTiling, kYTiling}) rig.source(slot, kSourceSet);
    PacingClock pacing(rig.clock);
    rig.module->clock = &pacing;
    rig.begin(1);
    const WipeState& s = rig.state<WipeState>();
    EXPECT_EQ(s.wipeType, kWipeLeftToRight);
    EXPECT_EQ(s.xStep, 8);
    EXPECT_EQ(s.xTiling, 4);
    EXPECT_EQ(s.yTiling, 4);
    EXPECT_EQ(s.tileType, 0);
    EXPECT_EQ(s.speed, 6);
    EXPECT_EQ(s.nextWipe, rig.clock.ticks() + 20000);
    // Area 96 x 96: 12 bands (x = 0, 8, ..., 88), the pauses after 6 of
    // every 32 shapes (Speed 6).
    rig.clock.advance(20000);
    ASSERT_EQ(rig.draw(), 0);
    EXPECT_EQ(rig.lit(), 0);
    EXPECT_EQ(pacing.pauses, std::vector<uint32_t>(6, 10));

    // The diagonal's first shape, the triangle (0, 0) (8, 0) (0, 8), lands
    // in the corner of each 24 x 24 tile that meets its mirrored neighbours
    // (Speed 32 pauses after every shape: the seventh pause follows it).
    rig.set(kType, kWipeDiagonal).set(kSpeed, 32);
    rig.module->ops.start(*rig.module);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) rig.frame.pixel(x, y) = 40;
    rig.clock.advance(20000);
    pacing.onPause = [&] {
        if (pacing.pauses.size() != 7) return;
        for (int n = 0; n < 4; ++n)
            for (int i = 0; i < 4; ++i) {
                const int cornerX = n % 2 ? (n + 1) * 24 - 1 : n * 24, cornerY = i % 2 ? (i + 1) * 24 - 1 : i * 24;
                if (cornerX < 90 && cornerY < 90) {
                    EXPECT_EQ(rig.frame.at(cornerX, cornerY), 0) << n << "," << i;
                }
                const int otherX = n % 2 ? n * 24 : (n + 1) * 24 - 1, otherY = i % 2 ? i * 24 : (i + 1) * 24 - 1;
                if (otherX < 90 && otherY < 90) {
                    EXPECT_EQ(rig.frame.at(otherX, otherY), 40) << n << "," << i;
                }
                EXPECT_EQ(rig.frame.at(n * 24 + 12, i * 24 + 12), 40) << n << "," << i;
            }
    };
    ASSERT_EQ(rig.draw(), 0);
    EXPECT_GT(pacing.pauses.size(), 7u);
    pacing.onPause = nullptr;
    rig.end();
}

TEST_F(WipeTest, RandomBlocksAreAtLeastFifteenSquareAndEachIsDrawnOnce) {
    struct Case {
        int w, h;
        int32_t xStep, yStep;
        int32_t usedX, usedY; // the block size used
        int blocks;
    };
    const Case cases[] = {
        {84, 54, 5, 1, 15, 15, 6 * 4},       // area 90 x 60
        {84, 54, 20, 30, 20, 30, 4 * 2},     // larger steps stay as they are
        {3000, 2500, 15, 15, 15, 15, 159 * 139}, // 200 x 167 blocks would fit: the grid stops at 159 x 139
        {5, 5, 100, 100, 100, 100, 0},       // no block fits the area: the fill alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " steps " + std::to_string(c.xStep) + "x" +
                     std::to_string(c.yStep));
        Wipe w(c.w, c.h, kWipeRandomBlocks, c.xStep, c.yStep);
        w.tiles(1, 1, 3).pauseAfterEveryShape();
        w.begin(11);
        if (c.w < 100) w.paint();
        std::set<std::pair<int, int>> blocks;
        w.pacing.onPause = [&] {
            EXPECT_EQ(w.s().xStep, c.usedX);
            EXPECT_EQ(w.s().yStep, c.usedY);
            if (c.w >= 100) return;
            // The newest block is the one whose centre just turned black;
            // filled and outlined, it covers usedX + 1 by usedY + 1 pixels.
            int found = 0;
            for (int by = 0; by * c.usedY < c.h; ++by)
                for (int bx = 0; bx * c.usedX < c.w; ++bx) {
                    const int left = bx * c.usedX, top = by * c.usedY;
                    if (!w.blackAt(std::min(left + c.usedX / 2, c.w - 1), std::min(top + c.usedY / 2, c.h - 1)) ||
                        !blocks.insert({bx, by}).second)
                        continue;
                    ++found;
                    for (int y = top; y <= std::min(top + c.usedY, c.h - 1); ++y)
                        for (int x = left; x <= std::min(left + c.usedX, c.w - 1); ++x)
                            ASSERT_TRUE(w.blackAt(x, y)) << x << "," << y;
                }
            EXPECT_EQ(found, 1) << "shape " << w.pacing.pauses.size();
        };
        ASSERT_EQ(w.draw(), 0);
        EXPECT_EQ(int(w.pacing.pauses.size()), c.blocks);
        if (c.w < 100) {
            EXPECT_EQ(int(blocks.size()), c.blocks);
        }
        EXPECT_EQ(w.lit(), 0);
        // The raised steps last until the next start, which follows the wipe.
        EXPECT_EQ(w.s().xStep, c.xStep);
        EXPECT_EQ(w.s().yStep, c.yStep);
        EXPECT_EQ(w.s().wipeType, kWipeRandomBlocks);
    }
}

TEST_F(WipeTest, BlockOrderFollowsTheShuffleOfTheRandomNumbers) {
    // 3 x 2 blocks of 15 on an area of 45 x 30: the shuffle walks the grid
    // column by column, exchanging each cell with (rand mod 3, rand mod 2).
    Wipe w(39, 24, kWipeRandomBlocks, 15, 15);
    w.tiles(1, 1, 3).pauseAfterEveryShape();
    w.begin(21);
    const uint32_t seedBefore = randomState();
    std::vector<std::pair<int, int>> order;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) order.push_back({c, r});
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) {
            const int oc = rand() % 3;
            const int orow = rand() % 2;
            std::swap(order[size_t(c * 2 + r)], order[size_t(oc * 2 + orow)]);
        }
    seedRandom(seedBefore);
    w.paint();
    std::vector<std::pair<int, int>> drawn;
    w.pacing.onPause = [&] {
        for (auto [c, r] : order)
            if (w.blackAt(c * 15 + 7, r * 15 + 7) &&
                std::find(drawn.begin(), drawn.end(), std::pair{c, r}) == drawn.end())
                drawn.push_back({c, r});
    };
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(drawn, order);
}

TEST_F(WipeTest, PacingSleepsBySpeedAndKeepsItsRhythmAcrossWipes) {
    struct Case {
        int32_t speed;
        std::vector<uint32_t> firstWipe, secondWipe, thirdWipe;
    };
    // Area 32 wide, step 3: 11 bands a wipe, so the count runs 0..10, 11..21, 22..32.
    const Case cases[] = {
        {6, {10, 10, 10, 10, 10, 10}, {}, {10}},
        {1, {10}, {}, {10}},
        {31, std::vector<uint32_t>(11, 10), std::vector<uint32_t>(11, 10), std::vector<uint32_t>(10, 10)},
        {32, std::vector<uint32_t>(11, 20), std::vector<uint32_t>(11, 20), std::vector<uint32_t>(11, 20)},
        {64, std::vector<uint32_t>(11, 340), std::vector<uint32_t>(11, 340), std::vector<uint32_t>(11, 340)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        Wipe w(26, 10, kWipeLeftToRight, 3);
        w.tiles(1, 1, 3).set(kSpeed, c.speed).begin(1);
        for (const auto* want : {&c.firstWipe, &c.secondWipe, &c.thirdWipe}) {
            w.pacing.pauses.clear();
            ASSERT_EQ(w.draw(), 0);
            EXPECT_EQ(w.pacing.pauses, *want);
        }
        EXPECT_EQ(w.s().paceCount, 33u);
    }
    EXPECT_EQ(wipePauseMs(31, 30), 10u);
    EXPECT_EQ(wipePauseMs(31, 31), 0u);
}

TEST_F(WipeTest, WipesComeEveryDurationAndEachStartsAfresh) {
    Wipe w(48, 36, kWipeLeftToRight);
    w.set(kDuration, 2).source(kType, kSourceRandom).source(kXStep, kSourceRandom);
    w.begin(17);
    const uint32_t t0 = w.clock.ticks();
    EXPECT_EQ(w.s().nextWipe, t0 + 2000);
    w.paint();
    w.clock.set(t0 + 1999);
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(w.countValue(0), 0) << "not before its time";

    // At the time itself: the wipe, then a start that draws the Random
    // controls again and counts the next Duration from the wipe's end.
    w.clock.set(t0 + 2000);
    const uint32_t seedBefore = randomState();
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(w.lit(), 0);
    const uint32_t wipeEnd = w.clock.ticks();
    EXPECT_EQ(wipeEnd, t0 + 2000 + w.pacing.slept());
    EXPECT_EQ(w.s().nextWipe, wipeEnd + 2000);
    EXPECT_NE(randomState(), seedBefore);
    EXPECT_EQ(w.s().wipeType, w.module->control(kType).value);
    EXPECT_EQ(w.s().xStep, w.module->control(kXStep).value);

    // Duration 0: a wipe at every draw, also at the same tick.
    w.set(kDuration, 0);
    w.module->ops.start(*w.module);
    for (int k = 0; k < 3; ++k) {
        w.paint();
        ASSERT_EQ(w.draw(), 0);
        EXPECT_EQ(w.lit(), 0) << "draw " << k;
    }

    // The due time holds across the tick count's wrap.
    w.set(kDuration, 5);
    w.clock.set(0xFFFFF000u);
    w.module->ops.start(*w.module);
    w.paint();
    w.clock.set(0xFFFFF000u + 4999);
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(w.countValue(0), 0);
    w.clock.set(0xFFFFF000u + 5000);
    ASSERT_EQ(w.draw(), 0);
    EXPECT_EQ(w.lit(), 0);
}

TEST_F(WipeTest, ARefusedDrawOrAMissingFrameWipesNothing) {
    Wipe w(48, 36, kWipeDiagonal);
    w.set(kDrawStart, 50).begin(2);
    w.paint();
    const std::vector<uint8_t> before = w.pixels();
    setRangePreview(2); // the gate reads 0: outside 50..100
    EXPECT_EQ(w.draw(), kDrawWindowClosed);
    setRangePreview(0);
    EXPECT_EQ(w.pixels(), before);
    EXPECT_TRUE(w.pacing.pauses.empty());

    // The configuration program's modules have no frame: nothing is drawn and nothing waits.
    ModuleLists lists;
    ModuleContext* m = addModule(lists, kKindWipe);
    PacingClock pacing(w.clock);
    std::atomic<int32_t> running{1};
    m->clock = &pacing;
    m->displayRunning = &running;
    m->control(kDuration).value = 0;
    m->ops.allocate(*m);
    m->ops.start(*m);
    EXPECT_EQ(m->ops.draw(*m), 0);
    m->ops.free(*m);
    EXPECT_TRUE(pacing.pauses.empty());
}

// Golden frames: the wipe caught halfway over a picture of every palette index.
TEST_F(WipeTest, GoldenFrames) {
    struct Shot {
        const char* name;
        int32_t type, xStep, yStep, xTiling, yTiling, tileType;
        size_t atShape;
    };
    const Shot shots[] = {
        {"wipe_blocks_halfway", kWipeRandomBlocks, 15, 15, 4, 4, 0, 30},
        {"wipe_diagonal_chequer", kWipeDiagonal, 10, 6, 3, 2, 1, 14},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        Wipe w(160, 120, shot.type, shot.xStep, shot.yStep);
        w.tiles(shot.xTiling, shot.yTiling, shot.tileType).pauseAfterEveryShape();
        w.begin(1234);
        w.paint();
        bool taken = false;
        w.pacing.onPause = [&] {
            if (w.pacing.pauses.size() != shot.atShape) return;
            ASSERT_GT(w.countValue(0), 0);
            ASSERT_GT(w.lit(), 0);
            expectGoldenFrame(w.frame, shot.name);
            taken = true;
        };
        ASSERT_EQ(w.draw(), 0);
        EXPECT_TRUE(taken);
        EXPECT_EQ(w.lit(), 0);
    }
}

// Each wipe type caught at a third and two thirds of its shapes over a
// Plasma cloud at 640 x 480 with the default tiling, for looking at: run with
// --gtest_also_run_disabled_tests; the PNGs land in $LUMIO_PREVIEW_DIR (default:
// the working folder). The palette is a fixed ramp of grey and colour, so every
// index shows.
TEST_F(WipeTest, DISABLED_EveryTypeOverAPlasmaCloudAt640x480) {
    const char* dir = std::getenv("LUMIO_PREVIEW_DIR");
    std::array<gfx::PaletteEntry, gfx::kLogicalEntries> ramp{};
    for (int i = 0; i < gfx::kLogicalEntries; ++i)
        ramp[size_t(i)] = {uint8_t(40 + i * 215 / 235), uint8_t(255 - i), uint8_t(i * 255 / 235), 0};
    const gfx::ColourTable colours = gfx::makeColourTable(ramp);
    ModuleRig cloud(kKindPlasma, 640, 480);
    cloud.begin(2000);
    for (int k = 0; k < 100000 && cloud.lit() == 0; ++k) {
        ASSERT_EQ(cloud.draw(), 0);
        cloud.clock.advance(30);
    }
    for (int32_t type = 0; type <= kWipeRandomBlocks; ++type) {
        Wipe w(640, 480, type);
        w.set(kXTiling, 4).set(kYTiling, 4).set(kSpeed, 32);
        w.begin(7);
        w.painter.BitBlt(0, 0, 640, 480, cloud.frame, 0, 0);
        // The number of shapes: a first wipe with the same settings counts them.
        Wipe counter(640, 480, type);
        counter.set(kXTiling, 4).set(kYTiling, 4).set(kSpeed, 32);
        counter.begin(7);
        ASSERT_EQ(counter.draw(), 0);
        const size_t shapes = counter.pacing.pauses.size();
        w.pacing.onPause = [&] {
            for (int third : {1, 2})
                if (w.pacing.pauses.size() == shapes * size_t(third) / 3) {
                    const std::string path = std::string(dir ? dir : ".") + "/wipe_" + std::to_string(type) + "_" +
                                             std::to_string(third) + "of3.png";
                    ASSERT_TRUE(writeIndexedPng(path, w.frame, colours)) << path;
                }
        };
        ASSERT_EQ(w.draw(), 0);
        EXPECT_EQ(w.lit(), 0);
    }
}

} // namespace
} // namespace lumio
