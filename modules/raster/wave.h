#pragma once
// The Wave module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::wave_slot {
enum : int {
    kTypeI = 0, kTypeII = 1, kTextureType = 2, kXDensity = 3, kYDensity = 4, kTurbulence = 5, kTurbulenceType = 6,
    kParametric = 7, kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot,
    kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kDiffuse = 15, kBanding = 16,
    kPolarPixel = 17, kXPelSize = 18, kYPelSize = 19, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::wave_slot
