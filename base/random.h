#pragma once
#include <cstdint>

namespace lumio {

// The one process-wide linear congruential generator that every thread shares:
// state = state * 214013 + 2531011 (mod 2^32), answering bits 16..30.
// The state is atomic so concurrent draws are well defined; two threads drawing
// at once each get a distinct step of the sequence.
inline constexpr int32_t kRandMax = 32767;

void seedRandom(uint32_t seed);
int32_t rand();                 // 0..32767
int32_t randomBelow(int32_t n); // rand() % n; 0 for n <= 0
uint32_t randomState();         // for tests and diagnostics

} // namespace lumio
