/*
 * Steps a tone upward in 200 Hz strides, and creates the saver's key before writing the failure
 * text there.
 */
#include "runtime/services.h"

#include <cstdint>

#include "store/settings.h"

namespace lumio {

void errorBeep(Beep& beep) {
    for (uint32_t hz = 1000; hz <= 1800; hz += 200) beep.tone(hz, 1);
}
void errorBeep() { errorBeep(processBeep()); }

void writeException(std::string_view text) {
    CreateSaverKey();
    SetSaverString("Exception", text);
}

} // namespace lumio
