#pragma once
// Beep(frequency, duration) on Linux: a square wave queued on SDL's default
// audio output. Without an audio device the tones are simply not played.
#include <SDL.h>

#include <cstdint>

#include "platform/beep.h"

namespace lumio {

class SdlBeep final : public Beep {
public:
    SdlBeep();
    ~SdlBeep() override;
    SdlBeep(const SdlBeep&) = delete;
    SdlBeep& operator=(const SdlBeep&) = delete;

    bool available() const { return device_ != 0; }
    void tone(uint32_t frequencyHz, uint32_t durationMs) override;

private:
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
};

} // namespace lumio
