/*
 * Keeps one static run state that every caller reaches by reference, with a field-by-field reset
 * and a lock-free flag flip.
 */
#include "runtime/run_state.h"

namespace lumio {

namespace {
RunState state;
}

RunState& runState() { return state; }

void resetRunState() {
    RunState& s = state;
    // Fields are listed by hand: one added to RunState keeps its old value unless it is added here
    // too.
    for (std::atomic<int32_t>* f :
         {&s.displayRunning, &s.paletteThreadReady, &s.userInputSeen, &s.mouseIgnore, &s.captureHeld,
          &s.wallpaperRequested, &s.companionLaunched, &s.paletteSuspended, &s.displaySuspended, &s.frameRateShown,
          &s.nameShown, &s.trackInfoSticky, &s.videoModeChanged})
        f->store(0, std::memory_order_relaxed);
    for (std::atomic<uint32_t>* c : {&s.frameCounter, &s.saverStartTick, &s.creationTick, &s.mouseBurstStart,
                                     &s.mouseBurstCount, &s.animationDelay, &s.pendingActions})
        c->store(0, std::memory_order_relaxed);
    // Plain chars, not atomics, so no display thread may be using the text during a reset.
    s.activityText.fill('\0');
}

int32_t toggleFlag(std::atomic<int32_t>& flag) {
    int32_t old = flag.load(std::memory_order_relaxed);
    // A failed exchange reloads old, so concurrent flips are not lost; any nonzero value, say 5,
    // becomes 0.
    while (!flag.compare_exchange_weak(old, old ? 0 : 1, std::memory_order_relaxed)) {
    }
    return old ? 0 : 1;
}

} // namespace lumio
