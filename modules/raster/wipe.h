#pragma once
// The Wipe module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::wipe_slot {
enum : int {
    kType = 0, kXStep = 1, kYStep = 2, kSpeed = 3, kDuration = kDurationSlot, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace lumio::wipe_slot
