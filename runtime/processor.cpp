#include "runtime/processor.h"

#include <chrono>

#include "store/options.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define LUMIO_HAS_TSC 1
#endif

namespace lumio {

uint32_t measureProcessorMhz() {
#ifdef LUMIO_HAS_TSC
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    const uint64_t c0 = __rdtsc();
    // The empty loop, kept in the program by an empty asm the compiler cannot see through.
    for (uint32_t i = 0; i < 100000; ++i) asm volatile("" : : "r"(i));
    const uint64_t c1 = __rdtsc();
    const auto elapsed = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
    if (elapsed == 0) return 0;
    return static_cast<uint32_t>((elapsed / 2 + (c1 - c0)) / elapsed);
#else
    return 0;
#endif
}

void installProcessorProbe() { setProcessorMhzProbe(measureProcessorMhz); }

} // namespace lumio
