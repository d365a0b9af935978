// The process lock: one holder at a time, and free again however its holder ends.
#include "platform/process_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

TEST(ProcessLock, OneHolderAtATimeAlsoWithinOneProcess) {
    TempFolder tmp;
    const std::string path = tmp.path("x.lock");
    std::unique_ptr<ProcessLock> a = takeProcessLock(path);
    ASSERT_TRUE(a);
    // Tells the two failures apart: true when somebody holds the lock, false when it could not be
    // made at all.
    bool held = false;
    // A lock owned by the process as a whole, such as an fcntl record lock, would be granted a
    // second time here.
    EXPECT_FALSE(takeProcessLock(path, &held));
    EXPECT_TRUE(held);
    a.reset();
    EXPECT_TRUE(takeProcessLock(path, &held));
    EXPECT_FALSE(held);
    EXPECT_FALSE(takeProcessLock(tmp.path("no such folder/x.lock"), &held));
    EXPECT_FALSE(held) << "a lock that cannot be made is not held by anyone";
}

TEST(ProcessLock, AKilledHolderLeavesTheLockFree) {
    TempFolder tmp;
    const std::string path = tmp.path("x.lock");
    // The child writes its byte only after trying for the lock, so the parent's read cannot return
    // too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::unique_ptr<ProcessLock> held = takeProcessLock(path);
        const char c = held ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        // Holds the lock until SIGKILL, which runs no destructor.
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_FALSE(takeProcessLock(path)) << "held by the child";
    kill(child, SIGKILL);
    // Once the child is reaped it is surely gone, and the next attempt cannot race its exit.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(takeProcessLock(path)) << "the killed child still holds it";
    close(ready[0]);
    close(ready[1]);
}

} // namespace
} // namespace lumio
