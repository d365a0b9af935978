/*
 * Implements the real-time clock; ticks are cut to 32 bits and wrap after about 49.7 days, so
 * compare them by unsigned difference.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace lumio {

uint32_t SteadyClock::ticks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

SteadyClock& systemClock() {
    static SteadyClock clock;
    return clock;
}

} // namespace lumio
