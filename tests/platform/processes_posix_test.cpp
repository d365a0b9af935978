// Starting a registered program on Linux: exactly the program named, its
// arguments as words, no shell, and nothing of the saver's signal mask.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/processes.h"
#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

// The started program is on its own: wait for what it leaves.
std::string readWhenThere(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (in && !text.str().empty()) return text.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(RunProgramCommand, StartsTheNamedProgramWithItsWords) {
    TempFolder dir;
    const std::string target = dir.path("a b.txt");
    ASSERT_TRUE(runProgramCommand("/bin/sh -c \"echo started > '" + target + "'\""));
    EXPECT_EQ(readWhenThere(target), "started\n");
}

TEST(RunProgramCommand, TheProgramGetsNoneOfTheSaversBlockedSignals) {
    TempFolder dir;
    const std::string target = dir.path("mask");
    sigset_t ending, before;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    const bool started = runProgramCommand("/bin/sh -c \"grep SigBlk /proc/self/status > " + target + "\"");
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started);
    EXPECT_EQ(readWhenThere(target), "SigBlk:\t0000000000000000\n");
}

TEST(RunProgramCommand, WhatNamesNoProgramStartsNothing) {
    TempFolder dir;
    const std::string plain = dir.path("plain");
    std::ofstream(plain) << "echo x\n";
    chmod(plain.c_str(), 0644);
    for (const std::string& command : {std::string(), dir.path("missing") + " /PPLAY", plain, dir.path(),
                                      std::string("\"/bin/sh -c true")})
        EXPECT_FALSE(runProgramCommand(command)) << command;
}

} // namespace
} // namespace lumio
