#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "base/strings.h"
#include "base/ticks.h"
#include "base/version.h"

namespace lumio {
namespace {

TEST(SineTable, MatchesFormulaExceptTheOneStoredEntry) {
    for (int i = 0; i < kSineTableSize; ++i) {
        const double exact = 16382.0 * std::sin(2.0 * std::numbers::pi * (i + 1) / 2048.0);
        if (i == 1967) {
            EXPECT_EQ(SineTable[i], -3980);
            EXPECT_NEAR(exact, -3980.50, 0.01);
        } else {
            EXPECT_EQ(SineTable[i], std::lround(exact)) << "entry " << i;
        }
    }
    EXPECT_EQ(SineTable[511], 16382);  // quarter turn
    EXPECT_EQ(SineTable[2047], 0);     // full turn
}

TEST(Random, SeedOneGivesTheKnownSequence) {
    seedRandom(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (int32_t e : expected) EXPECT_EQ(rand(), e);
}

TEST(Random, ReseedingRepeatsAndRangeHolds) {
    seedRandom(12345);
    int32_t first[64];
    for (auto& v : first) v = rand();
    seedRandom(12345);
    for (int32_t v : first) {
        EXPECT_EQ(rand(), v);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kRandMax);
    }
    EXPECT_EQ(randomBelow(0), 0);
    EXPECT_EQ(randomBelow(-5), 0);
    for (int i = 0; i < 100; ++i) EXPECT_LT(randomBelow(7), 7);
}

TEST(Numeric, TruncationAndDivisionConventions) {
    struct Case { double in; int32_t out; };
    for (Case c : {Case{2.9, 2}, {-2.9, -2}, {0.5, 0}, {-0.5, 0}, {1e12, INT32_MIN}, {NAN, INT32_MIN}})
        EXPECT_EQ(ftol(c.in), c.out) << c.in;
    EXPECT_EQ(idiv(-7, 2), -3);
    EXPECT_EQ(imod(-7, 2), -1);
    EXPECT_EQ(imod(7, -2), 1);
    EXPECT_EQ(idiv(5, 0), 0);
    EXPECT_EQ(idiv(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(MulDiv(12, 96, 72), 16);
    EXPECT_EQ(MulDiv(10, 96, 72), 13);   // 13.33
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);     // half away from zero
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// The two due-time tests differ only at the due tick itself, and both hold
// across the wrap of the counter.
TEST(Ticks, AfterAndAtOrAfterAcrossTheWrap) {
    struct Case {
        uint32_t now, when;
        bool after, atOrAfter;
    };
    const Case cases[] = {
        {1000, 999, true, true},
        {1000, 1000, false, true},
        {999, 1000, false, false},
        {0x00000010u, 0xFFFFFFF0u, true, true},   // due just before the wrap, now just after it
        {0xFFFFFFF0u, 0x00000010u, false, false}, // due just after the wrap: still ahead
        {0x80000000u, 0u, false, false},          // half the counter away reads as ahead
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tickAfter(c.now, c.when), c.after) << c.now << " vs " << c.when;
        EXPECT_EQ(tickAtOrAfter(c.now, c.when), c.atOrAfter) << c.now << " vs " << c.when;
    }
}

// The rasterisers' own floor, ceil and rounding answer what the library does,
// at integers, halves, just beside them and near the ends of int's range.
TEST(Numeric, FloorCeilAndRoundAsTheLibrary) {
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 2147483000.5, -2147483000.5,
                                  2147483646.0, -2147483646.0, 3e9, -3e9, std::nextafter(0.5, 0.0),
                                  std::nextafter(-0.5, 0.0), std::nextafter(3.0, 4.0), std::nextafter(-3.0, -4.0)};
    std::mt19937 rng(4);
    for (int i = 0; i < 10000; ++i) values.push_back((double(rng()) - 2147483648.0) / double(1 + rng() % 100000));
    for (double v : values) {
        EXPECT_EQ(roundToInt(v), int(std::lround(v))) << v;
        if (std::abs(v) > 2147483646.0) continue; // floor and ceil are for results inside int's range
        EXPECT_EQ(floorToInt(v), int(std::floor(v))) << v;
        EXPECT_EQ(ceilToInt(v), int(std::ceil(v))) << v;
    }
}

TEST(Strings, BoundedCopyTruncatesAndTerminates) {
    std::array<char, 4> f{};
    copyBounded(f, "abcdef");
    EXPECT_EQ(fieldText(f), "abc");
    copyBounded(f, "");
    EXPECT_EQ(fieldText(f), "");
    std::array<char, 3> full{'x', 'y', 'z'};  // no terminator: text stops at the end
    EXPECT_EQ(fieldText(full), "xyz");
    EXPECT_TRUE(equalsNoCase("Screen Saver.Lumio", "SCREEN SAVER.lumio"));
    EXPECT_FALSE(equalsNoCase("Bezier", "Bezier1"));
}

TEST(Version, DerivedFromTheBuildDate) {
    EXPECT_EQ(formatVersion(productVersion()), "2000.1101");
    struct Case { const char* date; int32_t major, minor; };
    for (Case c : {Case{"Dec 25 1999", 1999, 1225}, {"Jan  9 2001", 2001, 109}, {"Foo  1 2000", 0, 0}, {"Nov 1 2000", 0, 0}}) {
        ProductVersion v = versionFromBuildDate(c.date);
        EXPECT_EQ(v.major, c.major) << c.date;
        EXPECT_EQ(v.minor, c.minor) << c.date;
    }
}

} // namespace
} // namespace lumio
