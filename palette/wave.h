#pragma once
#include <cstdint>
#include <span>

#include "base/sine_table.h"

namespace lumio {

// The wave shapes behind the palette channels (and the raster modules that
// borrow them). A wave table holds one turn of 2048 signed samples in
// -16383..16383, the range of the sine table.
inline constexpr int kWaveTableSize = kSineTableSize;
inline constexpr int32_t kWavePeak = 16383;
inline constexpr double kTriangleStep = 16383.0 / 512.0; // one ramp per quarter turn
using WaveTable = std::span<int32_t, kWaveTableSize>;

// A running value starts at 0 and moves by `step` per entry; each entry stores
// it truncated toward zero before it moves on. Past +-16383 the value is held
// at the peak and the slope turns round.
void BuildTriangleWave(WaveTable table, double step);

// Roughens a wave in place: 32..116 three-entry spikes of random sign and
// height, then 48..95 passes of a three-point average over entries 1..2046
// (in place, so each entry already sees its smoothed left neighbour).
// Draws from the process generator.
void AddWaveBumps(WaveTable table);

// One in-place smoothing pass over entries 1..2046, integer average of three.
void SmoothWave(WaveTable table);

} // namespace lumio
