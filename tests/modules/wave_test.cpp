/*
 * Checks a module that fills a frame from the edge inward with a procedural texture, two functions
 * of it alternating over a chequerboard. Reference computes one pixel at a time from the state and
 * the shared tables; hand-worked values pin both it and the module, after which it is the measure
 * for random fields, started textures and drawn rings. The tables behind waveTables() are shared
 * between states, so a test fills them first, then prepares the state's textures, then reads.
 * Replaying the seeded random stream checks which numbers the start draws and in what order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "base/trig.h"
#include "ring_kind_rig.h"
#include "modules/raster/wave.h"

namespace lumio {
namespace {

using namespace wave_slot;

struct Wave : RingKindRig<WaveState> {
    explicit Wave(int w = 48, int h = 36) : RingKindRig(kKindWave, w, h) {}
};

using WaveTest = ModuleTest;

// ---------------------------------------------------------------------------
// The reference: the texture and the functions pixel by pixel, as described,
// from the shared tables (not the module's per-coordinate pieces).
// ---------------------------------------------------------------------------
struct Reference {
    const WaveState& s;
    const WaveTables& tables = waveTables();

    // Truncation is toward zero, so this is the fraction of the non-negative values used here: 2 *
    // 0.618 = 1.236 leaves 0.236.
    static float frac(float v) { return v - float(ftol(v)); }
    // Smooths the lattice with a quadratic spline: three neighbours on each of three axes, 27
    // products in all. The sign of a coordinate is dropped, so the texture mirrors about zero.
    float latticeNoise(float a, float b, float c) const {
        const std::array<float, 3> magnitude = {std::fabs(a), std::fabs(b), std::fabs(c)};
        const std::array<int32_t, 3> multiplier = {173, 263, 337};
        std::array<std::array<int32_t, 3>, 3> hash{};
        std::array<std::array<float, 3>, 3> weight{};
        for (size_t axis = 0; axis < 3; ++axis) {
            const int32_t n = ftol(magnitude[axis]);
            const float f = magnitude[axis] - float(n);
            for (int i = 0; i < 3; ++i)
                hash[axis][size_t(i)] = ftol(frac(float(n + i) * 0.6180339f) * float(multiplier[axis]));
            // The three weights add up to 1 for every f: f = 0.25 gives 0.28125, 0.6875 and
            // 0.03125, and f = 0 leaves the third neighbour without weight.
            weight[axis] = {(1.0f - f) * (1.0f - f) / 2.0f, 0.5f + f - f * f, f * f / 2.0f};
        }
        // The hashes sum to no more than 173 + 263 + 337 = 773, so the mask does not wrap them.
        // Float addition depends on order, so another nesting of the loops could change a
        // truncated texture value.
        float sum = 0.0f;
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j)
                for (size_t k = 0; k < 3; ++k)
                    sum += weight[0][i] * weight[1][j] * weight[2][k] *
                           tables.lattice[size_t((hash[0][i] + hash[1][j] + hash[2][k]) & 2047)];
        return sum;
    }
    static float cosine(float v) { return float(portableCos(double(v))); }
    // Averages the absolute sum of three cosines over the vectors in use, so the result lies
    // between 0 and 3. A vector count of 0 would divide 0 by 0.
    float cosineTexture(float a, float b, float c) const {
        float total = 0.0f;
        for (int32_t n = 0; n < tables.vectorCount; ++n) {
            const auto& k = tables.vectors[size_t(n)];
            total += std::fabs(cosine(a * k[0]) + cosine(b * k[1]) + cosine(c * k[2]));
        }
        return total / float(tables.vectorCount);
    }
    // The mask keeps the low byte and the remainder folds it into 0..235: 708 gives 196, and 236
    // gives 0. Built lattice values carry a factor of 4.6566145e-10, which 5.7e9 lifts to about
    // 2.65 before the common factor of 236.
    int32_t T(int32_t x, int32_t y) const {
        const float v =
            s.textureType == 1
                ? latticeNoise(float(x) / float(s.noiseScaleX), float(y) / float(s.noiseScaleY), 0.0f) * 5.7e9f * 236.0f
                : cosineTexture(float(x) / float(s.cosineScaleX), float(y) / float(s.cosineScaleY), 0.0f) * 236.0f;
        return (ftol(v) & 255) % 236;
    }
    int32_t function(int32_t type, int32_t x, int32_t y) const {
        const int32_t W = s.lastColumn, H = s.lastRow, B = s.bandDivisor;
        // Function 5 needs the row as it was before a warp changes y in place.
        const int32_t rawY = y;
        // Works on x and y in place, and the turbulence takes the point the parametric warp left,
        // so the order counts. The cases that warp do so before their first texture read; case 3
        // does without.
        auto warp = [&] {
            if (s.warps.parametric) ParametricWarp(s.warp, x, y);
            if (s.warps.turbulent) TurbulenceWarp(s.warp, s.warps.turbulenceType, x, y);
        };
        // Band 0 keeps the value; the other three bands read the texture again at a mirrored
        // point. With B = 100, 196 is in band 1; with B = 70, 216 is in band 3. The second read is
        // returned as it is, with no further banding.
        auto banded = [&](int32_t a) {
            switch ((a / B) & 3) {
            case 1: return T(W - x, H - y);
            case 2: return T(x, H - y);
            case 3: return T(W - x, y);
            default: return a;
            }
        };
        switch (type) {
        case 0: warp(); return T(x, y);
        case 1: warp(); return T(W - x, H - y);
        case 2: warp(); return T(W - x, y);
        case 3: return T(x, H - y);
        case 4: warp(); return banded(T(x, y));
        // The exclusive or is formed first, then divided, then added: at (5, 4) of the small
        // field, 216 & 31 = 24, 2 xor 4 = 6 and 6 / 2 = 3 give 27.
        case 5: {
            const int32_t t = ftol(float(rawY) * s.rowFactor) % 236;
            warp();
            const int32_t v = (T(x, y) & 31) + ((ftol(float(x) * s.columnFactor) % 236) ^ t) / s.xorDivisor;
            return v % 236;
        }
        // The texture's own value displaces the second read by up to 235 pixels each way, so that
        // read can fall far outside the surface.
        case 6: {
            warp();
            const int32_t a = T(x, y);
            return T(a + x, a + y);
        }
        case 7: warp(); return banded(T(4 * x, 4 * y));
        // The nested call starts from the warped point, and functions 4 and 5 warp it again;
        // function 5 then takes this y as its raw row. None of the three calls back here, so the
        // nesting ends after one level.
        case 8: {
            warp();
            const int32_t a = T(x, y);
            switch ((a / B) & 3) {
            case 1: return function(3, W - x, H - y);
            case 2: return function(4, x, H - y);
            case 3: return function(5, W - x, y);
            default: return a;
            }
        }
        case 9: warp(); return x % 236;
        case 10: warp(); return y % 236;
        case 11: warp(); return (x + y) % 236;
        // The explicit parametric warp runs even when the flag is off, and for a second time when
        // warp() has already applied it.
        case 12:
            warp();
            ParametricWarp(s.warp, x, y);
            return (x + y) % 236;
        default: {
            warp();
            const int32_t a = T(x, y);
            switch ((a / B) & 3) {
            case 1: return x % 236;
            case 2: return y % 236;
            case 3: return (x + y) % 236;
            default: return a % 236;
            }
        }
        }
    }
    // The polar warp moves just the copies that choose the cell; the chosen function gets the
    // original x and y and applies its own warp. Odd cells take function one: (5, 1) in 3 x 2
    // cells has 0 + 1 = 1.
    int32_t pixel(int32_t x, int32_t y) const {
        int32_t cx = x, cy = y;
        if (s.polarPixel) ParametricWarp(s.pelWarp, cx, cy);
        return (cy / s.pelHeight + cx / s.pelWidth) % 2 == 1 ? function(s.typeOne, x, y) : function(s.typeTwo, x, y);
    }
};

// ---------------------------------------------------------------------------
// Hand-worked cases on a small field
// ---------------------------------------------------------------------------
// An 8 x 5 surface (W = 7, H = 4). The cosine texture of two vectors (pi, 0,
// 0) and (0, pi, 0) at scale 1 reads the parities: cos(x pi) is +-1, so
// T(x, y) = 196 (708 & 255) with x and y even, 216 (472 & 255) with one of
// them odd, 0 (236 % 236) with both odd. W is odd, so T(W - x, .) flips the
// parity of x; H is even. B = 100 puts 196 in band 1, 216 in band 2.
void fillSmallField(WaveState& s) {
    // A failed ASSERT leaves this helper only, and the calling test carries on; the same holds for
    // the other helpers here that return void.
    ASSERT_TRUE(allocateWaveBuffers(s, 8, 5));
    WaveTables& t = waveTables();
    t = WaveTables{};
    t.vectorCount = 2;
    t.vectors[0] = {std::numbers::pi_v<float>, 0.0f, 0.0f};
    t.vectors[1] = {0.0f, std::numbers::pi_v<float>, 0.0f};
    s.textureType = 0;
    s.cosineScaleX = s.cosineScaleY = 1;
    s.noiseScaleX = s.noiseScaleY = 8;
    s.bandDivisor = 100;
    s.xorDivisor = 2;
    s.columnFactor = 0.5f;
    s.rowFactor = 1.0f;
    s.pelWidth = s.pelHeight = 1;
    s.warps = {};
    s.polarPixel = false;
    s.warp.spanColumns = 7;
    s.warp.spanRows = 4;
    s.warp.columnTable = s.warp.rowTable = SineTable;
    // Comes last because it prepares from the tables and scales above. Whoever changes those
    // afterwards has to call it again, as the lattice test does; the band divisor, warps and
    // function types are changed later without it.
    prepareWaveTextures(s);
}

// "To origin": turbulence 3 with a scale so large that every point lands on (0, 0).
void warpToOrigin(WaveState& s) {
    s.warps.turbulent = true;
    s.warps.turbulenceType = 3;
    s.warp.turbulenceScale = 1e9f;
}

TEST_F(WaveTest, TextureFunctionsGiveTheHandWorkedValues) {
    struct Case {
        int32_t type;
        int32_t x, y, want;
        const char* why;
        bool toOrigin = false;
        int32_t band = 100;
    };
    const Case cases[] = {
        {0, 2, 0, 196, "T(2, 0)"},
        {0, 3, 3, 196, "warped to T(0, 0)", true},
        {1, 2, 0, 216, "T(5, 4)"},
        {2, 2, 1, 0, "T(5, 1)"},
        {3, 1, 1, 0, "T(1, 3)"},
        {3, 1, 2, 216, "T(1, 2): the warp is ignored", true},
        {4, 2, 0, 216, "196 in band 1: T(5, 4)"},
        {4, 1, 0, 216, "216 in band 2: T(1, 4)"},
        {4, 1, 0, 196, "216 / 70 = band 3: T(6, 0)", false, 70},
        {4, 1, 1, 0, "0 in band 0 keeps 0"},
        {5, 5, 4, 27, "(216 AND 31) + ((2 XOR 4) / 2)"},
        {5, 5, 4, 6, "warped: (196 AND 31) + ((0 XOR 4) / 2), t from the raw row", true},
        {6, 2, 0, 196, "a = 196: T(198, 196)"},
        {6, 1, 0, 216, "a = 216: T(217, 216)"},
        {6, 1, 1, 0, "a = 0: T(1, 1)"},
        {7, 2, 1, 0, "T(8, 4) = 196, band 1: T(5, 3)"},
        {7, 1, 0, 196, "T(4, 0) = 196, band 1: T(6, 4)"},
        {8, 2, 0, 216, "196, band 1: function 3 at (5, 4) = T(5, 0)"},
        {8, 1, 0, 216, "216, band 2: function 4 at (1, 4): T(1, 4) = 216, band 2: T(1, 0)"},
        {8, 3, 0, 5, "216 / 70 = band 3: function 5 at (4, 0): (196 AND 31) + (2 XOR 0) / 2", false, 70},
        {8, 1, 1, 0, "0, band 0"},
        {9, 240, 3, 4, "x % 236"},
        {10, 3, 250, 14, "y % 236"},
        {10, 3, 250, 0, "warped y", true},
        {11, 200, 50, 14, "(x + y) % 236"},
        {12, 3, 4, 2, "parametric from (0, 0) with weights (1, 0): (1, 5 % 4)"},
        {13, 4, 2, 4, "196, band 1: x"},
        {13, 3, 2, 2, "216, band 2: y"},
        {13, 3, 2, 5, "216 / 70 = band 3: x + y", false, 70},
        {13, 3, 3, 0, "0, band 0"},
    };
    // Collects the types that have a case, so a function added to the module without a hand-worked
    // value fails the count below.
    std::set<int32_t> covered;
    for (const Case& c : cases) {
        WaveState s;
        fillSmallField(s);
        s.bandDivisor = c.band;
        if (c.toOrigin) warpToOrigin(s);
        if (c.type == 12) s.warp.angleWeightX = 1.0f; // centre (0, 0), weight on x only
        SCOPED_TRACE("function " + std::to_string(c.type) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                     ": " + c.why);
        EXPECT_EQ(waveFunction(s, c.type, c.x, c.y), c.want);
        // The reference is held to the same hand-worked numbers; otherwise the later comparisons
        // could agree on a shared mistake.
        EXPECT_EQ(Reference{s}.function(c.type, c.x, c.y), c.want);
        covered.insert(c.type);
    }
    EXPECT_EQ(covered.size(), size_t(kWaveFunctions));
}

TEST_F(WaveTest, TheChequerboardAlternatesTheTwoFunctionsByCell) {
    // Function one (x % 236) on odd cells, function two (y % 236) on even ones.
    struct Case {
        const char* what;
        int32_t pelWidth, pelHeight;
        bool polar;
        int32_t x, y, want;
    };
    // Both polar cases have an odd x + y, so without the warp they would pick function one and
    // give 3 and 4. The warp moves only the choice of cell: the value wanted is still the y of the
    // unwarped point.
    const Case cases[] = {
        {"1 x 1 cells: (3, 0) is odd", 1, 1, false, 3, 0, 3},
        {"1 x 1 cells: (3, 1) is even", 1, 1, false, 3, 1, 1},
        {"3 x 2 cells: (5, 1) is in cell (1, 0)", 3, 2, false, 5, 1, 5},
        {"3 x 2 cells: (5, 2) is in cell (1, 1)", 3, 2, false, 5, 2, 2},
        {"polar: (3, 4) chooses by (1, 1), even", 1, 1, true, 3, 4, 4},
        {"polar: (4, 3) chooses by (1, 1), even", 1, 1, true, 4, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveState s;
        fillSmallField(s);
        s.typeOne = 9;
        s.typeTwo = 10;
        s.pelWidth = c.pelWidth;
        s.pelHeight = c.pelHeight;
        s.polarPixel = c.polar;
        // The chequerboard's warp from (0, 0) with the weight on x: (3, 4) and
        // (4, 3) both become (1, 1) (5 % 4 = 1; 0.6 or 0.8 x 7 / pi is 1).
        s.pelWarp = s.warp;
        s.pelWarp.angleWeightX = 1.0f;
        EXPECT_EQ(wavePixel(s, c.x, c.y), c.want);
        EXPECT_EQ(Reference{s}.pixel(c.x, c.y), c.want);
    }
}

TEST_F(WaveTest, LatticeNoiseGivesTheHandWorkedValues) {
    // 1.25: n = 1, f = 0.25; hashes of 1, 2, 3 with 173: frac(n phi) x 173.
    const LatticeAxis a = latticeAxis(-1.25f, 173);
    EXPECT_EQ(a.hashes, (std::array<int32_t, 3>{106, 40, 147}));
    EXPECT_EQ(a.weights, (std::array<float, 3>{0.28125f, 0.6875f, 0.03125f}));
    // At (0, 0) the spline reads lattice points 0..1 on each axis, weight
    // 0.125 each; hashes x 0, 106; y 0, 162; depth 0, 208. A lattice that is 0
    // but at 106 + 162 + 208 = 476 gives 0.125 L x 5.7e9 x 236.
    const LatticeAxis y = latticeAxis(0.0f, 263), depth = latticeAxis(0.0f, 337);
    EXPECT_EQ(y.hashes, (std::array<int32_t, 3>{0, 162, 62}));
    EXPECT_EQ(depth.hashes, (std::array<int32_t, 3>{0, 208, 79}));
    // On a lattice point the third weight is 0, so eight of the 27 products remain, each with
    // weight 0.125.
    EXPECT_EQ(depth.weights, (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
    // Entry 476 is the one the hashes add up to; the same value in 477 must leave the texture at
    // 0, which pins the index as well as the scale.
    for (auto [index, want] : {std::pair{476, 100}, {477, 0}}) {
        WaveState s;
        fillSmallField(s);
        WaveTables& t = waveTables();
        t.lattice.fill(0.0f);
        // The extra half keeps rounding errors away from a whole number: anything near 100.5
        // truncates to 100.
        t.lattice[size_t(index)] = 100.5f / (0.125f * 5.7e9f * 236.0f);
        s.textureType = 1;
        prepareWaveTextures(s);
        EXPECT_EQ(waveTexture(s, 0, 0), want) << index;
        EXPECT_EQ(Reference{s}.T(0, 0), want) << index;
    }
}

// ---------------------------------------------------------------------------
// The runs against the reference
// ---------------------------------------------------------------------------
// Shared tables and a state of random values, with any warp, on a w x h surface.
void fillRandomField(WaveState& s, std::mt19937& g, int w, int h) {
    ASSERT_TRUE(allocateWaveBuffers(s, w, h));
    // Both ends are included. Standard distributions may give other numbers in another library, so
    // the fields can differ between platforms; the comparison with the reference does not rely on
    // particular ones.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    auto unit = [&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(g); };
    WaveTables& t = waveTables();
    for (float& v : t.lattice) v = (unit() * 2.4f - 1.0f) * kLatticeScale;
    // On average three components in four stay within 0.1 and give slow waves; the fourth reaches
    // up to 2 and gives fast ones.
    for (auto& k : t.vectors)
        for (float& c : k) c = (unit() - 0.5f) * (pick(0, 3) ? 0.2f : 4.0f);
    t.vectorCount = pick(2, 5);
    ++t.generation;
    s.textureType = pick(0, 1);
    s.noiseScaleX = 8 * pick(0, 100) + 8;
    s.noiseScaleY = 8 * pick(0, 100) + 8;
    // Derived as at the start, with the + 1 keeping the divisor above 0: 168 >> 5 is 5, so the
    // scale is 6.
    s.cosineScaleX = (s.noiseScaleX >> 5) + 1;
    s.cosineScaleY = (s.noiseScaleY >> 5) + 1;
    s.typeOne = pick(0, 13);
    s.typeTwo = pick(0, 13);
    s.bandDivisor = pick(0, 1000) / 16 + 1;
    s.xorDivisor = pick(1, 12);
    s.columnFactor = unit() + 0.05f;
    s.rowFactor = unit() + 0.05f;
    s.pelWidth = pick(1, 4);
    s.pelHeight = pick(1, 4);
    s.polarPixel = pick(0, 1) == 1;
    s.warps.parametric = pick(0, 1) == 1;
    s.warps.turbulent = pick(0, 1) == 1;
    s.warps.turbulenceType = pick(0, 4);
    s.warp.angleWeightX = unit() * 1.9999f - 0.99f;
    s.warp.angleWeightY = unit() * 1.9999f - 0.99f;
    s.warp.spanColumns = s.lastColumn;
    s.warp.spanRows = s.lastRow;
    // A one-column surface has lastColumn 0, and 0..-1 is not a range the distribution accepts.
    s.warp.centreColumn = s.lastColumn ? pick(0, s.lastColumn - 1) : 0;
    s.warp.centreRow = s.lastRow ? pick(0, s.lastRow - 1) : 0;
    s.warp.columnTable = s.warp.rowTable = SineTable;
    const std::array<float, 5> scales = {0.0f, 3.0f, 30000.0f, 550000.0f, 1100000.125f};
    s.warp.turbulenceScale = scales[size_t(pick(0, 4))] * (pick(0, 1) ? 1.0f : unit());
    // The chequerboard's warp is a copy that then gets its own centre column, so the copy comes
    // first; the texture's warp keeps its centre.
    s.pelWarp = s.warp;
    s.pelWarp.centreColumn = s.lastColumn ? pick(0, s.lastColumn - 1) : 0;
    prepareWaveTextures(s);
}

struct Size {
    int w, h;
};
const Size kOddSizes[] = {{1, 1}, {2, 3}, {13, 7}, {31, 17}, {64, 3}, {3, 64}, {97, 41}};

// Every row and every column of the field, as runs (columns at a stride of 4)
// and as the reference computes them pixel by pixel; the values seen go to `seen`.
void expectRunsMatchReference(const WaveState& s, std::set<int>* seen = nullptr) {
    const Reference reference{s};
    const int32_t W = s.lastColumn, H = s.lastRow;
    std::vector<uint8_t> run(size_t(4 * (std::max(W, H) + 1)));
    for (int32_t y = 0; y <= H; ++y) {
        waveRun(s, 0, y, false, W + 1, run.data(), 1);
        for (int32_t x = 0; x <= W; ++x)
            ASSERT_EQ(run[size_t(x)], reference.pixel(x, y)) << "row " << y << ", column " << x;
        // Taken while the buffer holds a plain row; the column runs below write every fourth byte
        // and leave old values between.
        if (seen) seen->insert(run.begin(), run.begin() + W + 1);
    }
    for (int32_t x = 0; x <= W; ++x) {
        waveRun(s, x, 0, true, H + 1, run.data(), 4);
        for (int32_t y = 0; y <= H; ++y)
            ASSERT_EQ(run[size_t(4 * y)], reference.pixel(x, y)) << "column " << x << ", row " << y;
    }
}

TEST_F(WaveTest, RunsEqualTheReferenceOnRandomFields) {
    std::mt19937 g(2025);
    std::set<int> seen;
    for (const Size size : kOddSizes)
        for (int trial = 0; trial < 60; ++trial) {
            WaveState s;
            fillRandomField(s, g, size.w, size.h);
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", trial " + std::to_string(trial) +
                         ", texture " + std::to_string(s.textureType) + ", functions " + std::to_string(s.typeOne) +
                         " and " + std::to_string(s.typeTwo));
            expectRunsMatchReference(s, &seen);
        }
    EXPECT_EQ(seen.size(), 236u) << "the fields reach every value";
}

TEST_F(WaveTest, EveryFunctionEqualsTheReferenceAlsoOutsideItsTables) {
    // Each function alone on random fields, at points inside the surface and
    // far outside it, where the texture is computed where it is read.
    std::mt19937 g(77);
    for (int32_t type = 0; type < kWaveFunctions; ++type)
        for (int trial = 0; trial < 20; ++trial) {
            WaveState s;
            fillRandomField(s, g, 23, 11);
            const Reference reference{s};
            SCOPED_TRACE("function " + std::to_string(type) + ", texture " + std::to_string(s.textureType));
            // Points run to (196, 57) on a 23 x 11 surface, and the plain texture read below to
            // (7840, 2280), so coordinates inside and far outside the surface both come up.
            for (int32_t y = 0; y < 60; y += 3)
                for (int32_t x = 0; x < 200; x += 7) {
                    ASSERT_EQ(waveFunction(s, type, x, y), reference.function(type, x, y)) << x << "," << y;
                    ASSERT_EQ(waveTexture(s, x * 40, y * 40), reference.T(x * 40, y * 40)) << x << "," << y;
                }
        }
}

TEST_F(WaveTest, RunsEqualTheReferenceOnStartedTextures) {
    // The module's own start: its tables, scales and warps.
    for (const Size size : kOddSizes)
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            Wave w(size.w, size.h);
            // The multipliers spread the controls over their ranges: 30 * 37 % 101 = 100, so seed
            // 30 reaches the full turbulence at which the start draws its own strength. Turbulence
            // types run over 0..5, where 5 leaves the choice to a random draw.
            w.set(kTextureType, int32_t(seed % 2)).set(kTurbulence, int32_t(seed * 37 % 101));
            w.set(kTurbulenceType, int32_t(seed % 6)).set(kParametric, int32_t(seed / 2 % 2));
            w.set(kPolarPixel, int32_t(seed / 4 % 2)).set(kXDensity, int32_t(seed * 13 % 101));
            w.set(kYDensity, int32_t(seed * 7 % 101)).set(kXPelSize, int32_t(1 + seed % 3));
            w.begin(seed);
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", seed " + std::to_string(seed));
            expectRunsMatchReference(w.s());
        }
}

// The module's rings against the reference drawn through the same ring
// drawing: the frame after a few calls, folded or not, noised and tiled.
TEST_F(WaveTest, DrawnRingsEqualTheReferenceRings) {
    struct Case {
        int w, h;
        int32_t symmetry, diffuse, xTiling, yTiling, tileType, texture;
    };
    const Case cases[] = {
        {37, 23, 0, 0, 1, 1, 0, 0}, {37, 23, 0, 9, 1, 1, 0, 1},  {41, 29, 1, 0, 1, 1, 0, 0},
        {41, 29, 3, 20, 2, 2, 0, 1}, {64, 35, 1, 0, 3, 2, 1, 0}, {23, 41, 0, 4, 2, 2, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " symmetry " + std::to_string(c.symmetry));
        Wave w(c.w, c.h);
        w.set(kSymmetry, c.symmetry).set(kDiffuse, c.diffuse).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling);
        w.set(kTileType, c.tileType).set(kTextureType, c.texture).set(kTurbulence, 30).set(kParametric, 1);
        w.set(kPolarPixel, 1);
        w.begin(13);
        WaveState& s = w.s();
        // Copied before the run, because each call moves the module's rectangle inward and the
        // reference has to start at the edge.
        RingRect ringRect = s.ringRect;
        // The start and the ring noise share one random stream. Its state is read between begin
        // and run, so the reference repeats the draws of the rings alone.
        const uint32_t before = randomState(), nextStart = s.nextStart;
        const int calls = 3;
        w.run(calls);
        // The reference reads the state after the run; had a new texture begun meanwhile, it would
        // compute other pixels than those drawn.
        ASSERT_EQ(s.nextStart, nextStart) << "still the first texture";

        const Reference reference{s};
        PixelRingValues values{[&](int32_t x, int32_t y) { return reference.pixel(x, y); }};
        const RingTiling tiling = ringTiling(c.w, c.h, c.xTiling, c.yTiling, c.tileType);
        const std::vector<uint8_t> want = referenceRingFrame(
            c.w, c.h, tiling, ringRect, kWaveRingsPerDraw, calls, before, [] {},
            [&](gfx::Painter& painter, const RingRect& ring, RingBuffers& buffers) {
                if (s.folding > 0)
                    drawFoldedRing(&painter, ring, s.folding, values, buffers, s.diffuse, FoldCopies{0, -1, 0, 1});
                else
                    drawRing(&painter, ring, values, buffers, s.diffuse);
            });
        EXPECT_EQ(w.pixels(), want);
        EXPECT_GT(w.lit(), 0);
    }
}

// ---------------------------------------------------------------------------
// Start and the shared tables
// ---------------------------------------------------------------------------
TEST_F(WaveTest, StartDrawsItsParametersInOrder) {
    struct Case {
        const char* what;
        int32_t turbulence, turbulenceType;
    };
    const Case cases[] = {{"no turbulence", 0, 1}, {"turbulence 40, type 3", 40, 3}, {"everything drawn", 100, 5}};
    const std::array<float, 5> kScales = {1100000.125f, 30000.0f, 50000.0f, 1100000.0f, 30000.0f};
    for (const Case& c : cases)
        for (uint32_t seed : {5u, 6u, 7u, 8u, 9u, 10u}) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            Wave w(40, 30);
            w.set(kTurbulence, c.turbulence).set(kTurbulenceType, c.turbulenceType).set(kXDensity, 20);
            w.set(kYDensity, 100).set(kBanding, 500).set(kSymmetry, 3);
            w.begin(seed);
            const WaveState& s = w.s();
            const uint32_t afterStart = randomState();

            seedRandom(seed);
            // From here the start is replayed draw by draw. Draws stand in separate declarators,
            // which are evaluated left to right; the arguments of one call would have no fixed
            // order.
            const int32_t typeOne = randomInRange(0, 13), typeTwo = randomInRange(0, 13);
            const int32_t count = 2 + rand() % 4, pair = rand() % 14;
            WaveTables t;
            // Builds into a local table, leaving the shared one for the comparison. Some pairs
            // consume random numbers, so the build has to stand at this point of the sequence.
            buildWaveTables(t, pair);
            const float fx = randomUnit() + 0.05f, fy = randomUnit() + 0.05f;
            const float weightX = randomUnit() * 1.9999f - 0.99f, weightY = randomUnit() * 1.9999f - 0.99f;
            // On a 40 x 30 frame, 39 and 29 are the last column and row, so the remainders never
            // put the centre on them.
            const int32_t centreColumn = rand() % 39, centreRow = rand() % 29;
            float strength = float(c.turbulence) * 0.01f;
            bool turbulent = strength > 0.009f;
            // Full turbulence alone costs two draws, one for a chance of one in three and one for
            // the strength; settings 0 and 40 cost none and stay at 0 and 0.4.
            if (strength > 0.99f) {
                turbulent = rand() % 3 == 0;
                strength = randomUnit();
            }
            // A type above 4 asks for a random one; a fixed type skips the draw, which shifts all
            // later ones.
            const int32_t turbulenceType = c.turbulenceType > 4 ? rand() % 5 : c.turbulenceType;
            int32_t pelColumn = centreColumn, pelRow = centreRow;
            if (rand() % 3 == 0) {
                pelColumn = rand() % 39;
                pelRow = rand() % 29;
            }
            const int32_t xorDivisor = 1 + rand() % 12;
            EXPECT_EQ(randomState(), afterStart) << "the same draws, and none after Q";

            EXPECT_EQ(s.typeOne, typeOne);
            EXPECT_EQ(s.typeTwo, typeTwo);
            EXPECT_EQ(waveTables().vectorCount, count);
            EXPECT_EQ(waveTables().lattice, t.lattice);
            EXPECT_EQ(waveTables().vectors, t.vectors);
            // Densities 20 and 100 give 8 * 20 + 8 = 168 and 8 * 100 + 8 = 808; shifted right by 5
            // and raised by 1, these give the cosine scales 6 and 26. Banding 500 gives 500 / 16 +
            // 1 = 32.
            EXPECT_EQ(s.noiseScaleX, 168);
            EXPECT_EQ(s.noiseScaleY, 808);
            EXPECT_EQ(s.cosineScaleX, 6);
            EXPECT_EQ(s.cosineScaleY, 26);
            EXPECT_EQ(s.bandDivisor, 32);
            EXPECT_EQ(s.folding, 6);
            EXPECT_EQ(s.columnFactor, fx);
            EXPECT_EQ(s.rowFactor, fy);
            EXPECT_EQ(s.warp.angleWeightX, weightX);
            EXPECT_EQ(s.warp.angleWeightY, weightY);
            EXPECT_EQ(s.warp.spanColumns, 39);
            EXPECT_EQ(s.warp.spanRows, 29);
            EXPECT_EQ(s.warp.centreColumn, centreColumn);
            EXPECT_EQ(s.warp.centreRow, centreRow);
            EXPECT_EQ(s.warp.columnTable.data(), SineTable.data());
            EXPECT_EQ(s.warps.turbulent, turbulent);
            EXPECT_EQ(s.warps.turbulenceType, turbulenceType);
            // More strength means a smaller scale: turbulence 40 with type 3 gives 0.6 * 1100000 =
            // 660000.
            EXPECT_EQ(s.warp.turbulenceScale, (1.0f - strength) * kScales[size_t(turbulenceType)]);
            EXPECT_EQ(s.pelWarp.centreColumn, pelColumn);
            EXPECT_EQ(s.pelWarp.centreRow, pelRow);
            EXPECT_EQ(s.pelWarp.angleWeightX, weightX);
            EXPECT_EQ(s.xorDivisor, xorDivisor);
            EXPECT_EQ(s.ringRect, (RingRect{0, 0, 39, 29}));
        }
}

TEST_F(WaveTest, TablePairsBuildTheirLatticeAndVectors) {
    const double turn = 2.0 * std::numbers::pi;
    for (int32_t pair = 0; pair < kWaveTablePairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        WaveTables t;
        seedRandom(3);
        buildWaveTables(t, pair);
        EXPECT_EQ(t.generation, 1u);
        // The same seed as for the build, so the expected values replay its draws where a pair is
        // random: the whole lattice first, then the vectors, three components each.
        seedRandom(3);
        for (int i = 0; i < 2048; ++i) {
            const float sine = float(portableSin(double(i) * turn / 2048));
            float want = 0;
            switch (pair) {
            case 0: want = sine; break;
            case 1: want = sine * sine; break;
            case 2: want = float(i) / 2048.0f; break;
            case 3: want = i % 2 ? randomUnit() * 0.2f : randomUnit() * 0.2f + 1.0f; break;
            case 4: want = float(i % 20) * 0.05f; break;
            default: want = randomUnit() + 0.2f; break;
            }
            ASSERT_EQ(t.lattice[size_t(i)], want * 4.6566145e-10f) << i;
        }
        for (int i = 0; i < 50; ++i) {
            const float sine = float(portableSin(double(i + 10) / 50.0));
            std::array<float, 3> want{};
            switch (pair) {
            case 0: want.fill(sine); break;
            case 1: want.fill(sine * sine); break;
            case 2: want = {0.157f * float(i), 0.314f * float(i), 0.628f * float(i)}; break;
            case 3: want.fill(float(i % 2 ? -i : i) * 0.03f); break;
            case 4: want.fill(float(i) * 0.01f * float(i & 7)); break;
            default:
                for (float& k : want) k = randomUnit() * 0.1f;
                break;
            }
            ASSERT_EQ(t.vectors[size_t(i)], want) << i;
        }
        if (pair == 4) {
            // Twenty repeating steps; vectors 0 wherever i is a multiple of 8.
            for (int i = 20; i < 2048; ++i) ASSERT_EQ(t.lattice[size_t(i)], t.lattice[size_t(i - 20)]) << i;
            std::set<float> steps(t.lattice.begin(), t.lattice.end());
            EXPECT_EQ(steps.size(), 20u);
            for (int i = 0; i < 50; i += 8) EXPECT_EQ(t.vectors[size_t(i)], (std::array<float, 3>{})) << i;
            EXPECT_NE(t.vectors[9][0], 0.0f);
        }
    }
}

TEST_F(WaveTest, WaveModulesOfADisplayShareTheLastTablesBuilt) {
    // Two Wave modules on one frame: the second one's start rebuilds the
    // tables, and the first draws with them from its next call on.
    gfx::Surface frame(40, 30);
    gfx::Painter painter(frame);
    VirtualClock clock{1000};
    std::atomic<int32_t> running{1};
    ModuleLists lists;
    lists.environment = {&painter, 40, 30, nullptr, &clock, &running};
    ModuleContext* first = addModule(lists, kKindWave);
    ModuleContext* second = addModule(lists, kKindWave);
    seedRandom(17);
    for (ModuleContext* m : {first, second}) m->ops.allocate(*m);
    first->ops.start(*first);
    const WaveTables firstTables = waveTables();
    second->ops.start(*second);
    ASSERT_NE(waveTables().generation, firstTables.generation);
    const WaveState& s = *stateOf<WaveState>(*first);
    // Until its next draw the first module still holds the old tables; that draw finds the new
    // build and takes it over.
    EXPECT_EQ(s.tables->lattice, firstTables.lattice);
    ASSERT_EQ(first->ops.draw(*first), 0);
    EXPECT_EQ(s.tables->lattice, waveTables().lattice);
    EXPECT_EQ(s.tables->vectorCount, waveTables().vectorCount);
    EXPECT_EQ(s.tables->generation, waveTables().generation);
    // Holds only after the draw: the reference reads the shared tables, which before it differed
    // from those of the first module.
    expectRunsMatchReference(s);
    for (ModuleContext* m : {first, second}) m->ops.free(*m);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
TEST_F(WaveTest, RingsPaintInwardThenTheTextureStandsForItsDuration) {
    Wave w(48, 36);
    w.set(kDuration, 2).begin(3);
    // Two rings a call from the edge; rows 0..35 meet after 18 rings, so the
    // tenth call finds the ring empty and starts the next texture.
    ASSERT_EQ(w.draw(), 0);
    // The corners are inclusive. Two rings move each side in by 2, so 47 and 35 become 45 and 33.
    EXPECT_EQ(w.s().ringRect, (RingRect{2, 2, 45, 33}));
    const uint32_t t0 = w.clock.ticks();
    for (int k = 2; k <= 9; ++k) ASSERT_EQ(w.draw(), 0);
    // The top, 18, has passed the bottom, 17, which is how an empty ring shows.
    EXPECT_EQ(w.s().ringRect, (RingRect{18, 18, 29, 17}));
    const std::vector<uint8_t> finished = w.pixels();
    const uint32_t held = w.s().nextStart;
    ASSERT_EQ(w.draw(), 0);
    EXPECT_NE(w.s().nextStart, held);
    // Two seconds in milliseconds. The test has not moved the clock since t0, so t0 is also the
    // time of the tenth call.
    EXPECT_EQ(w.s().nextStart, t0 + 2000);
    EXPECT_EQ(w.s().ringRect, (RingRect{0, 0, 47, 35})) << "the next texture is ready";
    EXPECT_EQ(w.pixels(), finished);
    // It stands: 42 until the duration has passed, nothing changes.
    w.clock.set(t0 + 1999);
    EXPECT_EQ(w.draw(), kDrawWindowClosed);
    EXPECT_EQ(w.pixels(), finished);
    // Then the next texture paints over it from the edge, the middle still the old one.
    w.clock.set(t0 + 2000);
    ASSERT_EQ(w.draw(), 0);
    EXPECT_NE(w.pixels(), finished);
    EXPECT_EQ(w.frame.at(24, 18), finished[18 * 48 + 24]);
}

TEST_F(WaveTest, EveryPixelOfTheFrameIsPainted) {
    // Function 11 gives x + y, 0 only at (0, 0), so the frame shows which
    // pixels the rings reached.
    Wave w(48, 36);
    // kSourceSet makes the set types hold; in the start test, which leaves the sources alone, they
    // are drawn from 0..13. The largest sum is 47 + 35 = 82, so the remainder by 236 brings no
    // further 0.
    w.set(kTypeI, 11).set(kTypeII, 11).source(kTypeI, kSourceSet).source(kTypeII, kSourceSet).set(kSymmetry, 0);
    w.begin(3);
    ASSERT_GT(w.drawUntilComplete(), 0);
    // A texture value of 0 counts as lit, because it is stored as kFirstLogicalValue and not as
    // background.
    EXPECT_EQ(w.lit(), 48 * 36);
    EXPECT_EQ(w.countValue(gfx::kFirstLogicalValue), 1) << "only the corner that shows (0, 0)";
}

TEST_F(WaveTest, SymmetryMirrorsEveryEdgeAndALiveValueIsDoubled) {
    struct Case {
        const char* what;
        bool live;
        int32_t symmetry, period; // values before the edge turns back
    };
    // A 48-wide ring: 47 / F + 1 values, repeated back and forth.
    const Case cases[] = {
        {"Symmetry 1: F = 2, mirrored about the middle", false, 1, 24},
        {"Symmetry 3: F = 6", false, 3, 8},
        {"a live 3 is F = 6 as well", true, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wave w(48, 36);
        ControlSlot& symmetry = w.module->control(kSymmetry);
        w.set(kSymmetry, c.symmetry);
        if (c.live) {
            // Started at 5; the draw reads the live value anew.
            w.source(kSymmetry, kSourceToggle);
            symmetry.rangeLo = symmetry.rangeHi = 5;
        }
        w.begin(6);
        // Folding is twice the symmetry: the live 5 gives 10 at the start, and the draw below has
        // to bring it to 6.
        EXPECT_EQ(w.s().folding, c.live ? 10 : 2 * c.symmetry);
        // For the fixed cases this range equals the value already set and changes nothing; for the
        // live one it replaces 5 by 3 between start and draw.
        symmetry.rangeLo = symmetry.rangeHi = c.symmetry;
        ASSERT_EQ(w.draw(), 0);
        EXPECT_EQ(w.s().folding, 2 * c.symmetry);
        expectBackAndForth(w.frame, 35, c.period);
        // The top row is the bottom one a pixel to the left (the columns cover its ends).
        for (int x = 1; x <= 46; ++x) ASSERT_EQ(w.frame.at(x, 0), w.frame.at(x + 1, 35)) << x;
    }
}

TEST_F(WaveTest, SymmetryZeroComputesEveryPixel) {
    Wave w(40, 30);
    w.set(kSymmetry, 0).begin(9);
    ASSERT_EQ(w.draw(), 0);
    const WaveState& s = w.s();
    const Reference reference{s};
    // Row T's values are shown on row B, column values bottom-up.
    auto shown = [&](int x, int y) { return w.frame.at(x, y) - gfx::kFirstLogicalValue; };
    // The columns cover the ends of the rows, so the corners are left to the column check below.
    for (int x = 1; x < 39; ++x) {
        ASSERT_EQ(shown(x, 29), reference.pixel(x, 0)) << x;
        ASSERT_EQ(shown(x, 0), reference.pixel(x, 29)) << x;
    }
    for (int y = 0; y < 30; ++y) ASSERT_EQ(shown(0, 29 - y), reference.pixel(0, y)) << y;
}

TEST_F(WaveTest, TileTypeOneWithASingleTileDrawsNothing) { expectTileTypeOneAloneDrawsNothing<WaveState>(kKindWave); }

TEST_F(WaveTest, TilesShowTheFirstTileMirrored) {
    // Unfolded: a folded ring's top row lands one pixel left of the ring, on
    // the first tile only.
    expectTilesMirrorTheFirst<WaveState>(kKindWave, {{kSymmetry, 0}});
}

TEST_F(WaveTest, WithoutAFrameNothingIsDrawnOrAllocated) { expectNothingWithoutAFrame<WaveState>(kKindWave); }

TEST_F(WaveTest, GoldenFrames) {
    // The second frame sets types, texture, densities, warp, cell size, tiling and noise all at
    // once, so a change in one of these paths can show there even when the default frame stays
    // equal.
    expectGoldenFrames<WaveState>(
        kKindWave, {{"wave_default", 96, 72, 1, {}},
                    {"wave_lattice_tiles", 160, 120, 4,
                     {{kTypeI, 4}, {kTypeII, 0}, {kTextureType, 1}, {kXDensity, 1}, {kYDensity, 2}, {kTurbulence, 40},
                      {kTurbulenceType, 1}, {kPolarPixel, 1}, {kXPelSize, 3}, {kYPelSize, 2}, {kXTiling, 2},
                      {kSymmetry, 0}, {kDiffuse, 4}}}});
}

} // namespace
} // namespace lumio
