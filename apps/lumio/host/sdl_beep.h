#pragma once
// Beep(frequency, duration) on Linux: a square wave queued on SDL's default
// audio output. Without an audio device the tones are simply not played, and
// nothing is said. The output is opened at the first tone: most runs never
// beep, and an open output keeps a thread of its own busy and costs time at
// the start.
#include <SDL.h>

#include <cstdint>
#include <mutex>

#include "platform/beep.h"

namespace lumio {

class SdlBeep final : public Beep {
public:
    SdlBeep() = default;
    ~SdlBeep() override;
    SdlBeep(const SdlBeep&) = delete;
    SdlBeep& operator=(const SdlBeep&) = delete;

    void tone(uint32_t frequencyHz, uint32_t durationMs) override;

private:
    // Under mutex_: opens the output once; false when there is none.
    bool open();
    std::mutex mutex_;
    bool tried_ = false;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
};

} // namespace lumio
