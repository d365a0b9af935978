#pragma once
// The Ray module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::ray_slot {
enum : int {
    kFrequency = 0, kAmplitude = 1, kDensity = 2, kFolding = 3, kShiftRate = 4, kRayType = 5,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kDiffuse = 14, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::ray_slot
