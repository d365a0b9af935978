// The publisher's new-frame signal on Linux: a futex on the block's frame
// counter, which another opener of the same block waits on.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/posix/shared_block_posix.h"

namespace lumio {
namespace {

TEST(NewFrameSignal, AWaiterOnAnotherMappingWakesAtTheNextFrame) {
    const std::string name = "LumioTestFrameSignal" + std::to_string(getpid());
    SharedBlockPtr publisher = openSharedBlockNamed(name);
    SharedBlockPtr reader = openSharedBlockNamed(name);
    ASSERT_TRUE(publisher && reader);
    SharedBlock out = sharedBlockView(*publisher);
    const uint32_t seen = sharedBlockView(*reader).newFrameCounter();

    // No frame: the wait ends at its timeout.
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitForNewFrame(*reader, seen, 50));
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(50));

    std::thread frame([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        out.setNewFrameCounter(out.newFrameCounter() + 1);
        signalNewFrame(*publisher);
    });
    const auto waited = std::chrono::steady_clock::now();
    EXPECT_TRUE(waitForNewFrame(*reader, seen, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - waited, std::chrono::seconds(5));
    frame.join();
    EXPECT_EQ(sharedBlockView(*reader).newFrameCounter(), seen + 1);
    // A frame already counted needs no wait.
    EXPECT_TRUE(waitForNewFrame(*reader, seen, 0));
    publisher.reset();
    reader.reset();
    shm_unlink(("/" + name).c_str());
}

} // namespace
} // namespace lumio
