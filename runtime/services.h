#pragma once
// Small services of the saver run that other parts use too: the error beep
// and the "Exception" record.
#include <cstdint>
#include <string_view>

namespace lumio {

// A tone generator. Windows plays Beep(frequency, duration); where there is no
// sound device the tones are simply not played.
class Beep {
public:
    virtual ~Beep() = default;
    virtual void tone(uint32_t frequencyHz, uint32_t durationMs) = 0;
};

class SilentBeep final : public Beep {
public:
    void tone(uint32_t, uint32_t) override {}
};

// The process's tone generator (silent unless the platform installs one).
Beep& processBeep();
void useBeep(Beep* beep); // nullptr: back to silence

// Feedback for hot keys and refused video modes: five 1 ms tones rising from
// 1000 Hz to 1800 Hz.
void errorBeep(Beep& beep);
void errorBeep();

// Records which step failed as the string value "Exception" of the saver's
// key (created when missing).
void writeException(std::string_view text);

} // namespace lumio
