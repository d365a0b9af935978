#pragma once
// The Pattern module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::pattern_slot {
enum : int {
    kWaves = 0, kTurbulence = 1, kType = 2, kParametric = 3, kTurbulenceType = 4, kPatternDensity = 5,
    kWaveType = 6, kFolding = 7, kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot,
    kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kDiffuse = 14, kBanding = 15, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace lumio::pattern_slot
