/*
 * Checks the portable sine, cosine, tangent and arc tangent in two ways: against the C library on
 * 200000 pseudo-random arguments drawn from a fixed seed, and against known values at zero, on
 * axes and diagonals, and for infinite or NaN input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/random.h"
#include "base/trig.h"

namespace lumio {
namespace {

// Within a few units in the last place of the C library over the ranges the
// modules use (phases that grow for hours stay below 2^20).
TEST(PortableTrig, FollowsTheCLibraryClosely) {
    seedRandom(7);
    for (int i = 0; i < 200000; ++i) {
        const double scale = (i % 3 == 0) ? 7.0 : (i % 3 == 1 ? 1000.0 : 500000.0);
        const double x = (rand() / 32767.0 * 2.0 - 1.0) * scale + rand() / 32767.0 * 1e-3;
        double s = 0.0, c = 0.0;
        portableSinCos(x, s, c);
        // The tolerance is 4e-16 up to |x| = 1000 and then grows in proportion: at 500000 it is
        // 500 times as wide, 2e-13.
        EXPECT_NEAR(s, std::sin(x), 4e-16 * std::max(1.0, std::fabs(x) / 1000.0)) << x;
        EXPECT_NEAR(c, std::cos(x), 4e-16 * std::max(1.0, std::fabs(x) / 1000.0)) << x;
        const double y = rand() / 32767.0 * 2.0 - 1.0, z = rand() / 32767.0 * 2.0 - 1.0;
        EXPECT_NEAR(portableAtan2(y, z), std::atan2(y, z), 5e-16) << y << "," << z;
        if (testing::Test::HasFailure()) return;
    }
}

TEST(PortableTrig, ExactPointsAndEdges) {
    struct Case {
        double got, want;
    };
    const Case cases[] = {
        {portableSin(0.0), 0.0},          {portableCos(0.0), 1.0},
        {portableSin(-0.0), -0.0},        {portableTan(0.0), 0.0},
        {portableAtan2(0.0, 0.0), 0.0},   {portableAtan2(1.0, 0.0), M_PI / 2},
        {portableAtan2(0.0, -1.0), M_PI}, {portableAtan2(-1.0, -1.0), -3 * M_PI / 4},
        {portableAtan2(1.0, 1.0), M_PI / 4},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want);
    EXPECT_TRUE(std::isnan(portableSin(INFINITY)));
    EXPECT_TRUE(std::isnan(portableCos(NAN)));
    // Doubles just below 1 are about 1.1e-16 apart, so a tolerance of 1e-16 lets only exactly 1
    // and -1 pass.
    EXPECT_NEAR(portableSin(M_PI / 2), 1.0, 1e-16);
    EXPECT_NEAR(portableCos(M_PI), -1.0, 1e-16);
}

} // namespace
} // namespace lumio
