#pragma once
#include <cstdint>

namespace lumio {

// The processor clock in MHz from its time-stamp counter over a short empty
// loop, measured against the steady clock; 0 where there is no such counter.
// The default "Speed" derives from it.
uint32_t measureProcessorMhz();

// Makes the options loader measure the processor when "Speed" is missing.
// Savers install it; renders do not, so their frames never depend on the machine.
void installProcessorProbe();

} // namespace lumio
