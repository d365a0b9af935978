#pragma once
// The Wander module's control slots and private record, visible so that
// tests name the same slots and can watch the pen point; the module itself
// is reached through kWanderOperations.
#include <array>
#include <cstdint>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "modules/vector/shape_brush.h"
#include "modules/vector/star.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
// The brush's controls sit where Star keeps them, since Star's code reads them.
namespace wander_slot {
enum : int {
    kXSpeed = 1, kYSpeed = 2, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kType = star_slot::kType,
    kDiameter = star_slot::kDiameter, kRotation = star_slot::kRotation, kSides = star_slot::kSides,
    kDiameter2 = star_slot::kDiameter2, kRotation2 = star_slot::kRotation2, kSides2 = star_slot::kSides2,
    kDiameter3 = star_slot::kDiameter3, kRotation3 = star_slot::kRotation3, kSides3 = star_slot::kSides3,
    kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace wander_slot

struct WanderState final : ModuleState {
    int32_t prevX = 0, prevY = 0;       // where the point was before the last move
    int32_t x = 0, y = 0;               // where it is
    int32_t vx = 0, vy = 0;             // pixels per call, the sign turned at each bounce
    int32_t colour = 0;                 // palette index 0..235
    StrokeTiling tiling{};
    int32_t frameW = 0, cx = 0, frameH = 0, cy = 0; // the frame and its centre, about which the copies turn
    int32_t symmetry = 0, sweep = 0;    // rotated copies over "Sweep" degrees
    std::array<int32_t, 3> diameters{}; // the three "Diameter" values
    std::array<float, 3> spins{};       // the three "Rotation" values in radians per stamp
    std::array<int32_t, 3> sides{};     // the three "Sides" values
    ShapeBrush brush{};
};

// One move: the point steps by its velocity, then stops on any edge it
// passed (right, bottom, left, top in this order), turning that velocity.
// It may sit exactly on an edge.
void moveWanderPoint(WanderState& s);

} // namespace lumio
