/*
 * Pins how a tick count in milliseconds becomes an hour and a minute: a virtual clock against
 * exact values around the minute and day rollovers, the system's clock only against the valid
 * ranges.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace lumio {
namespace {

TEST(Clocks, AVirtualClockCountsItsTimeOfDayFromMidnightAtTickZero) {
    struct Case {
        uint32_t tick;
        TimeOfDay time;
    };
    // 43,500,000 ms are 725 minutes, so 12:05; 86,400,000 ms are one whole day, so 0:00 again.
    const Case cases[] = {
        {0, {0, 0}},
        {59999, {0, 0}},
        {60000, {0, 1}},
        {(12 * 60 + 5) * 60000u, {12, 5}},
        {24 * 3600000u - 1, {23, 59}},
        {24 * 3600000u, {0, 0}},
        {0xFFFFFFFFu, {17, 2}}, // the last tick before the wrap: 49 days, 17:02
    };
    for (const Case& c : cases) {
        VirtualClock clock(c.tick);
        EXPECT_EQ(clock.timeOfDay(), c.time) << c.tick;
    }
}

TEST(Clocks, TheRealClockAnswersTheSystemsTimeOfDay) {
    const TimeOfDay t = systemClock().timeOfDay();
    EXPECT_GE(t.hour, 0);
    EXPECT_LE(t.hour, 23);
    EXPECT_GE(t.minute, 0);
    EXPECT_LE(t.minute, 59);
}

} // namespace
} // namespace lumio
