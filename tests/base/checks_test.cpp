// The checks themselves, switched on here whatever the build chose. No other
// header of the project may be included in this file: their inline code must
// see the build's own setting.
#undef LUMIO_CHECKS
#define LUMIO_CHECKS 1
#include "base/checks.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

TEST(ChecksDeathTest, AFailedCheckStopsAtOnceNamingItsPlace) {
    const int slot = 12, slots = 10;
    EXPECT_DEATH(LUMIO_EXPECT(slot < slots), "checks_test\\.cpp:[0-9]+: check failed: slot < slots");
}

TEST(Checks, AHeldCheckEvaluatesItsConditionOnce) {
    int evaluated = 0;
    LUMIO_EXPECT(++evaluated == 1);
    EXPECT_EQ(evaluated, 1);
}

} // namespace
} // namespace lumio
