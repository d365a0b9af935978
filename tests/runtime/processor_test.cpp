/*
 * Checks that measureProcessorMhz gives a believable megahertz figure on x86 and exactly 0 on
 * every other architecture.
 */
#include <gtest/gtest.h>

#include "runtime/processor.h"

namespace lumio {
namespace {

TEST(Processor, ClockIsPlausibleWhereThereIsACounter) {
    const uint32_t mhz = measureProcessorMhz();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_GT(mhz, 100u);
    EXPECT_LT(mhz, 20000u);
#else
    EXPECT_EQ(mhz, 0u);
#endif
}

} // namespace
} // namespace lumio
