/*
 * Checks the pattern module, which computes a palette index for each pixel from a column table, a
 * row table and a wave table and paints the field in rings from the edge inwards. A plain
 * reference computes the field one pixel at a time; hand-worked values on a small field tie it
 * down, and the module's runs and drawn rings are then held against it. Another case replays the
 * start's random draws in order, because one draw more or less shifts all that follow. The random
 * generator is shared state, so begin seeds it and the replays seed it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "module_rig.h"
#include "modules/raster/pattern.h"
#include "ring_kind_rig.h"

namespace lumio {
namespace {

using namespace pattern_slot;

struct Pattern : RingKindRig<PatternState> {
    explicit Pattern(int w = 48, int h = 36) : RingKindRig(kKindPattern, w, h) {}
};

using PatternTest = ModuleTest;

// ---------------------------------------------------------------------------
// The reference: every pixel function pixel by pixel, as described, with the
// wave sums' samples computed where they are used.
// ---------------------------------------------------------------------------
int32_t referencePixel(const PatternState& s, int32_t type, int32_t rawX, int32_t rawY) {
    // C is read by column and R by row. W and H are last indices, so W - x and H - y are the
    // mirrored positions: with W = 7, column 2 mirrors to column 5.
    const int32_t* C = s.columnTable.get();
    const int32_t* R = s.rowTable.get();
    const auto& T = *s.waveTable;
    const int32_t W = s.lastColumn, H = s.lastRow, B = s.banding, Q = s.xorDivisor, sh = s.shift, N = s.waves;
    int32_t x = rawX, y = rawY;
    // Taken from the raw position, so neighbouring pixels take turns however far the warp moves
    // them.
    const bool odd = (rawX + rawY) % 2 == 1;
    // Changes x and y in place, with turbulence applied to the parametric result. The lambdas
    // below capture x and y by reference, so the place where warp() is called decides whether they
    // read raw or warped positions.
    auto warp = [&] {
        if (s.warps.parametric) ParametricWarp(s.warp, x, y);
        if (s.warps.turbulent) TurbulenceWarp(s.warp, s.warps.turbulenceType, x, y);
    };
    // The quotient is cut to an integer and wrapped at 2048 entries: x = 3 with a divisor of 2
    // gives 1.5 and reads T[1].
    auto Tx = [&](int k) { return T[size_t(ftol(float(x) / s.columnDivisors[size_t(k)]) % 2048)]; };
    auto Ty = [&](int k) { return T[size_t(ftol(float(y) / s.rowDivisors[size_t(k)]) % 2048)]; };
    // The absolute value is taken per wave, so waves do not cancel one another. In the signed
    // field at (3, 2), |-4000 + 3000| = 1000 and |-2000 + 5000| = 3000, and the mean is 2000.
    auto waveSum = [&] {
        int32_t total = 0;
        for (int k = 0; k < N; ++k) total += std::abs(Tx(k) + Ty(k));
        return total / N;
    };
    // The value picks the band, and bands 1 to 3 replace it by a sum read at a mirrored position.
    // Band 0 keeps v as passed, which matters for function 15, whose v comes from the raw
    // position.
    auto bandedAbs = [&](int32_t v) {
        switch ((v / B) & 3) {
        case 1: return std::abs(R[H - y] + C[W - x]);
        case 2: return std::abs(R[H - y] + C[x]);
        case 3: return std::abs(C[W - x] + R[y]);
        default: return v;
        }
    };
    int32_t v = 0;
    switch (type) {
    case 0: warp(); v = (C[x] + R[y]) >> sh; break;
    case 1:
        warp();
        v = C[x] + R[y];
        // The band is chosen from the sum before the shift. At (4, 2) on the plain field, 325 +
        // 1283 = 1608 and 1608 / 640 = 2, so R[3] + C[4] = 2248 is taken and 2248 >> 6 = 35.
        switch ((v / B) & 3) {
        case 1: v = R[H - y] + C[W - x]; break;
        case 2: v = R[H - y] + C[x]; break;
        case 3: v = C[W - x] + R[y]; break;
        }
        v >>= sh;
        break;
    case 2:
    case 5: {
        // The row half of the exclusive or uses the raw row, while the column half below uses the
        // warped x. Both are reduced modulo 236 first, so their exclusive or stays below 256.
        const int32_t t = ftol(float(rawY) * s.rowFactor) % 236;
        warp();
        v = type == 2 ? C[x] + R[y] : std::abs(C[x] + R[y]);
        // Five bits of the sum, 0 to 31, form the base for the divided exclusive or. At (5, 4),
        // 2952 >> 6 = 46, 46 & 31 = 14, and (2 ^ 4) / 2 = 3 brings it to 17.
        v = (v >> sh) & 31;
        v = v + ((ftol(float(x) * s.columnFactor) % 236) ^ t) / Q;
        break;
    }
    case 3: warp(); v = std::abs(C[x] + R[y]) >> sh; break;
    case 4: warp(); v = bandedAbs(std::abs(C[x] + R[y])) >> sh; break;
    case 6: warp(); v = waveSum() >> sh; break;
    case 7:
        warp();
        v = waveSum();
        // The wave sum only picks the band here; the replacements come from the column and row
        // tables. Higher bands wrap: 7000 / 640 = 10, and 10 & 3 = 2.
        switch ((v / B) & 3) {
        case 1: v = std::abs(C[W - x] + R[H - y]); break;
        case 2: v = std::abs(R[H - y] + C[x]); break;
        case 3: v = std::abs(C[W - x] + R[y]); break;
        }
        v >>= sh;
        break;
    case 8:
        warp();
        v = waveSum();
        // Three bands, taken by remainder and not by the low two bits, so the same band 10 counts
        // as band 1 here.
        switch ((v / B) % 3) {
        case 1: v = std::abs(C[W - x] + R[H - y]); break;
        // The doubled position wraps modulo W, so it reaches W - 1 at most: x = 5 with W = 7 reads
        // C[3]. On a surface one pixel wide or high W or H is 0, and the condition avoids a
        // remainder by zero.
        case 2: v = std::abs(C[W ? (2 * x) % W : 0] + R[H ? (2 * y) % H : 0]); break;
        }
        v >>= sh;
        break;
    case 9:
        warp();
        v = C[x] + R[y];
        // The warped position chooses the case here, unlike the functions that go by odd.
        switch ((x + y) & 3) {
        case 1: v = R[H - y] + C[W - x]; break;
        case 2: v = R[H - y] + C[x]; break;
        case 3: v = C[W - x] + R[y]; break;
        }
        v >>= sh;
        break;
    case 10: warp(); v = (odd ? std::abs(C[x] + R[y]) : std::abs(C[W - x] + R[H - y])) >> sh; break;
    case 11:
    case 12:
    case 13: {
        warp();
        const int32_t a = std::abs(C[x] + R[y]), b = std::abs(C[W - x] + R[H - y]);
        // At (2, 1) on the plain field a = 840 and b = 2952. Function 11 gives 776 >> 6 = 12,
        // function 12 gives 13 + (46 & 15) = 27, and function 13 gives 3792 >> 7 = 29.
        v = type == 11 ? (a & b) >> sh : type == 12 ? (a >> sh) + ((b >> sh) & 15) : (a + b) >> (sh + 1);
        break;
    }
    case 14: {
        warp();
        // a is a coarse step of the sum that shifts the position by hundreds before it wraps. At
        // (7, 5), 8520 >> 12 = 2, then 207 % 7 = 4 and 205 % 5 = 0, so C[4] + R[0] = 328 and 328
        // >> 6 = 5.
        const int32_t a = (C[x] + R[y]) >> (sh + 6);
        v = std::abs(C[W ? (100 * a + x) % W : 0] + R[H ? (100 * a + y) % H : 0]) >> sh;
        break;
    }
    case 15: {
        // The sum that picks the band is read before warp() and the replacements after it. At (2,
        // 1) with the warp to the origin, the raw 840 lies in band 1, and R[5] + C[7] = 8520 gives
        // 133.
        const int32_t e = odd ? C[x] + R[y] : C[W - x] + R[H - y];
        v = std::abs(e);
        warp();
        v = bandedAbs(v) >> sh;
        break;
    }
    case 16: {
        warp();
        // Odd pixels read wave 0 and even ones wave 1, whatever the wave count is; the divisors
        // are there for all 31 waves.
        const int k = odd ? 0 : 1;
        v = std::abs(Tx(k) + Ty(k)) >> (sh + 1);
        break;
    }
    case 17: {
        const int32_t t = ftol(float(rawY) * s.rowFactor) % 236;
        warp();
        v = odd ? (C[x] + R[y]) >> sh : (ftol(float(x) * s.columnFactor) % 236) ^ t;
        // Unlike functions 2 and 5 the exclusive or is not divided by Q: at (6, 4), 3 ^ 4 = 7.
        break;
    }
    // The shifts are fixed at 7 and 5 and do not follow s.shift.
    case 18: warp(); v = odd ? std::abs(C[x] + R[y]) >> 7 : std::abs(C[W - x] + R[H - y]) >> 5; break;
    case 19:
        warp();
        // The odd case reads the column table at a row, C[y], so that table must also reach as far
        // as the rows. At (2, 1), 840 >> 6 = 13, 46 & 7 = 6, and 2696 >> 6 = 42 with 42 & 7 = 2,
        // which add up to 21.
        if (odd)
            v = (std::abs(C[x] + R[y]) >> sh) + ((std::abs(C[W - x] + R[H - y]) >> sh) & 7) +
                ((std::abs(C[y] + R[H - y]) >> sh) & 7);
        else
            v = (std::abs(C[W - x] + R[H - y]) >> sh) + ((std::abs(C[W - x] + R[y]) >> sh) & 7) +
                ((std::abs(C[x] + R[y]) >> sh) & 7);
        break;
    case 20:
        // The parity is taken after the parametric warp, not from the raw position, and turbulence
        // is applied to odd sums only.
        if (s.warps.parametric) ParametricWarp(s.warp, x, y);
        if (s.warps.turbulent && (x + y) % 2 == 1) TurbulenceWarp(s.warp, s.warps.turbulenceType, x, y);
        v = std::abs(Tx(0) + Ty(0)) >> (sh + 1);
        break;
    }
    // Brings the value down to a palette index of 0 to 235.
    return v % 236;
}

// ---------------------------------------------------------------------------
// Hand-worked cases on a small field
// ---------------------------------------------------------------------------
// An 8 x 6 surface (W = 7, H = 5), s = 6, B = 640, Q = 2, fx = 0.5, fy = 1.
// C[i] = 64 (i + 1) + 5 and R[j] = 640 j + 3 (R[5] = 8003), so C[x] + R[y]
// lies in band y for y < 5; the signed field negates C at odd i and R[0], R[2]
// (R[0] = -643). T[i] = 1000 (i + 1), negative at odd i; N = 2 with cd = {1, 2}
// and rd = {1, 0.5}, so the wave sums read T[x], T[y] and T[x / 2], T[2y].
enum class Field { Plain, Signed, ToOrigin, SignedToOrigin };

void fillSmallField(PatternState& s, Field field) {
    // Allocation comes first: the loops below run to the entry counts and write into the tables it
    // provides.
    ASSERT_TRUE(allocatePatternBuffers(s, 8, 6));
    const bool negative = field == Field::Signed || field == Field::SignedToOrigin;
    for (int i = 0; i < s.columnEntries; ++i)
        s.columnTable[size_t(i)] = (negative && i % 2 ? -1 : 1) * (64 * (i + 1) + 5);
    for (int j = 0; j < s.rowEntries; ++j) s.rowTable[size_t(j)] = 640 * j + 3;
    // Row 5 lies far from the others, so a read of the mirrored row H - 0 stands out: function 9
    // at (1, 0) gives (8003 + 453) >> 6 = 132.
    s.rowTable[5] = 8003;
    // Negative entries show whether a function takes the absolute value: at (1, 0), -133 - 643 =
    // -776 has to count as 776.
    if (negative) s.rowTable[0] = -643, s.rowTable[2] = -1283;
    s.waveTable->fill(0);
    // The two waves read no further than T[10], at y = 5 with a divisor of 0.5, so 32 entries are
    // enough.
    for (int i = 0; i < 32; ++i) (*s.waveTable)[size_t(i)] = (i % 2 ? -1 : 1) * 1000 * (i + 1);
    s.waves = 2;
    s.columnDivisors[0] = 1.0f, s.columnDivisors[1] = 2.0f;
    s.rowDivisors[0] = 1.0f, s.rowDivisors[1] = 0.5f;
    s.banding = 640;
    s.xorDivisor = 2;
    s.shift = 6;
    s.columnFactor = 0.5f;
    s.rowFactor = 1.0f;
    s.warp.spanColumns = 7;
    s.warp.spanRows = 5;
    // The warp is pointed at the same tables the pixel functions read, so this has to follow the
    // allocation.
    s.warp.columnTable = {s.columnTable.get(), size_t(s.columnEntries)};
    s.warp.rowTable = {s.rowTable.get(), size_t(s.rowEntries)};
    // "To origin": turbulence 3 with a scale so large that every point lands on (0, 0).
    s.warps = {};
    if (field == Field::ToOrigin || field == Field::SignedToOrigin) {
        s.warps.turbulent = true;
        s.warps.turbulenceType = 3;
        s.warp.turbulenceScale = 1e9f;
    }
}

// The module's pixel function and the reference are both held to the same worked numbers, so the
// later cases can measure the module by the reference alone.
TEST_F(PatternTest, PixelFunctionsGiveTheHandWorkedValues) {
    struct Case {
        int32_t type;
        Field field;
        int32_t x, y, want;
        const char* why;
    };
    // The "to origin" cases tell raw reads from warped ones: the point lands on (0, 0), and
    // whatever still depends on x and y must come from the raw position. Function 10 at (1, 1)
    // stays even and reads C[7] + R[5] = 8520, which gives 133.
    const Case cases[] = {
        {0, Field::Plain, 2, 3, 33, "(197 + 1923) >> 6"},
        {1, Field::Plain, 3, 0, 4, "band 0: C[3] + R[0]"},
        {1, Field::Plain, 2, 1, 46, "band 1: R[4] + C[5]"},
        {1, Field::Plain, 4, 2, 35, "band 2: R[3] + C[4]"},
        {1, Field::Plain, 1, 3, 37, "band 3: C[6] + R[3]"},
        {2, Field::Plain, 5, 4, 17, "(2952 >> 6) & 31 = 14, plus (2 ^ 4) / 2"},
        {2, Field::ToOrigin, 5, 4, 3, "warped to (0, 0): 1 + (0 ^ 4) / 2, t from the raw row"},
        {3, Field::Signed, 1, 0, 12, "|-133 - 643| >> 6"},
        {3, Field::Signed, 2, 1, 13, "|197 + 643| >> 6"},
        {4, Field::Signed, 0, 0, 8, "574 in band 0"},
        {4, Field::Signed, 1, 0, 132, "776 in band 1: |R[5] + C[6]|"},
        {4, Field::Signed, 5, 3, 26, "1534 in band 2: |R[2] + C[5]|"},
        {4, Field::Signed, 0, 3, 21, "1992 in band 3: |C[7] + R[3]|"},
        {5, Field::Signed, 1, 0, 12, "(776 >> 6) & 31, plus (0 ^ 0) / 2"},
        {5, Field::Signed, 5, 4, 4, "(2174 >> 6) & 31 = 1, plus (2 ^ 4) / 2"},
        {6, Field::Signed, 3, 2, 31, "(|T3 + T2| + |T1 + T4|) / 2 = 2000"},
        {6, Field::Signed, 5, 1, 109, "(|T5 + T1| + |T2 + T2|) / 2 = 7000"},
        {6, Field::Signed, 1, 0, 23, "(|T1 + T0| + |T0 + T0|) / 2 = 1500"},
        {7, Field::Signed, 3, 2, 14, "2000 in band 3: |C[4] + R[2]|"},
        {7, Field::Signed, 5, 1, 33, "7000 in band 10, AND 3 = 2: |R[4] + C[5]|"},
        {7, Field::Signed, 1, 0, 122, "1500 in band 2: |R[5] + C[1]|"},
        {8, Field::Signed, 3, 2, 31, "band 3 % 3 = 0: the sum itself"},
        {8, Field::Signed, 5, 1, 43, "band 10 % 3 = 1: |C[2] + R[4]|"},
        {8, Field::Signed, 1, 0, 6, "band 2: |C[2x % W] + R[2y % H]|"},
        {9, Field::Plain, 0, 0, 1, "x + y = 0: C[0] + R[0]"},
        {9, Field::Plain, 1, 0, 132, "x + y = 1: R[5] + C[6]"},
        {9, Field::Plain, 1, 1, 42, "x + y = 2: R[4] + C[1]"},
        {9, Field::Plain, 2, 1, 16, "x + y = 3: C[5] + R[1]"},
        {10, Field::Plain, 1, 0, 2, "odd: C[1] + R[0]"},
        {10, Field::Plain, 1, 1, 47, "even: C[6] + R[4]"},
        {10, Field::ToOrigin, 1, 0, 1, "odd, warped: C[0] + R[0]"},
        {10, Field::ToOrigin, 1, 1, 133, "even (raw), warped: C[7] + R[5]"},
        {11, Field::Plain, 2, 1, 12, "(840 AND 2952) >> 6"},
        {12, Field::Plain, 2, 1, 27, "(840 >> 6) + ((2952 >> 6) AND 15)"},
        {13, Field::Plain, 2, 1, 29, "(840 + 2952) >> 7"},
        {14, Field::Plain, 2, 1, 13, "a = 0: C[2] + R[1]"},
        {14, Field::Plain, 7, 5, 5, "a = 2: C[207 % 7] + R[205 % 5]"},
        {14, Field::Plain, 6, 5, 4, "a = 2: C[206 % 7] + R[205 % 5]"},
        {15, Field::Plain, 2, 1, 46, "odd, 840 in band 1: R[4] + C[5]"},
        {15, Field::Plain, 2, 2, 26, "even, C[5] + R[3] = 2312 in band 3: C[5] + R[2]"},
        {15, Field::ToOrigin, 2, 1, 133, "the band from the raw point, the rest warped: R[5] + C[7]"},
        {15, Field::ToOrigin, 1, 0, 2, "band 0 keeps the raw sum 136"},
        {16, Field::Plain, 3, 2, 7, "odd: |T3 + T2| >> 7"},
        {16, Field::Plain, 3, 3, 39, "even: |T1 + T6| >> 7"},
        {17, Field::Plain, 2, 1, 13, "odd: 840 >> 6"},
        {17, Field::Plain, 4, 2, 0, "even: 2 ^ 2"},
        {17, Field::Plain, 6, 4, 7, "even: 3 ^ 4"},
        {17, Field::ToOrigin, 6, 4, 4, "even, warped: 0 ^ 4 (t from the raw row)"},
        {18, Field::Plain, 2, 1, 6, "odd: 840 >> 7"},
        {18, Field::Plain, 1, 1, 94, "even: 3016 >> 5"},
        {19, Field::Plain, 2, 1, 21, "odd: 13 + (46 AND 7) + ((C[1] + R[4]) >> 6 AND 7)"},
        {19, Field::Plain, 1, 1, 52, "even: 47 + (17 AND 7) + (12 AND 7)"},
        {20, Field::Plain, 3, 2, 7, "|T3 + T2| >> 7"},
        {20, Field::ToOrigin, 3, 2, 15, "odd after no parametric warp: warped, |T0 + T0| >> 7"},
        {20, Field::ToOrigin, 3, 3, 62, "even: not warped, |T3 + T3| >> 7"},
    };
    // Collects the functions met, so that a function without a worked case fails the last check.
    std::set<int32_t> covered;
    for (const Case& c : cases) {
        PatternState s;
        fillSmallField(s, c.field);
        s.patternType = c.type;
        // Called once the wave table, the divisors and the type are in place. The reference
        // computes its wave samples itself.
        buildWaveTerms(s);
        SCOPED_TRACE("function " + std::to_string(c.type) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                     ": " + c.why);
        EXPECT_EQ(patternPixel(s, c.type, c.x, c.y), c.want);
        EXPECT_EQ(referencePixel(s, c.type, c.x, c.y), c.want);
        covered.insert(c.type);
    }
    EXPECT_EQ(covered.size(), size_t(kPatternFunctions));
}

// 840 >> 7 = 6 and 3016 >> 5 = 94 must come out under both shifts; a function that followed
// s.shift would give two different answers.
TEST_F(PatternTest, FunctionEighteenKeepsItsOwnShifts) {
    for (int32_t shift : {6, 7}) {
        PatternState s;
        fillSmallField(s, Field::Plain);
        s.shift = shift;
        EXPECT_EQ(patternPixel(s, 18, 2, 1), 6);
        EXPECT_EQ(patternPixel(s, 18, 1, 1), 94);
    }
}

// ---------------------------------------------------------------------------
// The edge runs against the reference
// ---------------------------------------------------------------------------
// A field of random tables and parameters, with any warp, on a w x h surface.
void fillRandomField(PatternState& s, std::mt19937& g, int w, int h, int32_t type) {
    ASSERT_TRUE(allocatePatternBuffers(s, w, h));
    // Both ends are included.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    auto unit = [&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(g); };
    for (int32_t& t : *s.waveTable) t = pick(-19658, 19658);
    s.patternType = type;
    s.waves = pick(1, kPatternMaxWaves);
    // Positions are divided by these, so the added 0.02 keeps them above zero.
    for (float& d : s.columnDivisors) d = unit() * 1.3f + 0.02f;
    for (float& d : s.rowDivisors) d = unit() * 1.3f + 0.02f;
    // 2049 to 22048 is also the range that "Banding" 0 draws from at a start. Like the
    // exclusive-or divisor on the next line, this value divides and may not be 0.
    s.banding = pick(2049, 22048);
    s.xorDivisor = pick(1, 12);
    s.shift = pick(6, 7);
    s.columnFactor = unit() + 0.05f;
    s.rowFactor = unit() + 0.05f;
    s.warps.parametric = pick(0, 1) == 1;
    s.warps.turbulent = pick(0, 1) == 1;
    s.warps.turbulenceType = pick(0, 4);
    s.warp.angleWeightX = unit() * 1.9999f - 0.99f;
    s.warp.angleWeightY = unit() * 1.9999f - 0.99f;
    // The centre lies in 0 to last - 1. On a surface one pixel wide the upper bound would be -1,
    // below the lower one, which uniform_int_distribution does not allow, so 0 is set without a
    // draw.
    s.warp.centreColumn = s.lastColumn ? pick(0, s.lastColumn - 1) : 0;
    s.warp.centreRow = s.lastRow ? pick(0, s.lastRow - 1) : 0;
    s.warp.spanColumns = s.lastColumn;
    s.warp.spanRows = s.lastRow;
    const std::array<float, 5> scales = {0.0f, 3.0f, 30000.0f, 550000.0f, 1100000.125f};
    // Either a listed scale as it stands or a random part of it, so that 0 and the largest one are
    // also met exactly.
    s.warp.turbulenceScale = scales[size_t(pick(0, 4))] * (pick(0, 1) ? 1.0f : unit());
    // This comes last, because the tables are means of wave samples and depend on the wave table,
    // the divisors, the wave count and the type set above.
    buildPatternTables(s, pick(0, 235), pick(0, 235));
}

// Every row and every column of the field, as runs and as the reference computes them.
void expectRunsMatchReference(const PatternState& s, int32_t type) {
    // Hands over two views of one field: a run of count values along a row or, with down, a
    // column, and the reference's answer for a single position.
    expectFieldRunsMatch(
        s.lastColumn, s.lastRow,
        [&](int32_t x, int32_t y, bool down, int32_t count, uint8_t* out, int32_t stride) {
            patternRun(s, type, x, y, down, count, out, stride);
        },
        [&](int32_t x, int32_t y) { return referencePixel(s, type, x, y); });
}

TEST_F(PatternTest, RunsEqualTheReferenceOnRandomFields) {
    // One generator runs through all the sizes, functions and trials, so a field depends on those
    // before it. The standard leaves the distributions' algorithm open, so another library may
    // produce other fields from the same seed.
    std::mt19937 g(2024);
    for (const FieldSize size : kOddFieldSizes)
        for (int32_t type = 0; type < kPatternFunctions; ++type)
            for (int trial = 0; trial < 6; ++trial) {
                SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", function " +
                             std::to_string(type) + ", trial " + std::to_string(trial));
                PatternState s;
                fillRandomField(s, g, size.w, size.h, type);
                expectRunsMatchReference(s, type);
            }
}

TEST_F(PatternTest, RunsEqualTheReferenceOnStartedPatterns) {
    // The module's own start: its wave shapes, divisors, tables and warps.
    for (const FieldSize size : kOddFieldSizes)
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            Pattern p(size.w, size.h);
            // The multipliers scatter the controls over their ranges as the seed climbs:
            // "Turbulence" is 37 at seed 1, 74 at seed 2 and 111 % 101 = 10 at seed 3. "Type" is
            // left as it was, so the start itself picks the function.
            p.set(kTurbulence, int32_t(seed * 37 % 101)).set(kTurbulenceType, int32_t(seed % 6));
            p.set(kParametric, int32_t(seed / 2 % 2)).set(kWaves, int32_t(2 + seed % 29));
            p.set(kPatternDensity, int32_t(seed * 13 % 101)).set(kWaveType, int32_t(seed % 7));
            p.begin(seed);
            const PatternState& s = p.s();
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", seed " + std::to_string(seed) +
                         ", function " + std::to_string(s.patternType));
            expectRunsMatchReference(s, s.patternType);
        }
}

// The module's rings against the reference drawn through the same ring
// drawing: the frame after a few calls, folded or not, noised and tiled.
TEST_F(PatternTest, DrawnRingsEqualTheReferenceRings) {
    struct Case {
        int w, h;
        int32_t folding, diffuse, xTiling, yTiling, tileType, type;
    };
    const Case cases[] = {
        {37, 23, 0, 0, 1, 1, 0, 21}, {37, 23, 0, 9, 1, 1, 0, 7},  {41, 29, 2, 0, 1, 1, 0, 15},
        {41, 29, 3, 20, 2, 2, 0, 19}, {64, 35, 1, 0, 3, 2, 1, 21}, {23, 41, 0, 4, 2, 2, 4, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " folding " + std::to_string(c.folding));
        Pattern p(c.w, c.h);
        p.set(kFolding, c.folding).set(kDiffuse, c.diffuse).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling);
        p.set(kTileType, c.tileType).set(kType, c.type).set(kTurbulence, 30).set(kParametric, 1);
        p.begin(13);
        PatternState& s = p.s();
        // Copied before the calls, which move the module's own ring inwards. The replay starts
        // from this copy and carries it from one call to the next.
        RingRect ringRect = s.ringRect;
        // Taken after the start and before the first draw, so the replay can meet the same random
        // numbers as the module's rings did.
        const uint32_t before = randomState(), nextStart = s.nextStart;
        const int calls = 2;
        p.run(calls);
        // The reference reads the module's state after the calls. Had a new pattern started in
        // between, its tables would no longer be those the rings were drawn from.
        ASSERT_EQ(s.nextStart, nextStart) << "still the first pattern";

        gfx::Surface want(c.w, c.h);
        gfx::Painter painter(want);
        RingBuffers buffers;
        ASSERT_TRUE(buffers.allocate(c.w, c.h));
        ModuleContext ctx;
        ctx.dc = &painter;
        ctx.displayRunning = &p.running;
        PixelRingValues reference{[&](int32_t x, int32_t y) { return referencePixel(s, s.patternType, x, y); }};
        const RingTiling tiling = ringTiling(c.w, c.h, c.xTiling, c.yTiling, c.tileType);
        // Puts the generator back to where the module's draws began; the noise of "Diffuse"
        // depends on it.
        seedRandom(before);
        for (int k = 0; k < calls; ++k)
            drawInwardRings(ctx, ringRect, tiling, kPatternRingsPerDraw, [&](const RingRect& ring) {
                // The state's folding decides here, not the control's value, because a set
                // "Folding" is doubled on the way into the state.
                if (s.folding > 0)
                    drawFoldedRing(&painter, ring, s.folding, reference, buffers, s.diffuse);
                else
                    drawRing(&painter, ring, reference, buffers, s.diffuse);
            });
        EXPECT_EQ(p.pixels(), ModuleRig::pixelsOf(want));
        EXPECT_GT(p.lit(), 0);
    }
}

// ---------------------------------------------------------------------------
// Start
// ---------------------------------------------------------------------------
// The start's draws replayed in the order described, and the tables they give.
TEST_F(PatternTest, StartDrawsItsParametersInOrderAndBuildsTheTables) {
    struct Case {
        const char* what;
        int32_t type, waves, turbulence, turbulenceType, waveType, banding;
        bool randomDensity = false;
    };
    const Case cases[] = {
        {"fixed function with signed samples, plain triangle", 5, 3, 0, 1, 1, 0},
        {"sine shape, turbulence on", 0, 4, 50, 2, 2, 7},
        {"everything drawn", 21, 4, 100, 5, 0, 0},
        {"bumped noisy triangle", 12, 30, 99, 3, 6, 1000},
        {"\"Random\" density drawn for every divisor", 8, 6, 0, 0, 4, 3, true},
    };
    const std::array<float, 5> kScales = {1100000.125f, 30000.0f, 50000.0f, 1100000.0f, 30000.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pattern p(40, 30);
        p.set(kType, c.type).set(kWaves, c.waves).set(kTurbulence, c.turbulence);
        p.set(kTurbulenceType, c.turbulenceType).set(kWaveType, c.waveType).set(kBanding, c.banding);
        if (c.randomDensity) p.source(kPatternDensity, kSourceRandom);
        p.begin(99);
        const PatternState& s = p.s();
        // Kept before the reseeding below, to be compared with where the replay leaves the
        // generator.
        const uint32_t afterStart = randomState();

        seedRandom(99);
        // A "Random" density is drawn anew at each reading, so a call of this lambda moves the
        // generator on. Otherwise the density is 50 and nothing is drawn.
        auto density = [&] { return c.randomDensity ? randomInRange(0, 100) : 50; };
        const int32_t firstDensity = density(); // the start sequence draws "Random" controls first
        int32_t waves = c.waves, type = c.type;
        // Type 21 draws the wave count first, from 1 to the control's value, and then a function
        // from 0 to 20. A fixed type draws neither, which shifts all the later draws.
        if (type > 20) {
            waves = 1 + rand() % waves;
            type = rand() % 21;
        }
        const int32_t columnOffset = rand() % 236, rowOffset = rand() % 236;
        const float fx = randomUnit() + 0.05f, fy = randomUnit() + 0.05f;
        const float weightX = randomUnit() * 1.9999f - 0.99f, weightY = randomUnit() * 1.9999f - 0.99f;
        // The remainders are width - 1 and height - 1 of the 40 x 30 surface, so the centre is
        // never on the last column or row.
        const int32_t centreColumn = rand() % 39, centreRow = rand() % 29;
        float t = float(c.turbulence) * 0.01f;
        // A control of 1 gives about 0.01 and counts as on. Only 100 passes 0.99: it draws whether
        // this pattern is warped at all and then a random strength, which is drawn even when the
        // answer is no.
        bool turbulent = t > 0.009f;
        if (t > 0.99f) {
            turbulent = rand() % 3 == 0;
            t = randomUnit();
        }
        const int32_t turbulenceType = c.turbulenceType > 4 ? rand() % 5 : c.turbulenceType;
        int32_t banding = 20 * c.banding;
        // 0 draws 1 to 20000 in place of the control. With the 2048 added below the least result
        // is 2049, and a control of 7 gives 140 + 2048 = 2188.
        if (banding == 0) banding = 1 + rand() % 20000;
        const int32_t xorDivisor = 1 + rand() % 12;
        banding += 2048;
        const int32_t shift = 6 + rand() % 2;
        int32_t shape = c.waveType;
        if (shape == 0) shape = 1 + rand() % 6;
        std::array<int32_t, kWaveTableSize> T{};
        // Shapes 4 to 6 are shapes 1 to 3 with bumps added. base is the part of a divisor that is
        // always there: 0.02 for shapes 1 and 2, 0.2 for shape 3, and 0.2 more with bumps, so 0.4
        // for shape 6.
        float base = 0.02f;
        if (shape == 1 || shape == 4) BuildTriangleWave(T, 16383.0 / 512.0);
        if (shape == 2 || shape == 5) T = SineTable;
        if (shape == 3 || shape == 6) BuildNoisyTriangleWave(T), base = 0.2f;
        if (shape > 3) AddWaveBumps(T), base = base + 0.2f;
        std::array<float, 31> cd{}, rd{};
        // All 31 pairs are drawn even when fewer waves are in use, so the number of draws here
        // does not depend on the wave count.
        for (int k = 0; k < 31; ++k) {
            // The density is read in a statement of its own, since C++ leaves the order of two
            // calls within one expression open. With density 50 and shape 2 a column divisor lies
            // between 0.52 and 0.62, and a row divisor between 0.42 and 1.22.
            const float d1 = float(density());
            cd[size_t(k)] = randomUnit() * 0.1f + d1 * 0.01f + base;
            const float d2 = float(density());
            rd[size_t(k)] = randomUnit() * 0.8f + d2 * 0.01f * 0.8f + base;
        }
        // Equal values alone could hide a draw whose result goes unused; an equal generator state
        // cannot.
        EXPECT_EQ(randomState(), afterStart) << "the same draws, and none after the divisors";

        EXPECT_EQ(s.patternType, type);
        EXPECT_EQ(s.waves, waves);
        EXPECT_EQ(s.patternDensity, firstDensity);
        EXPECT_EQ(s.columnFactor, fx);
        EXPECT_EQ(s.rowFactor, fy);
        EXPECT_EQ(s.warp.angleWeightX, weightX);
        EXPECT_EQ(s.warp.angleWeightY, weightY);
        EXPECT_EQ(s.warp.centreColumn, centreColumn);
        EXPECT_EQ(s.warp.centreRow, centreRow);
        EXPECT_EQ(s.warp.spanColumns, 39);
        EXPECT_EQ(s.warp.spanRows, 29);
        EXPECT_EQ(s.warps.turbulent, turbulent);
        EXPECT_EQ(s.warps.turbulenceType, turbulenceType);
        // More turbulence means a smaller scale: a control of 50 with type 2 gives half of 50000.
        EXPECT_EQ(s.warp.turbulenceScale, (1.0f - t) * kScales[size_t(turbulenceType)]);
        EXPECT_EQ(s.banding, banding);
        EXPECT_EQ(s.xorDivisor, xorDivisor);
        EXPECT_EQ(s.shift, shift);
        EXPECT_EQ(*s.waveTable, T);
        EXPECT_EQ(s.columnDivisors, cd);
        EXPECT_EQ(s.rowDivisors, rd);
        EXPECT_EQ(s.ringRect, (RingRect{0, 0, 39, 29}));

        // R[y] and C[x]: the mean of N samples, signed for functions 3..8 only.
        const bool signedSamples = type >= 3 && type <= 8;
        // Signed samples can cancel out in the mean and leave negative entries. The other
        // functions average absolute values, so their tables hold nothing below zero.
        auto mean = [&](const std::array<float, 31>& d, int32_t position) {
            int32_t total = 0;
            for (int k = 0; k < waves; ++k) {
                const int32_t v = T[size_t(ftol(float(position) / d[size_t(k)]) % 2048)];
                total += signedSamples ? v : std::abs(v);
            }
            return total / waves;
        };
        for (int32_t y = 0; y <= 29; ++y) ASSERT_EQ(s.rowTable[size_t(y)], mean(rd, rowOffset + y)) << y;
        for (int32_t x = 0; x <= 39; ++x) ASSERT_EQ(s.columnTable[size_t(x)], mean(cd, columnOffset + x)) << x;
    }
}

// The first loop sets only "Waves", so "Type" keeps its value of 21 and both numbers are drawn.
// With a fixed type the wave count is the control's own 8.
TEST_F(PatternTest, TypeTwentyOneDrawsTheFunctionAndTheWaveCountPerPattern) {
    std::set<int32_t> types, waves;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Pattern p(16, 12);
        p.set(kWaves, 8).begin(seed);
        types.insert(p.s().patternType);
        waves.insert(p.s().waves);
    }
    EXPECT_EQ(types.size(), 21u);
    EXPECT_EQ(*types.begin(), 0);
    EXPECT_EQ(*types.rbegin(), 20);
    EXPECT_EQ(waves, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (int32_t type : {0, 13, 20}) {
        Pattern p(16, 12);
        p.set(kWaves, 8).set(kType, type).begin(5);
        EXPECT_EQ(p.s().patternType, type);
        EXPECT_EQ(p.s().waves, 8);
    }
}

TEST_F(PatternTest, BandingAndTurbulenceFollowTheirControls) {
    // "Banding" 0 draws 2049..22048 per pattern; v gives 20 v + 2048.
    int32_t low = 1 << 30, high = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Pattern p(16, 12);
        p.begin(seed);
        low = std::min(low, p.s().banding);
        high = std::max(high, p.s().banding);
    }
    // The 200 draws have to come within 500 of both ends: the lowest below 2549 and the highest
    // above 21548.
    EXPECT_GE(low, 2049);
    EXPECT_LT(low, 2049 + 500);
    EXPECT_LE(high, 22048);
    EXPECT_GT(high, 22048 - 500);
    for (int32_t v : {1, 500, 1000}) {
        Pattern p(16, 12);
        p.set(kBanding, v).begin(2);
        EXPECT_EQ(p.s().banding, 20 * v + 2048);
    }
    // "Turbulence" 0 leaves the coordinates alone, 1..99 warps every pattern,
    // 100 one pattern in three.
    for (int32_t t : {0, 1, 99}) {
        Pattern p(16, 12);
        p.set(kTurbulence, t).begin(3);
        EXPECT_EQ(p.s().warps.turbulent, t > 0) << t;
    }
    int turbulent = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Pattern p(16, 12);
        p.set(kTurbulence, 100).begin(seed);
        turbulent += p.s().warps.turbulent;
    }
    // One pattern in three of 300 is about 100, with a margin of 30 on either side. The seeds are
    // fixed, so the count does not change from run to run.
    EXPECT_GT(turbulent, 70);
    EXPECT_LT(turbulent, 130);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
TEST_F(PatternTest, RingsPaintInwardThenThePatternStandsForItsDuration) {
    Pattern p(48, 36);
    p.set(kDuration, 2).begin(3);
    // Three rings a call from the edge; rows 0..35 meet after 18 rings, so the
    // seventh call finds the ring empty and starts the next pattern.
    ASSERT_EQ(p.draw(), 0);
    // A ring of w x h has 2 (w + h) - 4 pixels, so the first has 2 * 84 - 4 = 164. Index 0 is not
    // stored as 0, so a painted pixel counts as lit whatever its index.
    EXPECT_EQ(p.lit(), 164 + 156 + 148) << "rings of 48 x 36, 46 x 34 and 44 x 32";
    EXPECT_EQ(p.s().ringRect, (RingRect{3, 3, 44, 32}));
    // The clock stands still during all seven calls, so the duration counts from this tick
    // whichever call sets it.
    const uint32_t t0 = p.clock.ticks();
    for (int k = 2; k <= 6; ++k) ASSERT_EQ(p.draw(), 0);
    EXPECT_EQ(p.lit(), 48 * 36) << "every pixel painted";
    const std::vector<uint8_t> finished = p.pixels();
    ASSERT_EQ(p.draw(), 0);
    // The call that finds the ring empty prepares the next pattern and sets the time it may begin,
    // but paints nothing itself.
    EXPECT_EQ(p.s().nextStart, t0 + 2000);
    EXPECT_EQ(p.s().ringRect, (RingRect{0, 0, 47, 35})) << "the next pattern is ready";
    EXPECT_EQ(p.pixels(), finished);
    // It stands: 42 until the duration has passed, nothing changes.
    p.clock.set(t0 + 1999);
    EXPECT_EQ(p.draw(), kDrawWindowClosed);
    EXPECT_EQ(p.pixels(), finished);
    // Then the next pattern paints over it from the edge, the middle still the old one.
    p.clock.set(t0 + 2000);
    ASSERT_EQ(p.draw(), 0);
    const std::vector<uint8_t> next = p.pixels();
    EXPECT_NE(next, finished);
    // One call paints three rings, and (24, 18) lies far inside them, so the old value must still
    // be there. The saved picture is row by row, hence 18 * 48 + 24.
    EXPECT_EQ(p.frame.at(24, 18), finished[18 * 48 + 24]);
    EXPECT_EQ(p.lit(), 48 * 36);
}

TEST_F(PatternTest, TileTypeOneWithASingleTileDrawsNothing) {
    expectTileTypeOneAloneDrawsNothing<PatternState>(kKindPattern);
}

TEST_F(PatternTest, FoldingMirrorsEveryEdgeAndALiveValueIsTheFoldItself) {
    struct Case {
        const char* what;
        bool live;
        // In whole numbers 47 / F + 1 gives 24 for F = 2, 8 for F = 6 and 16 for F = 3.
        int32_t folding, period; // values before the edge turns back
    };
    // A 48-wide ring: 47 / F + 1 values, repeated back and forth.
    const Case cases[] = {
        {"Folding 1: F = 2, mirrored about the middle", false, 1, 24},
        {"Folding 3: F = 6", false, 3, 8},
        {"a live 3 is F = 3, not doubled", true, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pattern p(48, 36);
        p.set(kFolding, c.live ? 0 : c.folding);
        if (c.live) {
            p.source(kFolding, kSourceToggle);
            // Equal bounds hold the live control at 3. A live value is the fold itself, while a
            // set value of 3 is doubled to 6.
            p.module->control(kFolding).rangeLo = p.module->control(kFolding).rangeHi = c.folding;
        }
        p.begin(6);
        ASSERT_EQ(p.draw(), 0);
        EXPECT_EQ(p.s().folding, c.live ? c.folding : 2 * c.folding);
        // The bottom row: value k, then back from `period` down, then up again.
        auto bottom = [&](int x) { return p.frame.at(x, 35); };
        std::set<int> values;
        for (int x = 0; x < 48; ++x) values.insert(bottom(x));
        // A row of one colour would pass the mirror checks below whatever the folding did, so some
        // variety is required first.
        EXPECT_GE(values.size(), 3u);
        const int n = c.period;
        for (int k = 1; k < 47; ++k) {
            // With a period of 24, pixel 30 is in pass 1 at phase 6 and shows value 24 - 6 = 18,
            // so it must equal pixel 18. Even passes run forwards again.
            const int pass = k / n, phase = k % n;
            const int source = pass % 2 ? n - phase : phase; // the scratch value shown
            // Value 0 has its own pixel in the corner of the ring, which the loop leaves out.
            if (source == 0 || source >= 47) continue;
            ASSERT_EQ(bottom(k), bottom(source)) << k;
        }
        // The top row is the bottom one shifted a pixel left.
        for (int x = 1; x <= 45; ++x) ASSERT_EQ(p.frame.at(x, 0), bottom(x + 1)) << x;
    }
}

TEST_F(PatternTest, TilesShowTheFirstTileMirrored) {
    Pattern p(48, 36);
    p.set(kXTiling, 2).set(kYTiling, 2).set(kTileType, 0).begin(8);
    ASSERT_GT(p.drawUntilComplete(), 0);
    for (int y = 0; y < 18; ++y)
        for (int j = 0; j < 24; ++j) {
            // The first tile ends at column 23, so column 24 + j shows what column 23 - j does and
            // the two columns at the seam are equal. Rows mirror in the same way about 17 and 18.
            ASSERT_EQ(p.frame.at(24 + j, y), p.frame.at(23 - j, y)) << j << "," << y;
            ASSERT_EQ(p.frame.at(j, 18 + y), p.frame.at(j, 17 - y)) << j << "," << y;
        }
    EXPECT_EQ(p.lit(), 48 * 36);
}

TEST_F(PatternTest, WithoutAFrameNothingIsDrawnOrAllocated) {
    // The configuration program: no painter, a frame of 0 x 0.
    ModuleLists lists;
    VirtualClock clock{500};
    lists.environment = {nullptr, 0, 0, nullptr, &clock, nullptr};
    ModuleContext* m = addModule(lists, kKindPattern);
    m->ops.allocate(*m);
    m->ops.start(*m);
    EXPECT_EQ(m->ops.draw(*m), 0);
    // The state exists even without a frame; ready() tells that its buffers do not, and draw still
    // answers 0.
    ASSERT_NE(stateOf<PatternState>(*m), nullptr);
    EXPECT_FALSE(stateOf<PatternState>(*m)->ready());
    m->ops.free(*m);
}

TEST_F(PatternTest, TallSurfacesKeepFunctionNineteenInsideTheColumnTable) {
    // Function 19 reads the column table at a row; on a surface taller than
    // wide the table reaches as far as the rows.
    Pattern p(9, 40);
    p.set(kType, 19).begin(12);
    // 40 rows and one entry more, although the surface is only 9 wide: C[y] is read up to y = 39.
    EXPECT_EQ(p.s().columnEntries, 41);
    EXPECT_GT(p.drawUntilComplete(), 0);
    // "Type" is fixed at 19, so the state belongs to this function even if the next pattern has
    // been prepared by now.
    expectRunsMatchReference(p.s(), 19);
}

TEST_F(PatternTest, GoldenFrames) {
    struct Case {
        const char* name;
        int w, h;
        uint32_t seed;
        std::vector<std::pair<int, int32_t>> controls;
    };
    const Case cases[] = {
        {"pattern_default", 96, 72, 1, {}},
        {"pattern_folded_tiles", 160, 120, 4,
         {{kType, 15}, {kWaves, 5}, {kPatternDensity, 0}, {kTurbulence, 40}, {kTurbulenceType, 1}, {kParametric, 1},
          {kFolding, 1}, {kXTiling, 2}, {kDiffuse, 4}}},
    };
    for (const Case& c : cases) {
        Pattern p(c.w, c.h);
        // The controls go in before begin, because the start reads them and its random draws
        // depend on them.
        for (auto [slot, value] : c.controls) p.set(slot, value);
        p.begin(c.seed);
        ASSERT_GT(p.drawUntilComplete(), 0);
        expectGoldenFrame(p.frame, c.name);
    }
}

} // namespace
} // namespace lumio
