#pragma once
// The Polygon module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::polygon_slot {
enum : int {
    kVertices = 0, kSpeed = 2, kOutline = 3, kDuration = kDurationSlot, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot,
    kSweep = kSweepSlot, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::polygon_slot
