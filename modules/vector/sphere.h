#pragma once
// The Sphere module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::sphere_slot {
enum : int {
    kSize = 0, kClip = 1, kReflect = 2, kRandomSize = 3, kClipTiles = 4, kType = 5, kRadius = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kXCenter = 17, kYCenter = 18,
    kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::sphere_slot
