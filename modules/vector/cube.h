#pragma once
// The Cube module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::cube_slot {
enum : int {
    kXCubes = 0, kYCubes = 1, kZCubes = 2, kCubeXRotate = 3, kCubeYRotate = 4, kCubeZRotate = 5, kCubeSize = 6,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kWidth = 17, kTrailLength = 18,
    kBlockXRotate = 20, kBlockYRotate = 21, kBlockZRotate = 22, kBlockSize = 23, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace lumio::cube_slot
