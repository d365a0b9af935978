#pragma once
// The Cyclic module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::cyclic_slot {
enum : int {
    kObjects = 0, kSpasticity = 1, kTrailLength = 2, kTypeI = 3, kTypeII = 4, kUseMouse = 5, kReflect = 6,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kClipTiles = kClipTilesSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot,
    kRadiusScale = 16, kType = 20, kDiameter = 21, kRotation = 22, kSides = 23, kDiameter2 = 24, kRotation2 = 25,
    kSides2 = 26, kDiameter3 = 27, kRotation3 = 28, kSides3 = 29, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace lumio::cyclic_slot
