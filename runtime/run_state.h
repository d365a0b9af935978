#pragma once
// The state of a saver run that the window thread, the display thread and the
// palette thread share. Every flag and counter is a 32-bit atomic: the threads
// talk through plain flags without locks, and relaxed atomics make that
// well-defined. The frame lock (DisplayRun) is the only mutex.
#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "base/strings.h"

namespace lumio {

// Work the window thread hands to the display thread: the display thread owns
// the module lists and the palette record, so hot keys that change them only
// set a bit here and the next frame carries them out.
namespace run_action {
inline constexpr uint32_t toggleRandom = 1u << 0;    // Tab
inline constexpr uint32_t livePalette = 1u << 1;     // F3: custom effect from the colours shown
inline constexpr uint32_t newGeneration = 1u << 2;   // F4
inline constexpr uint32_t reverseDirection = 1u << 3; // F8
} // namespace run_action

struct RunState {
    std::atomic<int32_t> displayRunning{0};
    std::atomic<int32_t> paletteThreadReady{0};
    std::atomic<uint32_t> frameCounter{0};
    std::atomic<uint32_t> saverStartTick{0};
    std::atomic<uint32_t> creationTick{0};
    std::atomic<int32_t> userInputSeen{0};
    std::atomic<int32_t> mouseIgnore{0};
    std::atomic<uint32_t> mouseBurstStart{0};
    std::atomic<uint32_t> mouseBurstCount{0};
    std::atomic<int32_t> captureHeld{0};
    std::atomic<int32_t> wallpaperRequested{0};
    std::atomic<int32_t> companionLaunched{0};
    std::atomic<int32_t> paletteSuspended{0};
    std::atomic<int32_t> displaySuspended{0};
    std::atomic<int32_t> frameRateShown{0};
    std::atomic<int32_t> nameShown{0};
    std::atomic<int32_t> trackInfoSticky{0};
    std::atomic<uint32_t> animationDelay{0};
    std::atomic<uint32_t> pendingActions{0}; // run_action bits
    std::atomic<int32_t> videoModeChanged{0}; // the run switched the video mode

    // What the display thread is doing, for the "Exception" record. Written
    // and read only by the display thread.
    std::array<char, kPathSize> activityText{};
    void setActivity(std::string_view text) { copyBounded(activityText, text); }
    std::string_view activity() const { return fieldText(activityText); }
};

// The process's run state (one saver window per process).
RunState& runState();
// Everything back to zero, for a new window and for tests.
void resetRunState();

// Flips a 32-bit flag between 0 and 1; answers the new value.
int32_t toggleFlag(std::atomic<int32_t>& flag);

} // namespace lumio
