#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/random.h"
#include "base/sine_table.h"
#include "gfx/painter.h"
#include "gfx/surface.h"
#include "modules/raster/raster_kit.h"

namespace lumio {
namespace {

// SineTable[511] / 32766: the largest sine factor.
const float kHalf = 16382.0f / 32766.0f;

// A small field for the warps: 200 x 100 spans, 64-entry tables.
struct WarpField {
    std::array<int32_t, 64> columns{}, rows{};
    WarpParams warp;
    WarpField() {
        warp.spanColumns = 200;
        warp.spanRows = 100;
        warp.columnTable = columns;
        warp.rowTable = rows;
        columns[40] = 300, rows[30] = 212;  // sum 512: entry 512 (+16382)
        columns[19] = 535, rows[14] = 1000; // sum 1535: entry 1535 (-16382)
        columns[41] = 511, rows[31] = 511;  // both +16382
        columns[42] = 511, rows[32] = 1535; // +16382 and -16382
    }
};

struct Point {
    int32_t x, y;
    bool operator==(const Point&) const = default;
};

TEST(RasterKitTest, ParametricWarpTurnsPointsIntoDirectionAndDistance) {
    struct Case {
        const char* what;
        float weightX, weightY;
        int32_t spanColumns, spanRows;
        Point in, want;
    };
    // Centre (2, 1). x = ftol(g x 0.3184713 x Ws) % Ws with g = |wy dy / r + wx dx / r|; y = ftol(r) % Hs.
    const Case cases[] = {
        {"3-4-5 triangle: g = 0.2 + 0.3", 0.5f, 0.25f, 10, 8, {5, 5}, {1, 5}},
        {"full weights: g = 1.386", 0.99f, 0.99f, 10, 8, {5, 5}, {4, 5}},
        {"weights of opposite sign: g = |0.2 - 0.3|", 0.5f, 0.25f, 10, 8, {-1, 5}, {0, 5}},
        {"straight down, the distance wraps at Hs", 0.5f, 0.25f, 10, 8, {2, 20}, {0, 3}},
        {"negative weight, straight right", -0.99f, 0.0f, 10, 8, {12, 1}, {3, 2}},
        {"the centre itself: r held at 0.0001", 0.5f, 0.25f, 10, 8, {2, 1}, {0, 0}},
        {"spans of 0 give 0", 0.99f, 0.99f, 0, 0, {5, 5}, {0, 0}},
    };
    for (const Case& c : cases) {
        WarpParams w;
        w.angleWeightX = c.weightX;
        w.angleWeightY = c.weightY;
        w.centreColumn = 2;
        w.centreRow = 1;
        w.spanColumns = c.spanColumns;
        w.spanRows = c.spanRows;
        Point p = c.in;
        ParametricWarp(w, p.x, p.y);
        EXPECT_EQ(p, c.want) << c.what;
    }
}

TEST(RasterKitTest, TurbulenceWarpsScaleBySineFactorsOrByTheDistance) {
    struct Case {
        const char* what;
        int32_t type;
        float scale;
        Point in, want;
    };
    const Case cases[] = {
        // Middle (100, 50); (103, 54) lies 5 away: 25 / 100 x 2048 = entry 512, m = 0.49997.
        {"0: distance picks +16382", 0, 100.0f, {103, 54}, {51, 26}},
        {"0: the middle picks entry 0 (50)", 0, 100.0f, {100, 50}, {0, 0}},
        // C[40] + R[30] = 512 with S = 2048.
        {"1: tables pick +16382", 1, 2048.0f, {40, 30}, {19, 14}},
        {"1: coordinates masked to 0..2047 first", 1, 2048.0f, {2048 + 40, 2048 + 30}, {19, 14}},
        {"2: two factors of +0.49997", 2, 2048.0f, {41, 31}, {40, 30}},
        {"2: factors that cancel", 2, 2048.0f, {42, 32}, {0, 0}},
        // f = 25 / S.
        {"3: halved", 3, 50.0f, {103, 54}, {51, 27}},
        {"3: left of and above the middle", 3, 50.0f, {97, 46}, {48, 23}},
        {"3: 25 times, wrapped into the spans", 3, 1.0f, {103, 54}, {175, 50}},
        // Type 1 gives (19, 14); then C[19] + R[14] = 1535 turns the sign, magnitudes kept.
        {"4: type 1 then once more", 4, 2048.0f, {40, 30}, {9, 6}},
        {"another type leaves the point", 7, 2048.0f, {40, 30}, {40, 30}},
    };
    for (const Case& c : cases) {
        WarpField f;
        f.warp.turbulenceScale = c.scale;
        Point p = c.in;
        TurbulenceWarp(f.warp, c.type, p.x, p.y);
        EXPECT_EQ(p, c.want) << c.what;
    }
    EXPECT_EQ(SineTable[0], 50);
    EXPECT_EQ(SineTable[512], 16382);
    EXPECT_EQ(SineTable[1535], -16382);
    EXPECT_EQ(int(40 * kHalf), 19);
}

TEST(RasterKitTest, TurbulenceOfScaleZeroStaysInsideTheTables) {
    // "Turbulence" 100 can draw a strength of exactly 1, so S = 0: the
    // coordinates must still index the tables.
    for (int32_t type = 0; type < kTurbulenceTypes; ++type)
        for (const Point in : {Point{0, 0}, Point{100, 50}, Point{103, 54}, Point{199, 99}, Point{63, 63}}) {
            WarpField f;
            f.warp.turbulenceScale = 0.0f;
            Point p = in;
            TurbulenceWarp(f.warp, type, p.x, p.y);
            SCOPED_TRACE("type " + std::to_string(type) + " at " + std::to_string(in.x) + "," + std::to_string(in.y));
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            if (type == 3) {
                EXPECT_LT(p.x, 200);
                EXPECT_LT(p.y, 100);
            } else {
                EXPECT_LE(p.x, in.x);
                EXPECT_LE(p.y, in.y);
            }
        }
}

TEST(RasterKitTest, WarpsApplyInTheirOrder) {
    WarpField f;
    f.warp.turbulenceScale = 50.0f;
    f.warp.angleWeightX = 0.5f;
    f.warp.angleWeightY = 0.25f;
    f.warp.centreColumn = 100;
    f.warp.centreRow = 50;
    struct Case {
        WarpSwitches on;
        Point want;
    };
    // Parametric: (103, 54) -> (31, 5); then turbulence 3 of (31, 5): d2 = 69^2 + 45^2 = 6786, f = 135.72.
    const Case cases[] = {
        {{false, false, 3}, {103, 54}},
        {{true, false, 3}, {31, 5}},
        {{false, true, 3}, {51, 27}},
        {{true, true, 3}, {int32_t(31 * (6786.0f / 50.0f)) % 200, int32_t(5 * (6786.0f / 50.0f)) % 100}},
    };
    for (const Case& c : cases) {
        Point p{103, 54};
        applyWarps(f.warp, c.on, p.x, p.y);
        EXPECT_EQ(p, c.want) << c.on.parametric << c.on.turbulent;
    }
}

TEST(RasterKitTest, TurbulenceChoiceFollowsTheControls) {
    struct Case {
        int32_t turbulence, type;
        bool turbulent;
        float scale;
    };
    const Case cases[] = {
        {0, 0, false, 1100000.125f},
        {1, 1, true, (1.0f - 0.01f) * 30000.0f},
        {50, 2, true, 0.5f * 50000.0f},
        {99, 3, true, (1.0f - 99 * 0.01f) * 1100000.0f},
        {40, 4, true, 0.6f * 30000.0f},
    };
    for (const Case& c : cases) {
        seedRandom(5);
        const uint32_t before = randomState();
        const TurbulenceChoice t = chooseTurbulence(c.turbulence, c.type);
        EXPECT_EQ(t.turbulent, c.turbulent) << c.turbulence;
        EXPECT_EQ(t.type, c.type);
        EXPECT_FLOAT_EQ(t.scale, c.scale) << c.turbulence;
        EXPECT_EQ(randomState(), before) << "no draw below 100 and for a type of 0..4";
    }
    // 100: one draw for the flag (one in three), one for the strength; 5: one for the type.
    int on = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        seedRandom(seed);
        const bool flag = rand() % 3 == 0;
        const float strength = randomUnit();
        const int32_t type = rand() % 5;
        const std::array<float, 5> k = {1100000.125f, 30000.0f, 50000.0f, 1100000.0f, 30000.0f};
        seedRandom(seed);
        const TurbulenceChoice t = chooseTurbulence(100, 5);
        ASSERT_EQ(t.turbulent, flag);
        ASSERT_EQ(t.type, type);
        ASSERT_EQ(t.scale, (1.0f - strength) * k[size_t(type)]);
        on += t.turbulent;
    }
    EXPECT_GT(on, 70);
    EXPECT_LT(on, 130);
}

TEST(RasterKitTest, DiffuseNoiseAddsOneDrawPerValueAndStopsAt235) {
    seedRandom(3);
    std::vector<int32_t> draws(6);
    for (int32_t& d : draws) d = rand() % 64;
    // Every second byte of a run, stride 2: the others are left alone.
    std::array<uint8_t, 12> run = {0, 9, 100, 9, 200, 9, 235, 9, 171, 9, 172, 9};
    const std::array<uint8_t, 12> start = run;
    seedRandom(3);
    AddDiffuseNoise(run, 6, 2, 64);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(run[2 * i], std::min(start[2 * i] + draws[i], 235)) << i;
        EXPECT_EQ(run[2 * i + 1], 9);
    }
    // The same seed, the same noise.
    std::array<uint8_t, 12> again = start;
    seedRandom(3);
    AddDiffuseNoise(again, 6, 2, 64);
    EXPECT_EQ(again, run);
    // No amount: nothing changes and nothing is drawn.
    const uint32_t state = randomState();
    AddDiffuseNoise(again, 6, 2, 0);
    EXPECT_EQ(again, run);
    EXPECT_EQ(randomState(), state);
    // 235 is the most any value reaches.
    std::array<uint8_t, 200> high{};
    high.fill(230);
    AddDiffuseNoise(high, 200, 1, 64);
    EXPECT_EQ(*std::max_element(high.begin(), high.end()), 235);
}

TEST(RasterKitTest, NoisyTriangleWaveRepeatsForASeedAndIsSmooth) {
    std::array<int32_t, kWaveTableSize> a{}, b{}, c{};
    seedRandom(11);
    BuildNoisyTriangleWave(a);
    // One draw discarded, one for the step, one per entry.
    uint32_t expectState = 11;
    for (int k = 0; k < 2 + kWaveTableSize; ++k) expectState = expectState * 214013u + 2531011u;
    EXPECT_EQ(randomState(), expectState);
    seedRandom(11);
    BuildNoisyTriangleWave(b);
    EXPECT_EQ(a, b);
    seedRandom(12);
    BuildNoisyTriangleWave(c);
    EXPECT_NE(a, c);
    // Thirty smoothing passes over entries 1..2046 leave steps far below the
    // raw noise's (about 20000 between neighbours).
    int32_t steepest = 0;
    for (int i = 2; i < kWaveTableSize - 1; ++i)
        steepest = std::max(steepest, std::abs(a[size_t(i)] - a[size_t(i - 1)]));
    EXPECT_LT(steepest, 5000);
}

TEST(RasterKitTest, RandomUnitIsOneDrawOver32767) {
    seedRandom(8);
    const int32_t r = rand();
    seedRandom(8);
    EXPECT_EQ(randomUnit(), float(r) / 32767.0f);
}

// ---------------------------------------------------------------------------
// Rings
// ---------------------------------------------------------------------------
// Values that name their pixel: 10 x + y (x < 23, y < 10).
struct Naming {
    int operator()(int32_t x, int32_t y) const { return 10 * x + y; }
};

struct RingFrame {
    gfx::Surface frame;
    gfx::Painter painter;
    RingBuffers buffers;
    RingFrame(int w, int h) : frame(w, h), painter(frame) { EXPECT_TRUE(buffers.allocate(w, h)); }
    int at(int x, int y) const { return frame.at(x, y); }
};

TEST(RasterKitTest, RingEdgesAreShownUpsideDown) {
    const RingRect rings[] = {{1, 1, 8, 6}, {0, 0, 11, 8}, {3, 2, 3, 5}, {4, 4, 4, 4}};
    for (const RingRect ring : rings) {
        SCOPED_TRACE(std::to_string(ring.left) + "," + std::to_string(ring.top) + "," + std::to_string(ring.right) +
                     "," + std::to_string(ring.bottom));
        RingFrame f(12, 9);
        PixelRingValues values{Naming{}};
        drawRing(&f.painter, ring, values, f.buffers, 0);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool onRing = x >= ring.left && x <= ring.right && y >= ring.top && y <= ring.bottom &&
                                    (x == ring.left || x == ring.right || y == ring.top || y == ring.bottom);
                // Pixel (x, y) shows the value computed for (x, T + B - y).
                const int want = onRing ? 10 + Naming{}(x, ring.top + ring.bottom - y) : 0;
                ASSERT_EQ(f.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(RasterKitTest, RingNoiseGoesEdgeByEdgeAfterItsValues) {
    // Values 200 everywhere: the noise is what tells the edges apart.
    RingFrame f(7, 5);
    PixelRingValues values{[](int32_t, int32_t) { return 200; }};
    seedRandom(21);
    std::vector<int> noise(2 * 5 + 2 * 4);
    for (int& n : noise) n = std::min(200 + rand() % 40, 235);
    seedRandom(21);
    drawRing(&f.painter, RingRect{1, 0, 5, 3}, values, f.buffers, 40);
    // Draws 0..4 the bottom row (row T's values), 5..9 the top row, 10..13 the
    // left column (value i is row T + i's, shown on row B - i), 14..17 the
    // right column; the columns are drawn over the rows' ends.
    for (int x = 2; x <= 4; ++x) {
        EXPECT_EQ(f.at(x, 3), 10 + noise[size_t(x - 1)]) << "bottom " << x;
        EXPECT_EQ(f.at(x, 0), 10 + noise[size_t(5 + x - 1)]) << "top " << x;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.at(1, 3 - i), 10 + noise[size_t(10 + i)]) << "left " << i;
        EXPECT_EQ(f.at(5, 3 - i), 10 + noise[size_t(14 + i)]) << "right " << i;
    }
}

TEST(RasterKitTest, FoldedRingsRepeatBackAndForthAndCopyTheirEdges) {
    // Ring (1, 1, 9, 7), F = 2: 5 values across, 4 down, 5 the longest. The
    // scratch run takes row 1 from column 1 on: 6 values (fewer than R - L = 8,
    // at most 6), so column 9 adds none. Values 10 x + 1.
    const RingRect ring{1, 1, 9, 7};
    const FoldLayout layout = foldLayout(ring, 2);
    EXPECT_EQ(layout.across, 5);
    EXPECT_EQ(layout.down, 4);
    EXPECT_EQ(layout.longest, 5);
    auto s = [](int k) { return 10 * (1 + k) + 1; }; // scratch[k]
    const std::array<int, 9> bottom = {s(0), s(1), s(2), s(3), s(4), s(5), s(4), s(3), s(2)};
    const std::array<int, 7> left = {s(0), s(1), s(2), s(3), s(4), s(3), s(2)}; // from row B upward
    constexpr int kMarker = 5;                                                  // what the frame held before

    struct Case {
        const char* what;
        FoldCopies copies;
        // Where the top row and the right column come from.
        int topFrom, topTo, rightFromX, rightFromY;
    };
    const Case cases[] = {
        {"Pattern: top from (L + 1, B), right from (L, T + 1)", {}, 1, 0, 0, 1},
        {"Wave: top from (L, B) to (L - 1, T)", {0, -1, 0, 1}, 0, -1, 0, 1},
        {"Stain, taller than wide: top from (L - 1, B)", {-1, 0, 0, 0}, -1, 0, 0, 0},
        {"Stain, wider than tall: right from (L + 1, T)", {0, 0, 1, 0}, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RingFrame f(12, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) f.frame.pixel(x, y) = kMarker;
        PixelRingValues values{Naming{}};
        drawFoldedRing(&f.painter, ring, 2, values, f.buffers, 0, c.copies);
        // What the bottom row and the left column hold before the copies.
        gfx::Surface before(12, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) before.pixel(x, y) = kMarker;
        for (int k = 0; k < 9; ++k) before.pixel(1 + k, 7) = uint8_t(10 + bottom[size_t(k)]);
        gfx::Surface afterTop = before;
        for (int k = 0; k < 9; ++k) afterTop.pixel(1 + c.topTo + k, 1) = before.at(1 + c.topFrom + k, 7);
        for (int k = 0; k < 7; ++k) afterTop.pixel(1, 7 - k) = uint8_t(10 + left[size_t(k)]);
        gfx::Surface want = afterTop;
        for (int k = 0; k < 7; ++k) want.pixel(9, 1 + k) = afterTop.at(1 + c.rightFromX, 1 + c.rightFromY + k);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) ASSERT_EQ(f.at(x, y), want.at(x, y)) << x << "," << y;
    }
}

TEST(RasterKitTest, FoldedRingScratchIsFreshForEveryRing) {
    // A one-pixel ring takes no values (neither R - L nor B - T is above 0):
    // its scratch is zeros, whatever the previous ring left. Unshifted copies
    // (Ray's) keep the pixel to itself.
    const FoldCopies unshifted{0, 0, 0, 0};
    RingFrame f(6, 6);
    PixelRingValues values{[](int32_t, int32_t) { return 77; }};
    drawFoldedRing(&f.painter, RingRect{0, 0, 5, 5}, 2, values, f.buffers, 0, unshifted);
    EXPECT_EQ(f.at(0, 0), 10 + 77);
    drawFoldedRing(&f.painter, RingRect{2, 2, 2, 2}, 2, values, f.buffers, 0, unshifted);
    EXPECT_EQ(f.at(2, 2), 10);
}

TEST(RasterKitTest, FoldedRingPaintsAScratchRunFilledByTheKind) {
    // Ray fills the scratch itself: 1 2 3 with F = 3 over a 6 x 6 ring gives
    // periods of 2, so every edge reads 1 2 3 2 1 2 from its start.
    RingFrame f(6, 6);
    std::span<uint8_t> scratch = f.buffers.clearedScratch(2);
    ASSERT_TRUE(std::all_of(scratch.begin(), scratch.begin() + 12, [](uint8_t v) { return v == 0; }));
    scratch[0] = 1, scratch[1] = 2, scratch[2] = 3;
    const RingRect ring{0, 0, 5, 5};
    paintFoldedRing(&f.painter, ring, foldLayout(ring, 3), f.buffers, 0, FoldCopies{0, 0, 0, 0});
    // The row is shown at the bottom and copied to the top; the column,
    // bottom-up from row 5, then copied to the right, is drawn over the corners.
    const std::array<int, 6> top = {2, 2, 3, 2, 1, 2}, bottom = {1, 2, 3, 2, 1, 1};
    const std::array<int, 6> side = {2, 1, 2, 3, 2, 1}; // rows 0..5 of columns 0 and 5
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(f.at(k, 0) - 10, top[size_t(k)]) << k;
        EXPECT_EQ(f.at(k, 5) - 10, bottom[size_t(k)]) << k;
        EXPECT_EQ(f.at(0, k) - 10, side[size_t(k)]) << k;
        EXPECT_EQ(f.at(5, k) - 10, side[size_t(k)]) << k;
    }
}

TEST(RasterKitTest, NothingIsDrawnWithoutAPainterOrBuffers) {
    RingFrame f(8, 8);
    PixelRingValues values{Naming{}};
    drawRing(nullptr, RingRect{0, 0, 7, 7}, values, f.buffers, 0);
    drawFoldedRing(nullptr, RingRect{0, 0, 7, 7}, 2, values, f.buffers, 0);
    RingBuffers none;
    drawRing(&f.painter, RingRect{0, 0, 7, 7}, values, none, 0);
    drawFoldedRing(&f.painter, RingRect{0, 0, 7, 7}, 2, values, none, 0);
    // A ring larger than the buffers is not drawn either.
    drawRing(&f.painter, RingRect{0, 0, 100, 7}, values, f.buffers, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(f.at(x, y), 0);
}

// ---------------------------------------------------------------------------
// Rings over tiles
// ---------------------------------------------------------------------------
struct RingRun {
    gfx::Surface frame;
    gfx::Painter painter;
    std::atomic<int32_t> running{1};
    ModuleContext ctx;
    std::vector<RingRect> drawn;
    RingRun(int w, int h) : frame(w, h), painter(frame) {
        ctx.dc = &painter;
        ctx.displayRunning = &running;
    }
    RingPass pass(RingRect& ringRect, const RingTiling& t, int32_t rings) {
        return drawInwardRings(ctx, ringRect, t, rings, [&](const RingRect& r) {
            drawn.push_back(r);
            painter.SetPixel(r.left, r.top, gfx::paletteIndex(int(drawn.size())));
        });
    }
};

TEST(RasterKitTest, InwardRingsStepThroughTheFirstTile) {
    struct Case {
        const char* what;
        int w, h;
        int32_t xTiling, yTiling, tileType, rings;
        std::vector<RingRect> firstCall, secondCall;
        RingRect ringRectAfter;
    };
    const Case cases[] = {
        {"one tile, three rings", 20, 16, 1, 1, 0, 3, {{0, 0, 19, 15}, {1, 1, 18, 14}, {2, 2, 17, 13}},
         {{3, 3, 16, 12}, {4, 4, 15, 11}, {5, 5, 14, 10}}, {6, 6, 13, 9}},
        {"two by two tiles, two rings", 20, 16, 2, 2, 0, 2, {{0, 0, 9, 7}, {1, 1, 8, 6}}, {{2, 2, 7, 5}, {3, 3, 6, 4}},
         {8, 8, 11, 7}},
        {"tile type 1 draws in the next tile along", 40, 16, 2, 1, 1, 3,
         {{20, 0, 39, 15}, {21, 1, 38, 14}, {22, 2, 37, 13}}, {{23, 3, 36, 12}, {24, 4, 35, 11}, {25, 5, 34, 10}},
         {12, 6, 27, 9}},
        {"tile type 1 with one column draws in the next tile down", 20, 16, 1, 3, 1, 1, {{0, 5, 19, 10}},
         {{1, 6, 18, 9}}, {2, 6, 17, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RingRun run(c.w, c.h);
        const RingTiling t = ringTiling(c.w, c.h, c.xTiling, c.yTiling, c.tileType);
        RingRect ringRect{0, 0, c.w - 1, c.h - 1};
        EXPECT_EQ(run.pass(ringRect, t, c.rings), RingPass::Drawing);
        EXPECT_EQ(run.drawn, c.firstCall);
        run.drawn.clear();
        EXPECT_EQ(run.pass(ringRect, t, c.rings), RingPass::Drawing);
        EXPECT_EQ(run.drawn, c.secondCall);
        EXPECT_EQ(ringRect, c.ringRectAfter);
    }
}

TEST(RasterKitTest, InwardRingsCompleteWhenTheyMeetOrHaveNoTile) {
    // 8 x 6 with three rings a call: rows 0..5 meet after two calls.
    RingRun run(8, 6);
    const RingTiling t = ringTiling(8, 6, 1, 1, 0);
    RingRect ringRect{0, 0, 7, 5};
    EXPECT_EQ(run.pass(ringRect, t, 3), RingPass::Drawing);
    EXPECT_EQ(run.pass(ringRect, t, 3), RingPass::Complete);
    EXPECT_EQ(run.drawn.size(), 3u);
    // Tile type 1 with a single tile: nothing to draw, complete at once.
    RingRun lone(8, 6);
    RingRect whole{0, 0, 7, 5};
    EXPECT_EQ(lone.pass(whole, ringTiling(8, 6, 1, 1, 1), 3), RingPass::Complete);
    EXPECT_TRUE(lone.drawn.empty());
    RingRect moved{0, 0, 7, 5};
    EXPECT_FALSE(moveToFirstAdmittedTile(moved, ringTiling(8, 6, 1, 1, 1)));
    EXPECT_TRUE(moved.empty());
}

TEST(RasterKitTest, InwardRingsAreCopiedToTheOtherTilesAndStopWithTheLoop) {
    // 2 x 1 tiles of type 3 (none mirrored): each ring's marked corner shows in both tiles.
    RingRun run(20, 12);
    RingRect ringRect{0, 0, 19, 11};
    EXPECT_EQ(run.pass(ringRect, ringTiling(20, 12, 2, 1, 3), 3), RingPass::Drawing);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(run.frame.at(k, k), 11 + k);
        EXPECT_EQ(run.frame.at(10 + k, k), 11 + k);
    }
    // A stopped display loop ends the call after its first ring.
    RingRun stopped(20, 12);
    stopped.running = 0;
    RingRect r{0, 0, 19, 11};
    EXPECT_EQ(stopped.pass(r, ringTiling(20, 12, 1, 1, 0), 3), RingPass::Drawing);
    EXPECT_EQ(stopped.drawn.size(), 1u);
}

} // namespace
} // namespace lumio
