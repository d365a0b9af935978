#pragma once
// The Whip module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::whip_slot {
enum : int {
    kWhips = 0, kTrailLength = 2, kSpeed = 4, kDuration = kDurationSlot, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot,
    kSweep = kSweepSlot, kAngularity = 16, kDensity = 17, kFrequency = 18, kOffset = 19, kType = 20,
    kDiameter = 21, kRotation = 22, kSides = 23, kDiameter2 = 24, kRotation2 = 25, kSides2 = 26, kDiameter3 = 27,
    kRotation3 = 28, kSides3 = 29, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::whip_slot
