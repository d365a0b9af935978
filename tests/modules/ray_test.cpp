/*
 * Checks the ray ring module against an independent reference and against hand-worked numbers. One
 * strip of values, 2 x (width + height) long, feeds each ring: a draw call first turns the strip,
 * then ripples it, then draws rings inward that share the result. ReferenceStrip repeats those
 * steps on its own copy, so the reference and the module must start from the same strip and the
 * same random state. The strip tests call the fill, turn and ripple functions on a bare RayState,
 * while the drawing tests run the whole module through the Ray rig with a clock they set
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "base/trig.h"
#include "modules/raster/ray.h"
#include "ring_kind_rig.h"

namespace lumio {
namespace {

using namespace ray_slot;

struct Ray : RingKindRig<RayState> {
    explicit Ray(int w = 48, int h = 36) : RingKindRig(kKindRay, w, h) {}
    // Returns a copy, so a test can keep the strip of one call and compare it after the next has
    // changed it in place.
    std::vector<uint8_t> strip() { return {s().strip.get(), s().strip.get() + s().stripLength}; }
};

using RayTest = ModuleTest;

// ---------------------------------------------------------------------------
// The reference: the strip's turn, its ripple and the rings, as described.
// ---------------------------------------------------------------------------
struct ReferenceStrip {
    // A copy of the module's strip: from here on the two change separately, and a slip in either
    // shows up as a difference.
    std::vector<uint8_t> values;
    int32_t length;

    explicit ReferenceStrip(const RayState& s)
        : values(s.strip.get(), s.strip.get() + s.stripLength), length(s.stripLength) {}

    // Entry i takes the old entry i + shift, so a positive shift moves values toward the start.
    // The double remainder is for negative shifts: with length 40 and shift -41, entry 0 gives -41
    // % 40 = -1, then 39.
    void rotate(int32_t shift) {
        // The turn reads from the untouched values and writes to a second vector; done in place,
        // later entries would read values already replaced.
        std::vector<uint8_t> turned(values.begin(), values.begin() + length);
        for (int32_t i = 0; i < length; ++i) {
            const int32_t from = ((i + shift) % length + length) % length;
            turned[size_t(i)] = values[size_t(from)];
        }
        std::copy(turned.begin(), turned.end(), values.begin());
    }
    // Each value becomes itself + a + a wave of height a + 1, wrapped into 0..235. The wave runs
    // over the position for types 0, 2 and 3 but over the value for type 1. No entry depends on
    // another, except through the phase k that type 2 carries along.
    void ripple(int32_t type, double fq, int32_t a) {
        int32_t k = 0;
        for (int32_t i = 0; i < length; ++i) {
            const int32_t v = values[size_t(i)];
            int32_t next = 0;
            switch (type) {
            case 0: next = v + a + ftol(portableSin(i / fq) * a) + 1; break;
            case 1: next = v + a + ftol(a * portableSin(v / fq)) + 1; break;
            case 2:
                // The shift rounds toward minus infinity, unlike the truncating ftol of the other
                // types: 200 x -16382 / 4096 = -799.9 becomes -800, not -799.
                next = v + a + ((a * SineTable[size_t(k % 2048)]) >> 12) + 1;
                // The step is Fq cut to a whole number, so 50.9 advances the table as 50 does. The
                // remainder by 2048 is taken only when k is used.
                k += ftol(fq);
                break;
            default: next = v + a + ftol(a * SineTable[size_t(ftol(i / fq * 2048) & 2047)] * 6.103888e-05) + 1; break;
            }
            // C++ remainders keep the sign of the dividend, hence the second step: -599 % 236 =
            // -127, then + 236 = 109.
            values[size_t(i)] = uint8_t((next % 236 + 236) % 236);
        }
    }
    // One ring: the strip scaled onto each edge, or the few values of a folded one.
    void drawRing(gfx::Painter& painter, const RingRect& ring, RingBuffers& buffers, int32_t sw, int32_t sh,
                  int32_t folding, int32_t diffuse) const {
        // sw and sh are the sizes the strip was made for, rw and rh those of this ring. Unfolded
        // edges always load sw or sh values and let showRow and showColumn fit them to the ring.
        const int32_t L = ring.left, T = ring.top, R = ring.right, B = ring.bottom;
        const int32_t rw = R - L + 1, rh = B - T + 1;
        uint8_t* line = buffers.line.get();
        const std::span<uint8_t> all = buffers.lineSpan();
        if (folding == 0) {
            for (int32_t j = 0; j < sw; ++j) line[j] = values[size_t(j)];
            // Noise takes one random draw for each of the ring's rw or rh values, not for each of
            // the sw or sh loaded. The edges must therefore stay in the order bottom, top, left,
            // right, or the later ones get different noise.
            AddDiffuseNoise(all, rw, 1, diffuse);
            showRow(&painter, line, sw, L, B, rw);
            // The top row reads the strip backward so that the values run on around the perimeter:
            // for 8 x 6 it starts at entry 22 on the left and ends at entry 15 on the right.
            for (int32_t j = 0; j < sw; ++j) line[j] = values[size_t(2 * sw + sh - j)];
            AddDiffuseNoise(all, rw, 1, diffuse);
            showRow(&painter, line, sw, L, T, rw);
            // The left side from one past the end: the loop's start.
            for (int32_t j = 0; j < sh; ++j) line[4 * j] = values[size_t((2 * (sh + sw) - j) % length)];
            // Column values lie four bytes apart in the line buffer, so the noise uses a stride of
            // 4 to reach just those bytes.
            AddDiffuseNoise(all, rh, 4, diffuse);
            showColumn(&painter, line, sh, L, T, rh);
            for (int32_t j = 0; j < sh; ++j) line[4 * j] = values[size_t(sw + j)];
            AddDiffuseNoise(all, rh, 4, diffuse);
            showColumn(&painter, line, sh, R, T, rh);
            return;
        }
        // A folded edge shows only the first (length - 1) / F + 1 values back and forth. Row and
        // column share one scratch run, so it is sized for the longer of them.
        const int32_t nx = (R - L) / folding + 1, ny = (B - T) / folding + 1, n = std::max(nx, ny);
        std::span<uint8_t> scratch = buffers.clearedScratch(n);
        int32_t k = 0;
        // At most n + 1 values are taken, first R - L from the strip's start. If the ring is too
        // narrow for that, the next loop goes on from entry k + rw: 5 wide and 20 tall with F = 1
        // takes entries 0..3, then 9 onward. Whatever neither loop reaches stays zero from
        // clearedScratch.
        for (int32_t taken = 0; k <= n && taken < R - L; ++taken, ++k) scratch[size_t(k)] = values[size_t(k)];
        for (int32_t taken = 0; k <= n && taken < B - T; ++taken, ++k) scratch[size_t(k)] = values[size_t(k + rw)];
        paintFoldedRing(&painter, ring, FoldLayout{nx, ny, n}, buffers, diffuse, FoldCopies{0, 0, 0, 0});
    }
};

// ---------------------------------------------------------------------------
// The strip
// ---------------------------------------------------------------------------
RayState stateOfLength(int w, int h) {
    // The strip length follows from the surface: 10 x 10 gives 40 entries, 40 x 30 gives 140.
    RayState s;
    EXPECT_TRUE(allocateRayBuffers(s, w, h));
    return s;
}

TEST_F(RayTest, TheFirstStripIsARampBouncingBetweenTheEnds) {
    struct Case {
        int32_t density;
        std::vector<int> first; // the strip's first values
    };
    // The slope is density / 20 an entry, and fractions are kept between entries, cut only when
    // stored: 505 climbs by 25.25, so the fourth value is 101. A step past an end is held there:
    // 227.25 + 25.25 gives 235, and the way down goes on from 235 to 209.75, stored as 209.
    const Case cases[] = {
        {100, {5, 10, 15}},
        {500, {25, 50, 75, 100, 125, 150, 175, 200, 225, 235, 210, 185, 160, 135, 110, 85, 60, 35, 10, 0, 25}},
        {505, {25, 50, 75, 101, 126, 151, 176, 202, 227, 235, 209, 184, 159, 134, 108, 83, 58, 33, 7, 0, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("density " + std::to_string(c.density));
        RayState s = stateOfLength(10, 10);
        s.density = c.density;
        fillRayStrip(s);
        for (size_t i = 0; i < c.first.size(); ++i) ASSERT_EQ(s.strip[i], c.first[i]) << i;
    }
    // Slope 5 climbs to 235 at entry 46, holds it once more on the turn, then falls.
    RayState s = stateOfLength(20, 10);
    // This strip has 60 entries; the 40 of a 10 x 10 surface would end before entry 48, where the
    // fall begins.
    s.density = 100;
    fillRayStrip(s);
    EXPECT_EQ(s.strip[46], 235);
    EXPECT_EQ(s.strip[47], 235);
    EXPECT_EQ(s.strip[48], 230);
    // The slowest slope (0.05 an entry) passes 236 just before it turns.
    RayState slow = stateOfLength(1600, 1000);
    // At 0.05 an entry the climb to 236 takes 4720 entries, so the surface must be large: 1600 x
    // 1000 gives 5200.
    slow.density = 1;
    fillRayStrip(slow);
    EXPECT_EQ(*std::max_element(slow.strip.get(), slow.strip.get() + slow.stripLength), 236);
}

TEST_F(RayTest, TheStripTurnsByTheShiftRateWithinItsLength) {
    // A 10 x 10 surface: a strip of 40.
    struct Case {
        int32_t shift, firstAfter; // the value at the strip's start afterwards
    };
    // Shifts beyond the length count modulo 40: 500 and -500 both land on 20, since 500 % 40 = 20
    // and -20 + 40 = 20.
    const Case cases[] = {{3, 3}, {-3, 37}, {0, 0}, {40, 0}, {500, 20}, {-500, 20}, {-41, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE("shift " + std::to_string(c.shift));
        RayState s = stateOfLength(10, 10);
        // Each entry holds its own index, so the value found at the start tells directly how far
        // the strip was turned.
        std::iota(s.strip.get(), s.strip.get() + 40, uint8_t{0});
        s.shiftRate = c.shift;
        rotateRayStrip(s);
        for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(s.strip[size_t(i)], (c.firstAfter + i) % 40) << i;
    }
}

TEST_F(RayTest, RipplesGiveTheHandWorkedValues) {
    struct Case {
        int32_t type;
        double fq;
        // The amplitude, the strip index looked at, the value there before the ripple and the
        // value expected after it.
        int32_t a, at, before, want;
        const char* why;
    };
    const Case cases[] = {
        {0, 50.0, 12, 0, 100, 113, "sin 0: 100 + 12 + 0 + 1"},
        {0, 50.0, 12, 79, 100, 124, "sin(1.58) x 12 = 11.9995: + 11"},
        {0, 2.0, 12, 9, 100, 102, "sin(4.5) x 12 = -11.73: - 11"},
        {0, 50.0, 12, 0, 230, 7, "243 % 236"},
        {1, 10.0, 20, 0, 16, 56, "from the value: sin(1.6) x 20 = 19.99: 16 + 20 + 19 + 1"},
        {2, 50.0, 200, 0, 0, 203, "k = 0: entry 0 is 50, (200 x 50) >> 12 = 2"},
        {2, 307.0, 200, 5, 0, 109, "k = 1535, entry -16382: (200 x -16382) >> 12 = -800; -599 into 0..235"},
        {3, 4.0, 100, 1, 0, 200, "entry 512: 100 x 16382 x 6.103888e-05 = 99.99: 0 + 100 + 99 + 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + ": " + c.why);
        RayState s = stateOfLength(200, 100);
        // Setting one entry is enough: its result depends on its own index and value, not on its
        // neighbours.
        s.strip[size_t(c.at)] = uint8_t(c.before);
        s.rayType = c.type;
        s.frequency = c.fq;
        s.amplitude = c.a;
        rippleRayStrip(s);
        EXPECT_EQ(s.strip[size_t(c.at)], c.want);
    }
}

TEST_F(RayTest, RipplesEqualTheReferenceOnRandomStrips) {
    // Successive calls with the wave, Fq and A held or changed between them,
    // on odd strip lengths; every value stays in 0..235.
    std::mt19937 g(31);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {13, 7}, {97, 41}, {640, 480}};
    for (auto [w, h] : sizes)
        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", trial " + std::to_string(trial));
            RayState s = stateOfLength(w, h);
            // 236 is included because the slowest ramp can hold it; the first ripple must bring it
            // back below 236.
            for (int32_t i = 0; i < s.stripLength; ++i) s.strip[size_t(i)] = uint8_t(pick(0, 236));
            ReferenceStrip want(s);
            for (int call = 0; call < 6; ++call) {
                // The first call always picks settings; later ones keep them about half the time,
                // so both repeated and freshly changed settings are tried on a strip already
                // rippled.
                if (call == 0 || pick(0, 1)) {
                    s.rayType = pick(0, 3);
                    s.amplitude = pick(1, 205);
                    const double fraction = std::generate_canonical<double, 53>(g);
                    // Mixes whole and fractional frequencies, since type 2 truncates Fq and the
                    // other types divide by it as it is.
                    s.frequency = pick(0, 1) ? double(pick(1, 205)) : 1.0 + 199.0 * fraction;
                    s.shiftRate = pick(-500, 500);
                }
                // The order matters: ripples depend on the position, so rippling before turning
                // would give other values.
                rotateRayStrip(s);
                rippleRayStrip(s);
                want.rotate(s.shiftRate);
                want.ripple(s.rayType, s.frequency, s.amplitude);
                ASSERT_TRUE(std::equal(want.values.begin(), want.values.end(), s.strip.get()))
                    << "call " << call << ", wave " << s.rayType << ", Fq " << s.frequency << ", A " << s.amplitude;
                const uint8_t* values = s.strip.get();
                ASSERT_TRUE(std::all_of(values, values + s.stripLength, [](uint8_t v) { return v < 236; }));
            }
        }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
TEST_F(RayTest, TheOuterRingShowsTheStripAroundThePerimeter) {
    // 8 x 6, unfolded: after the call's turn and ripple the bottom row shows
    // strip[0..7], the top strip[22 - x], the left column strip[28 - j] from
    // the bottom up (28 is one past the end: the loop's start, strip[0], as
    // the bottom row shows there), the right strip[8 + j].
    Ray r(8, 6);
    // Folding 0 selects the unfolded edges, and the outer ring is as large as the surface, so each
    // strip value lands on one pixel without scaling.
    r.set(kFolding, 0).set(kShiftRate, 5).begin(2);
    ASSERT_EQ(r.draw(), 0);
    // Read after the draw, because the call turns and ripples the strip before its rings show it.
    const std::vector<uint8_t> strip = r.strip();
    auto shown = [&](int x, int y) { return r.frame.at(x, y) - gfx::kFirstLogicalValue; };
    // The corners are left out: the columns are drawn after the rows and cover their ends.
    for (int x = 1; x < 7; ++x) {
        EXPECT_EQ(shown(x, 5), strip[size_t(x)]) << x;
        EXPECT_EQ(shown(x, 0), strip[size_t(22 - x)]) << x;
    }
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(shown(0, 5 - j), strip[size_t((28 - j) % 28)]) << j;
        EXPECT_EQ(shown(7, 5 - j), strip[size_t(8 + j)]) << j;
    }
}

TEST_F(RayTest, RingCornersFollowTheTurningStrip) {
    // The left side's first value wraps to the strip's start: the bottom left
    // corners of the rings change with the strip (the three rings of a call
    // share one) instead of standing as one value on a diagonal.
    Ray r(48, 36);
    r.set(kFolding, 0).begin(3);
    ASSERT_GT(r.drawUntilComplete(), 0);
    std::set<int> corners;
    // Ring k has its bottom left corner at (k, 35 - k). The 18 rings take six calls and so six
    // strips; asking for four different values leaves room for calls that happen to agree.
    for (int k = 0; k < 18; ++k) corners.insert(r.frame.at(k, 35 - k));
    EXPECT_GE(corners.size(), 4u);
}

// The module's frame after a few calls against the reference's strip and
// rings drawn from the same start: folded or not, noised, tiled.
TEST_F(RayTest, DrawnRingsEqualTheReferenceRings) {
    struct Case {
        int w, h;
        int32_t folding, diffuse, xTiling, yTiling, tileType, rayType, shift;
    };
    const Case cases[] = {
        {37, 23, 0, 0, 1, 1, 0, 0, 3},   {37, 23, 0, 9, 1, 1, 0, 1, -7}, {41, 29, 2, 0, 1, 1, 0, 2, 500},
        {41, 29, 3, 20, 2, 2, 0, 3, 0},  {64, 35, 1, 0, 3, 2, 1, 0, -500}, {23, 41, 0, 4, 2, 2, 4, 2, 11},
        {160, 120, 0, 0, 1, 1, 0, 3, 3}, {13, 11, 0, 2, 1, 1, 0, 0, 333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " folding " + std::to_string(c.folding));
        Ray r(c.w, c.h);
        r.set(kFolding, c.folding).set(kDiffuse, c.diffuse).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling);
        r.set(kTileType, c.tileType).set(kRayType, c.rayType).set(kShiftRate, c.shift);
        r.begin(13);
        RayState& s = r.s();
        // Taken after the start has filled the strip and before the first draw changes it.
        ReferenceStrip strip(s);
        const RingRect ringRect = s.ringRect;
        // The noise must begin from the same random state in both frames, so the state is kept
        // from just before the module draws.
        const uint32_t before = randomState(), nextStart = s.nextStart;
        const int calls = 2;
        r.run(calls);
        // A finished pattern would start a new one, with fresh draws and a refilled strip that the
        // reference does not follow. The 13 x 11 case is the tightest: its six rings are just what
        // two calls of three use up.
        ASSERT_EQ(s.nextStart, nextStart) << "still the first pattern";

        const RingTiling tiling = ringTiling(c.w, c.h, c.xTiling, c.yTiling, c.tileType);
        const std::vector<uint8_t> want = referenceRingFrame(
            c.w, c.h, tiling, ringRect, kRayRingsPerDraw, calls, before,
            [&] {
                // These settings are read from the module's state after its run, so the cases must
                // not use controls that change from call to call.
                strip.rotate(s.shiftRate);
                strip.ripple(s.rayType, s.frequency, s.amplitude);
            },
            [&](gfx::Painter& painter, const RingRect& ring, RingBuffers& buffers) {
                // The full surface size is passed even for tiled cases, as the strip is always
                // made for the whole surface and then fitted to the smaller rings.
                strip.drawRing(painter, ring, buffers, c.w, c.h, s.folding, s.diffuse);
            });
        EXPECT_EQ(r.pixels(), want);
        // Guards against two frames that agree only because both are black.
        EXPECT_GT(r.lit(), 0);
    }
}

TEST_F(RayTest, FoldingMirrorsEveryEdgeAndCopiesItUnshifted) {
    struct Case {
        const char* what;
        bool live;
        int32_t folding, period; // values before the edge turns back
    };
    // A 48-wide ring: 47 / F + 1 values, repeated back and forth.
    const Case cases[] = {
        {"Folding 2 (the default): F = 4", false, 2, 12},
        {"Folding 1: F = 2, mirrored about the middle", false, 1, 24},
        {"a live 3 is F = 3, not doubled", true, 3, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ray r(48, 36);
        r.set(kFolding, c.live ? 0 : c.folding);
        if (c.live) {
            r.source(kFolding, kSourceToggle);
            // Equal range ends pin the toggling source to one value, so a live control can be
            // checked against a fixed 3.
            r.module->control(kFolding).rangeLo = r.module->control(kFolding).rangeHi = c.folding;
        }
        r.begin(6);
        ASSERT_EQ(r.draw(), 0);
        // A set value is doubled and a live one is not. Periods follow from 47 / F + 1: 12 for F =
        // 4, 24 for F = 2 and 16 for F = 3.
        EXPECT_EQ(r.s().folding, c.live ? c.folding : 2 * c.folding);
        expectBackAndForth(r.frame, 35, c.period);
        // The top row is the bottom one, the right column the left one.
        for (int x = 1; x <= 46; ++x) ASSERT_EQ(r.frame.at(x, 0), r.frame.at(x, 35)) << x;
        // Columns can be compared over their full height, corners included, because they are
        // painted last; the rows above skip both ends.
        for (int y = 0; y < 36; ++y) ASSERT_EQ(r.frame.at(47, y), r.frame.at(0, y)) << y;
    }
}

TEST_F(RayTest, TheStripTurnsAndRipplesOnlyWhileRingsAreDrawn) {
    // "Shift Rate" 0 with wave 0 still changes the strip every call; between
    // patterns the strip stands.
    Ray r(24, 18);
    r.set(kShiftRate, 0).set(kDuration, 1).begin(5);
    std::vector<uint8_t> last = r.strip();
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(r.draw(), 0);
        EXPECT_NE(r.strip(), last) << k;
        last = r.strip();
    }
    r.drawUntilComplete();
    // Taken anew because the completing call also prepares the next pattern and its strip.
    last = r.strip();
    EXPECT_EQ(r.draw(), kDrawWindowClosed);
    EXPECT_EQ(r.strip(), last);
}

TEST_F(RayTest, StartDrawsFrequencyAmplitudeAndDensityInOrder) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        Ray r(40, 30);
        r.set(kFrequency, 7).set(kAmplitude, 30).set(kDensity, 200).set(kFolding, 5).set(kShiftRate, -9);
        r.set(kRayType, 2).set(kDuration, 7).set(kDiffuse, 3);
        r.begin(seed);
        const uint32_t afterStart = randomState();
        seedRandom(seed);
        // Each declarator is evaluated in turn, so the three draws come in a fixed order. Each
        // adds 0..5 to its control: a frequency of 7 gives 7..12.
        const int32_t fq = rand() % 6 + 7, a = rand() % 6 + 30, d = rand() % 6 + 200;
        const RayState& s = r.s();
        EXPECT_EQ(s.frequency, double(fq));
        EXPECT_EQ(s.amplitude, a);
        EXPECT_EQ(s.density, d);
        EXPECT_EQ(randomState(), afterStart) << "three draws, no more";
        EXPECT_EQ(s.folding, 10);
        EXPECT_EQ(s.shiftRate, -9);
        EXPECT_EQ(s.rayType, 2);
        EXPECT_EQ(s.durationMs, 7000);
        EXPECT_EQ(s.diffuse, 3);
        EXPECT_EQ(s.stripLength, 140);
        EXPECT_EQ(s.ringRect, (RingRect{0, 0, 39, 29}));
        // The start leaves a plain ramp of the drawn density: no turn or ripple is applied before
        // the first draw.
        RayState ramp = stateOfLength(40, 30);
        ramp.density = d;
        fillRayStrip(ramp);
        EXPECT_TRUE(std::equal(ramp.strip.get(), ramp.strip.get() + 140, s.strip.get()));
    }
}

TEST_F(RayTest, LiveControlsAreReadEveryCall) {
    // A live "Frequency" is Fq itself, untruncated; "Amplitude" truncated.
    Ray r(40, 30);
    r.source(kFrequency, kSourceOscillate).source(kAmplitude, kSourceOscFast);
    r.begin(4);
    ASSERT_EQ(r.draw(), 0);
    const RayState& s = r.s();
    // A fraction left in the value shows that it was not truncated on the way from the control.
    EXPECT_NE(s.frequency, std::floor(s.frequency));
    EXPECT_GE(s.frequency, 1.0);
    EXPECT_LE(s.frequency, 200.0);
    EXPECT_GE(s.amplitude, 1);
    EXPECT_LE(s.amplitude, 200);
    const double firstFrequency = s.frequency;
    ASSERT_EQ(r.draw(), 0);
    EXPECT_NE(s.frequency, firstFrequency);
}

TEST_F(RayTest, RingsPaintInwardThenThePatternStandsForItsDuration) {
    Ray r(48, 36);
    r.set(kDuration, 2).begin(3);
    // Three rings a call; rows 0..35 meet after 18 rings, so the seventh call
    // finds the ring empty and starts the next pattern.
    ASSERT_EQ(r.draw(), 0);
    EXPECT_EQ(r.s().ringRect, (RingRect{3, 3, 44, 32}));
    const uint32_t t0 = r.clock.ticks();
    for (int k = 2; k <= 6; ++k) ASSERT_EQ(r.draw(), 0);
    EXPECT_EQ(r.lit(), 48 * 36) << "every pixel painted";
    const std::vector<uint8_t> finished = r.pixels();
    ASSERT_EQ(r.draw(), 0);
    // The wait counts from the completing call. The test's clock has not moved since t0, so the
    // next start is exactly 2 s later.
    EXPECT_EQ(r.s().nextStart, t0 + 2000);
    EXPECT_EQ(r.s().ringRect, (RingRect{0, 0, 47, 35})) << "the next pattern is ready";
    EXPECT_EQ(r.pixels(), finished);
    r.clock.set(t0 + 1999);
    // One tick before the start the window is still closed; at t0 + 2000 it opens.
    EXPECT_EQ(r.draw(), kDrawWindowClosed);
    EXPECT_EQ(r.pixels(), finished);
    r.clock.set(t0 + 2000);
    ASSERT_EQ(r.draw(), 0);
    EXPECT_NE(r.pixels(), finished);
    // The new pattern has drawn only its three outer rings, so the middle still shows the finished
    // one.
    EXPECT_EQ(r.frame.at(24, 18), finished[18 * 48 + 24]);
}

// Type 1 draws in the tile after the first, and with a single tile there is none.
TEST_F(RayTest, TileTypeOneWithASingleTileDrawsNothing) { expectTileTypeOneAloneDrawsNothing<RayState>(kKindRay); }

TEST_F(RayTest, TilesShowTheFirstTileMirrored) { expectTilesMirrorTheFirst<RayState>(kKindRay, {}); }

TEST_F(RayTest, WithoutAFrameNothingIsDrawnOrAllocated) { expectNothingWithoutAFrame<RayState>(kKindRay); }

TEST_F(RayTest, GoldenFrames) {
    // The first frame uses the default settings and so covers folded edges; the second turns
    // folding off and adds tiles, noise and a negative shift, covering the scaled edges.
    expectGoldenFrames<RayState>(kKindRay, {{"ray_default", 96, 72, 1, {}},
                                            {"ray_scaled_tiles", 160, 120, 4,
                                             {{kFolding, 0}, {kRayType, 2}, {kShiftRate, -7}, {kAmplitude, 30},
                                              {kXTiling, 2}, {kYTiling, 2}, {kTileType, 4}, {kDiffuse, 3}}}});
}

} // namespace
} // namespace lumio
