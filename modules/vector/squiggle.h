#pragma once
// The Squiggle module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::squiggle_slot {
enum : int {
    kPoints = 0, kLatheX = 1, kLatheY = 2, kLatheZ = 3, kRadius = 4, kRotateX = 5, kRotateY = 6, kRotateZ = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kWidth = 17, kTrailLength = 18,
    kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::squiggle_slot
