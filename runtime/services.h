#pragma once
// Small services of the saver run that other parts use too: the error beep
// and the "Exception" record.
#include <string_view>

#include "platform/beep.h"

namespace lumio {

// Feedback for hot keys and refused video modes: five 1 ms tones rising from
// 1000 Hz to 1800 Hz.
void errorBeep(Beep& beep);
void errorBeep();

// Records which step failed as the string value "Exception" of the saver's
// key (created when missing).
void writeException(std::string_view text);

} // namespace lumio
