#pragma once
#include <array>
#include <cstdint>

namespace lumio {

inline constexpr int kSineTableSize = 2048;

// One full turn of a sine wave scaled to 16382, shared read-only by the
// oscillators, the palette engine and the raster modules.
extern const std::array<int32_t, kSineTableSize> SineTable;

} // namespace lumio
