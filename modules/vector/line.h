#pragma once
// The Line module's control slots and private record, visible so that tests
// name the same slots and can watch the quadrilateral and the trail; the
// module itself is reached through kLineOperations.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "framework/tiling.h"
#include "gfx/painter.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace line_slot {
enum : int {
    kDeltaX1 = 0, kDeltaY1 = 1, kDeltaX2 = 2, kDeltaY2 = 3, kX1 = 4, kY1 = 5, kX2 = 6, kY2 = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kTrailLength = 18, kColors = 20,
    kType = 21, kRate = 22, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace line_slot

// What shapes one call's fills. The history ring keeps one per call so the
// eraser can fill the same copies and tiles later.
struct LineParams {
    int32_t symmetry = 0; // rotated copies ("Symmetry")
    int32_t sweep = 0;    // total angle of the copies in degrees ("Sweep")
    int32_t xTiling = 0;  // tile columns
    int32_t yTiling = 0;  // tile rows
    int32_t tileType = 0; // tile selection and mirroring, 0..5
};

inline constexpr int kLineHistorySlots = 300;
// trailFrames at or above this never erases.
inline constexpr int32_t kLineEndlessTrail = 300;
// The ends bounce this many pixels outside the frame.
inline constexpr int32_t kLineBounceMargin = 40;

// The swept quadrilateral: Q0 and Q1 are the segment's two ends now, Q3 and Q2
// the same two ends one step earlier. Q0 and Q3 move with the first end's
// deltas, Q1 and Q2 with the second end's.
using LineQuad = std::array<IntPoint, 4>;
using LineHistory = std::array<LineParams, kLineHistorySlots>;

struct LineState final : ModuleState {
    int32_t xMax = 0, xMin = 0, yMax = 0, yMin = 0; // bounce limits, fixed at start
    int32_t trailFrames = 0;       // 3 x "Trail Length"
    int32_t trailFill = 0;         // draw calls since start while the trail fills
    int32_t cx = 0, cy = 0;        // centre of the rotated copies: the frame centre
    int32_t colour = 0;            // palette index 0..235
    int32_t colourStep = 0;        // +"Rate" or -"Rate"
    int32_t historyWrite = 0;      // next history slot to write
    int32_t historyErase = 0;      // next history slot the eraser replays
    LineQuad quad{};
    LineQuad eraseQuad{};          // the eraser's copy, trailFrames calls behind
    LineQuad velocities{};         // (vx, vy) per corner: the step itself
    LineQuad eraseVelocities{};
    uint32_t restartTime = 0;      // tick after which the segment restarts
    std::unique_ptr<LineHistory> history;
    LineParams params{};
    int32_t colors = 0;            // strips per quadrilateral ("Colors")
    int32_t stripType = 0;         // "Type": 1 mirrors every other strip's index
    int32_t stripToggle = 0;       // 0 or 1: where "Type" 1's alternation stands
};

// Fills the quadrilateral Q0 Q1 Q2 Q3 in `colors` strips across it, from the
// Q1-Q2 edge to the Q0-Q3 edge. Strip s has the corners E(s), F(s), F(s + 1),
// E(s + 1), where E(k) = (k Q0 + (n - k) Q1) / n and F(k) = (k Q3 + (n - k) Q2)
// / n in integers, and palette index (colour + s) mod 236; with stripType 1,
// stripToggle is inverted before each strip, and a strip for which it has
// just become 1 takes 235 minus that index. One strip is the whole
// quadrilateral with the pen and brush already selected; several strips each
// have a one-pixel pen and a brush of their own index.
void fillLineStrips(gfx::Painter& dc, std::span<const IntPoint, 4> quad, int32_t colors, int32_t stripType,
                    int32_t colour, int32_t& stripToggle);

} // namespace lumio
