// The shared block on Linux: POSIX shared memory that several openers share.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared_block.h"
#include "platform/posix/shared_block_posix.h"
#include "tests/store/temp_folder.h"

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

// Another program's object under the block's name, opened as that program
// would (no lock until it takes one).
struct Intruder {
    explicit Intruder(const std::string& shmName, off_t size = kSharedBlockSize)
        : fd(shm_open(shmName.c_str(), O_RDWR | O_CREAT, 0600)) {
        if (fd >= 0 && size >= 0) (void)ftruncate(fd, size);
    }
    ~Intruder() {
        if (fd >= 0) close(fd);
    }
    int fd;
};

TEST_F(PosixSharedBlock, AnExclusiveLockHeldElsewhereIsWaitedForThenRefused) {
    Intruder other("/" + name);
    ASSERT_GE(other.fd, 0);
    ASSERT_EQ(flock(other.fd, LOCK_EX), 0);
    SharedBlockRefusal why = SharedBlockRefusal::None;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(openSharedBlockNamed(name, &why, 150));
    EXPECT_EQ(why, SharedBlockRefusal::Busy);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(150)) << "did not wait";

    // Let go within the wait: the opener gets the block.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flock(other.fd, LOCK_UN);
    });
    SharedBlockPtr block = openSharedBlockNamed(name, &why, 2000);
    release.join();
    ASSERT_TRUE(block);
    EXPECT_EQ(why, SharedBlockRefusal::None);
    EXPECT_TRUE(view(block).compatible());
}

TEST_F(PosixSharedBlock, AnObjectCutShortUnderItsUsersReadsZerosAndCostsNoCrash) {
    SharedBlockPtr block = openSharedBlockNamed(name);
    ASSERT_TRUE(block);
    SharedBlock b = view(block);
    b.setTrackText(0, "still here");
    b.setCaptureRequest(1);
    EXPECT_FALSE(sharedBlockCutShort(*block));
    {
        Intruder other("/" + name, -1);
        ASSERT_EQ(ftruncate(other.fd, 0), 0);
    }
    // Every field, past the end of the object: the pages read as zeros and
    // writes land in private memory.
    EXPECT_EQ(b.captureRequest(), 0);
    EXPECT_EQ(b.blockSize(), 0);
    b.setRestartModulesRequest(1);
    EXPECT_EQ(b.restartModulesRequest(), 1);
    EXPECT_TRUE(sharedBlockCutShort(*block));
}

TEST_F(PosixSharedBlock, ABlockItsUsersLeftBehindStartsFromZero) {
    {
        // A saver killed before it could close: the object stays with its counts.
        SharedBlockPtr killed = openSharedBlockNamed(name);
        ASSERT_TRUE(killed);
        view(killed).setSaverCount(3);
        Intruder keep("/" + name, -1); // keeps the name while the lock goes
        ASSERT_GE(keep.fd, 0);
        killed.reset();
        struct stat st {};
        ASSERT_EQ(fstat(keep.fd, &st), 0);
    }
    // The object is gone with the last close above; make one as a killed
    // saver leaves it: our size and version, no lock.
    Intruder left("/" + name);
    std::array<uint8_t, kSharedBlockSize> bytes{};
    SharedBlock stamped(bytes.data());
    stamped.stampSizeAndVersion();
    stamped.setSaverCount(3);
    ASSERT_EQ(pwrite(left.fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    SharedBlockPtr next = openSharedBlockNamed(name);
    ASSERT_TRUE(next);
    EXPECT_EQ(view(next).saverCount(), 0);
    EXPECT_TRUE(view(next).compatible());
}

TEST_F(PosixSharedBlock, AnotherUsersObjectIsNeverOpened) {
    if (geteuid() != 0) GTEST_SKIP() << "giving the object to another user needs root";
    Intruder other("/" + name);
    ASSERT_EQ(fchown(other.fd, 12345, 12345), 0);
    SharedBlockRefusal why = SharedBlockRefusal::None;
    EXPECT_FALSE(openSharedBlockNamed(name, &why));
    EXPECT_EQ(why, SharedBlockRefusal::Unavailable);
}

// The user's block: in the runtime folder when there is one of the user's
// own, else in shared memory with the user's number in its name.
TEST(UserSharedBlock, LivesInTheRuntimeFolderOrCarriesTheUser) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const SharedBlockLocation inFolder = userSharedBlockLocation();
    EXPECT_TRUE(inFolder.file);
    EXPECT_EQ(inFolder.name, runtime.path() + "/LUMAURLSharedFileMappingQXZW");
    {
        SharedBlockPtr a = openSharedBlockAt(inFolder), b = openSharedBlockAt(inFolder);
        ASSERT_TRUE(a && b);
        sharedBlockView(*a).setSaverCount(7);
        EXPECT_EQ(sharedBlockView(*b).saverCount(), 7);
        struct stat st {};
        ASSERT_EQ(stat(inFolder.name.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_NE(access(inFolder.name.c_str(), F_OK), 0) << "the last user left the file behind";

    for (const char* unusable : {"relative/dir", "/nonexistent/lumio-runtime"}) {
        setenv("XDG_RUNTIME_DIR", unusable, 1);
        const SharedBlockLocation shm = userSharedBlockLocation();
        EXPECT_FALSE(shm.file) << unusable;
        EXPECT_EQ(shm.name, "/LUMAURLSharedFileMappingQXZW-" + std::to_string(geteuid()));
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace lumio
