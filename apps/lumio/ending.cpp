#include "apps/lumio/ending.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace lumio::app {

namespace {

// How often the watcher looks at the clock while waiting for signals.
constexpr long kWatchSliceNs = 20'000'000;
// How long the forced end waits for a restore another thread is running (a
// few writes of the settings file); it is never cut off halfway before that.
constexpr std::chrono::milliseconds kRestoreWait{2000};

std::atomic<int32_t> g_requested{0};
std::atomic<int32_t> g_exitCode{0};
std::atomic<int64_t> g_deadlineMs{0}; // of the watchdog

std::timed_mutex g_restoreMutex;
std::function<void()> g_restore; // under g_restoreMutex

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

std::atomic<bool> g_watching{false};
// Never destroyed at exit: a library that calls exit() while the watcher runs
// must not meet a joinable thread's destructor.
std::thread* g_watcher = nullptr;

void watch() {
    const sigset_t set = endingSignals();
    while (g_watching.load()) {
        const timespec slice{0, kWatchSliceNs};
        siginfo_t info;
        if (sigtimedwait(&set, &info, &slice) > 0) {
            if (endRequested()) endNow(g_exitCode.load()); // asked twice: no more waiting
            requestEnd(0);
        }
        if (endRequested() && nowMs() >= g_deadlineMs.load()) endNow(g_exitCode.load());
    }
}

} // namespace

Ending::Ending() {
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    g_watching.store(true);
    g_watcher = new std::thread(watch);
}

Ending::~Ending() {
    g_watching.store(false);
    g_watcher->join();
    delete g_watcher;
    g_watcher = nullptr;
}

ForcedEndRestore::ForcedEndRestore(std::function<void()> restore) {
    std::lock_guard lock(g_restoreMutex);
    g_restore = std::move(restore);
}

// The restore runs here too, under the lock: a forced end meanwhile waits for
// it rather than end the process in the middle of it.
ForcedEndRestore::~ForcedEndRestore() {
    std::lock_guard lock(g_restoreMutex);
    if (g_restore) g_restore();
    g_restore = nullptr;
}

bool endRequested() { return g_requested.load() != 0; }

void requestEnd(int exitCode, int graceMs) {
    int32_t none = 0;
    if (!g_requested.compare_exchange_strong(none, 1)) return;
    g_exitCode.store(exitCode);
    g_deadlineMs.store(nowMs() + graceMs);
}

void endNow(int exitCode) {
    // The main thread may be in the middle of the same restore; it gets a
    // moment to finish, and the restore itself does nothing twice.
    if (g_restoreMutex.try_lock_for(kRestoreWait)) {
        if (g_restore) g_restore();
        g_restoreMutex.unlock();
    }
    _exit(exitCode);
}

} // namespace lumio::app
