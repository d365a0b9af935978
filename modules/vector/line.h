#pragma once
// The Line module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::line_slot {
enum : int {
    kDeltaX1 = 0, kDeltaY1 = 1, kDeltaX2 = 2, kDeltaY2 = 3, kX1 = 4, kY1 = 5, kX2 = 6, kY2 = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kTrailLength = 18, kColors = 20,
    kType = 21, kRate = 22, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::line_slot
