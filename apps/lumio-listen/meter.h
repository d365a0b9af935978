#pragma once
// The level meter (`lumio-listen --meter`): what the publisher hears, as the
// saver's sound sources name it ("Left", "Right", "150Hz" .. "18KHz").
#include <string>

#include "apps/lumio-listen/analysis.h"

namespace lumio::listen {

// The levels of a frame in 0..1: each channel's mean absolute sample, and
// each band's amplitude.
struct MeterReading {
    float left = 0.0f, right = 0.0f;
    std::array<float, kBandCount> bands{}; // both channels' mean
};
MeterReading meterReading(const SoundFrame& frame);

// The picture for a terminal: one bar per line (Left, Right, then the bands),
// on a scale of -60 dB to 0 dB, with the level in dB beside it. Starts with
// the escape that moves back to its own first line when `redraw` is set, so
// each picture replaces the last.
inline constexpr int kMeterLines = 2 + kBandCount;
std::string meterScreen(const MeterReading& reading, bool redraw);
// One line for a file or a pipe: "left 0.312 right 0.300 bands 0.001 ... 0.000".
std::string meterLine(const MeterReading& reading);

} // namespace lumio::listen
