#pragma once
// The Stain module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::stain_slot {
enum : int {
    kNodes = 0, kFolding = 1, kType = 2, kParametric = 3, kTurbulence = 6, kTurbulenceType = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kDiffuse = 14, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::stain_slot
