// The Linux stand-in publisher and a saver meet in one shared block: what the
// publisher writes is what the saver's evaluator reads, and the other way round.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "framework/controls.h"
#include "platform/shared_block.h"
#include "platform/posix/shared_block_posix.h"

namespace lumio {
namespace {

std::string runPublisher(const std::string& section, const std::string& args) {
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lumio-publisher";
    const std::string cmd = "'" + program.string() + "' --name " + section + " " + args + " 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        if (pclose(p) != 0) out += "exit!=0";
    }
    return out;
}

TEST(Publisher, LevelsTrackAndRequestsReachTheSaversBlock) {
    const std::string section = "lumio-test-publisher-" + std::to_string(getpid());
    SharedBlockPtr saver = openSharedBlockNamed(section);
    ASSERT_TRUE(saver);
    SharedBlock block = sharedBlockView(*saver);
    block.setModulesSoundEnabled(1);
    block.setSaverCount(1);

    const std::string out = runPublisher(section, "--running 1 --levels 0.5 0.25 --track One Two Three --request reload --dump");
    EXPECT_NE(out.find("ready"), std::string::npos) << out;
    EXPECT_NE(out.find("saverCount=1"), std::string::npos) << out; // saw the saver's block, not a new one
    EXPECT_EQ(block.companionRunning(), 1);
    EXPECT_FLOAT_EQ(block.levelLeft(), 0.5f);
    EXPECT_FLOAT_EQ(block.levelRight(), 0.25f);
    EXPECT_EQ(block.trackText(1), "Two");
    EXPECT_EQ(block.reloadPreviewRequest(), 1);

    // With the block as the process's, a "Volume" control is live while the
    // publisher runs and not once it says it stopped.
    setProcessSharedBlock(block);
    EXPECT_TRUE(isLiveSource(kSourceVolume));
    runPublisher(section, "--running 0");
    EXPECT_FALSE(isLiveSource(kSourceVolume));
    setProcessSharedBlock(SharedBlock());
}

TEST(Publisher, RefusesBadArguments) {
    EXPECT_NE(runPublisher("lumio-test-publisher-bad-" + std::to_string(getpid()), "--request nonsense").find("exit!=0"),
              std::string::npos);
}

} // namespace
} // namespace lumio
