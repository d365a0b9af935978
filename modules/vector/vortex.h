#pragma once
// The Vortex module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::vortex_slot {
enum : int {
    kVertices = 0, kSpasticity = 1, kAmplitude = 2, kReverses = 3, kType = 4, kCollapseRate = 5, kRadiusFlux = 6,
    kFluxAmplitude = 7, kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot,
    kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kClipTiles = kClipTilesSlot, kSides = 14, kChecker = 15,
    kXCenter = 17, kYCenter = 18, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::vortex_slot
