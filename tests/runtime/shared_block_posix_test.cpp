// The shared block on Linux: POSIX shared memory that several openers share.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/shared_block.h"
#include "platform/posix/shared_block_posix.h"

namespace lumio {
namespace {

class PosixSharedBlock : public ::testing::Test {
protected:
    // A name of this test's own: parallel tests and a running saver never meet.
    std::string name = "LumioTestBlock" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void TearDown() override { shm_unlink(("/" + name).c_str()); }
    static SharedBlock view(SharedBlockPtr& p) { return sharedBlockView(*p); }
};

TEST_F(PosixSharedBlock, FirstOpenerZeroesLaterOpenersShare) {
    SharedBlockPtr first = openSharedBlockNamed(name);
    ASSERT_TRUE(first);
    SharedBlock a = view(first);
    EXPECT_TRUE(a.compatible());
    EXPECT_EQ(a.saverVersionMajor(), 2000);
    EXPECT_EQ(a.saverVersionMinor(), 1101);
    EXPECT_EQ(a.saverCount(), 0);
    a.setSaverCount(1);
    a.setTrackText(0, "Publisher was here");

    SharedBlockPtr second = openSharedBlockNamed(name);
    ASSERT_TRUE(second);
    SharedBlock b = view(second);
    EXPECT_EQ(b.saverCount(), 1); // seen, not zeroed
    EXPECT_EQ(b.trackText(0), "Publisher was here");
    b.setSaverCount(2);
    EXPECT_EQ(a.saverCount(), 2); // one memory

    // The name lives while anyone has the block open; after the last close a
    // new opener starts from zero.
    first.reset();
    SharedBlockPtr third = openSharedBlockNamed(name);
    ASSERT_TRUE(third);
    EXPECT_EQ(view(third).saverCount(), 2);
    second.reset();
    third.reset();
    SharedBlockPtr fresh = openSharedBlockNamed(name);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(view(fresh).saverCount(), 0);
    EXPECT_EQ(view(fresh).trackText(0), "");
}

TEST_F(PosixSharedBlock, ABlockOfAnotherVersionOrSizeIsRefused) {
    struct Case {
        off_t size;
        int32_t version;
    };
    for (const Case c : {Case{5206, 13}, Case{5206, 15}, Case{100, 14}, Case{8192, 0}}) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.version);
        shm_unlink(("/" + name).c_str());
        const int fd = shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, c.size), 0);
        const uint8_t header[8] = {0x56, 0x14, 0, 0, static_cast<uint8_t>(c.version), 0, 0, 0};
        ASSERT_EQ(pwrite(fd, header, sizeof header, 0), 8);
        EXPECT_FALSE(openSharedBlockNamed(name));
        uint8_t after[8] = {};
        ASSERT_EQ(pread(fd, after, sizeof after, 0), 8);
        EXPECT_EQ(after[4], static_cast<uint8_t>(c.version)); // left as it was
        close(fd);
    }
}

TEST_F(PosixSharedBlock, OpenersRacingTheFirstOneAllShareOneBlock) {
    for (int round = 0; round < 20; ++round) {
        std::vector<SharedBlockPtr> blocks(8);
        std::vector<std::thread> openers;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            openers.emplace_back([&, i] { blocks[i] = openSharedBlockNamed(name); });
        for (std::thread& t : openers) t.join();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            ASSERT_TRUE(blocks[i]) << "round " << round << " opener " << i;
            view(blocks[i]).store32(1100 + 4 * i, static_cast<int32_t>(i + 1));
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(view(blocks[0]).load32(1100 + 4 * i), static_cast<int32_t>(i + 1));
    } // all closed: the next round starts from a new block
}

} // namespace
} // namespace lumio
