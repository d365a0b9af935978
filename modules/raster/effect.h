#pragma once
// The Effect module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::effect_slot {
enum : int {
    kRectangle = 0, kEllipse = 1, kRedraw = 2, kBlocks = 3, kTimeOfDay = 4, kChecker = 5, kXStrength = 6,
    kYStrength = 7, kDuration = kDurationSlot, kStrength = kStrengthSlot, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace lumio::effect_slot
