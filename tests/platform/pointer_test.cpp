/*
 * Checks that a tracked pointer hands out the last point moved to, and hands it out whole while
 * another thread moves it. The threaded test stores only points whose y is the negative of x, so a
 * mixed pair gives itself away.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/pointer.h"

namespace lumio {
namespace {

TEST(Pointer, ATrackedPointerAnswersTheLatestPositionOnceOneIsSeen) {
    TrackedPointer pointer;
    EXPECT_FALSE(pointer.position().has_value()) << "no position before the first movement";
    for (gfx::Point at : {gfx::Point{5, 7}, {-300, -1}, {2147483647, -2147483647 - 1}, {0, 0}}) {
        pointer.moveTo(at);
        ASSERT_TRUE(pointer.position().has_value());
        EXPECT_EQ(*pointer.position(), at);
    }
    EXPECT_EQ(*FixedPointer({320, 240}).position(), (gfx::Point{320, 240}));
}

TEST(Pointer, AReaderNeverSeesTheCoordinatesOfTwoMovements) {
    TrackedPointer pointer;
    pointer.moveTo({0, 0});
    std::atomic<bool> done{false};
    std::thread mover([&] {
        for (int k = 1; k <= 200000; ++k) pointer.moveTo({k, -k});
        done = true;
    });
    int torn = 0;
    while (!done) {
        const gfx::Point at = *pointer.position();
        // A mix of the moves for 7 and 8 would read (7, -8), and 7 != 8 counts as torn.
        torn += at.x != -at.y;
    }
    mover.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(*pointer.position(), (gfx::Point{200000, -200000}));
}

} // namespace
} // namespace lumio
