#pragma once
// The Star module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::star_slot {
enum : int {
    kStars = 0, kSpeed = 2, kXRevolve = 3, kYRevolve = 4, kZRevolve = 5, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot,
    kType = 20, kDiameter = 21, kRotation = 22, kSides = 23, kDiameter2 = 24, kRotation2 = 25, kSides2 = 26,
    kDiameter3 = 27, kRotation3 = 28, kSides3 = 29, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::star_slot
