#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "base/random.h"
#include "palette/wave.h"

namespace lumio {
namespace {

using Table = std::array<int32_t, kWaveTableSize>;

TEST(TriangleWave, RampsHoldsThePeaksAndTurns) {
    Table t{};
    BuildTriangleWave(t, kTriangleStep);
    // Up a quarter turn to the peak, held one entry, down through zero to the
    // trough, held one entry, and back up.
    const std::pair<int, int32_t> expected[] = {
        {0, 0},          {1, 31},         {511, 16351}, {512, 16383}, {513, 16383}, {514, 16351},
        {1024, 31},      {1025, 0},       {1536, -16351}, {1537, -16383}, {1538, -16383},
        {1539, -16351},  {2047, -95},
    };
    for (auto [i, v] : expected) EXPECT_EQ(t[i], v) << "entry " << i;
    EXPECT_EQ(*std::max_element(t.begin(), t.end()), kWavePeak);
    EXPECT_EQ(*std::min_element(t.begin(), t.end()), -kWavePeak);
}

TEST(TriangleWave, SteepStepsClampAtThePeak) {
    Table t{};
    BuildTriangleWave(t, 100.0);
    // 16383 is passed between entries 163 and 164: held at the peak for one entry, then down.
    EXPECT_EQ(t[163], 16300);
    EXPECT_EQ(t[164], kWavePeak);
    EXPECT_EQ(t[165], 16283);
    for (int32_t v : t) {
        EXPECT_LE(v, kWavePeak);
        EXPECT_GE(v, -kWavePeak);
    }
}

TEST(WaveSmoothing, AveragesInPlaceLeftToRight) {
    Table t{};
    t[0] = 999;
    t[2047] = 999;
    t[100] = 300;
    t[1000] = -300;
    SmoothWave(t);
    // Each entry already sees its smoothed left neighbour, so a spike trails to the right.
    const std::pair<int, int32_t> expected[] = {
        {0, 999}, {1, 333}, {2, 111}, {99, 100}, {100, 133}, {101, 44}, {102, 14}, {103, 4}, {104, 1},
        {105, 0}, {999, -100}, {1000, -133}, {1001, -44}, {2046, 333}, {2047, 999},
    };
    for (auto [i, v] : expected) EXPECT_EQ(t[i], v) << "entry " << i;
}

TEST(WaveBumps, SpikesFromTheGeneratorThenSmoothingPasses) {
    Table base{};
    BuildTriangleWave(base, kTriangleStep);

    // The same draws by hand: spike count, pass count, then per spike position, sign, height.
    seedRandom(2024);
    Table expected = base;
    const int32_t spikes = rand() % 85 + 32;
    const int32_t passes = rand() % 48 + 48;
    for (int32_t s = 0; s < spikes; ++s) {
        const int32_t p = rand() % 1984 + 32;
        const int32_t sign = (rand() & 1) ? -1 : 1;
        const int32_t height = rand() % 16383;
        expected[p - 1] = expected[p] = expected[p + 1] = sign * height;
    }
    for (int32_t m = 0; m < passes; ++m) SmoothWave(expected);
    const uint32_t after = randomState();

    seedRandom(2024);
    Table t = base;
    AddWaveBumps(t);
    EXPECT_EQ(t, expected);
    EXPECT_EQ(randomState(), after);
    EXPECT_NE(t, base);
}

} // namespace
} // namespace lumio
