#pragma once
// The tone generator each host implements (Windows: Beep(frequency,
// duration); Linux: a square wave on SDL's audio output).
#include <cstdint>

namespace lumio {

// Where there is no sound device the tones are simply not played.
class Beep {
public:
    virtual ~Beep() = default;
    virtual void tone(uint32_t frequencyHz, uint32_t durationMs) = 0;
};

class SilentBeep final : public Beep {
public:
    void tone(uint32_t, uint32_t) override {}
};

// The process's tone generator (silent unless the host installs one).
Beep& processBeep();
void useBeep(Beep* beep); // nullptr: back to silence

} // namespace lumio
