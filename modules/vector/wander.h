#pragma once
// The Wander module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::wander_slot {
enum : int {
    kXSpeed = 1, kYSpeed = 2, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kType = 20, kDiameter = 21,
    kRotation = 22, kSides = 23, kDiameter2 = 24, kRotation2 = 25, kSides2 = 26, kDiameter3 = 27, kRotation3 = 28,
    kSides3 = 29, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::wander_slot
