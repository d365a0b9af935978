#include "runtime/services.h"

#include <atomic>

#include "store/settings.h"

namespace lumio {

namespace {
SilentBeep silence;
std::atomic<Beep*> installedBeep{nullptr};
} // namespace

Beep& processBeep() {
    Beep* b = installedBeep.load(std::memory_order_acquire);
    return b ? *b : silence;
}
void useBeep(Beep* beep) { installedBeep.store(beep, std::memory_order_release); }

void errorBeep(Beep& beep) {
    for (uint32_t hz = 1000; hz <= 1800; hz += 200) beep.tone(hz, 1);
}
void errorBeep() { errorBeep(processBeep()); }

void writeException(std::string_view text) {
    CreateSaverKey();
    SetSaverString("Exception", text);
}

} // namespace lumio
