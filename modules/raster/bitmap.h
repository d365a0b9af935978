#pragma once
// The Bitmap module's control slots, named once for its control table, its
// drawing and its tests.
#include "framework/module_kit.h"

namespace lumio::bitmap_slot {
enum : int {
    kDisplayType = 3, kForceGradient = 4, kSmoothing = 5, kRandomOrder = 6, kFileOrScreen = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace lumio::bitmap_slot
