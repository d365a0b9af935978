#pragma once
// How the saver process ends, whatever ends it. SIGTERM (XScreenSaver's stop),
// SIGINT and SIGHUP, the window it draws into going away, or the X connection
// breaking each ask the run to end; the main loop sees that within one turn
// and ends the run cleanly. Should the process still be there some time after
// the request (400 ms after a signal; a present stuck in the X library, say), the watchdog puts
// back what must be put back and ends the process itself, so nothing hangs.
// A second signal ends it at once the same way.
#include <cstdint>
#include <functional>

namespace lumio::app {

class Ending {
public:
    // Blocks the three signals in this thread and in every thread started
    // from it later (so they reach only the watcher), and starts the watcher.
    // Make it first thing, before any other thread exists. One per process.
    Ending();
    // The process is ending by itself: the watcher stops.
    ~Ending();
    Ending(const Ending&) = delete;
    Ending& operator=(const Ending&) = delete;
};

// What must be put back however the process ends (the try-out's "Active"),
// while this object lives: the forced end runs it, and so does the object's
// end. It must be safe from any thread and do nothing when it was done already.
class ForcedEndRestore {
public:
    explicit ForcedEndRestore(std::function<void()> restore);
    ~ForcedEndRestore();
    ForcedEndRestore(const ForcedEndRestore&) = delete;
    ForcedEndRestore& operator=(const ForcedEndRestore&) = delete;
};

// Whether an end was asked for; any thread.
bool endRequested();
// Asks for the end with this exit code, to be done within `graceMs` (else the
// watchdog ends the process); the first request stands. Any thread.
inline constexpr int kSignalGraceMs = 400;
void requestEnd(int exitCode, int graceMs = kSignalGraceMs);
// Puts back what must be and ends the process now, without running anything
// else of it (no destructors, no X calls): for the X library's fatal errors
// and the watchdog. Any thread.
[[noreturn]] void endNow(int exitCode);

} // namespace lumio::app
