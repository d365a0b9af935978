/*
 * Keeps the installed tone generator in an atomic pointer without owning it, so it must outlive
 * its use.
 */
#include "platform/beep.h"

#include <atomic>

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

} // namespace lumio
