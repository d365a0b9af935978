#pragma once
// The Flow module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::flow_slot {
enum : int {
    kSides = 0, kThickness = 1, kXRate = 2, kYRate = 3, kRotateRate = 4, kDepth = 5, kXSpan = 6, kYSpan = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kClipTiles = kClipTilesSlot, kFlux = 14, kTrailLength = 15, kXRotation = 16,
    kYRotation = 17, kZRotation = 18, kSpacing = 19, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::flow_slot
