#pragma once
// The Whip module's control slots and private record, visible so that tests
// name the same slots and can watch the points and the trail bookkeeping;
// the module itself is reached through kWhipOperations.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "modules/vector/bezier.h"
#include "modules/vector/shape_brush.h"

namespace lumio {

namespace whip_slot {
enum : int {
    kWhips = 0, kTrailLength = 2, kSpeed = 4, kDuration = kDurationSlot, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot,
    kSweep = kSweepSlot, kAngularity = 16, kDensity = 17, kFrequency = 18, kOffset = 19, kType = 20,
    kDiameter = 21, kRotation = 22, kSides = 23, kDiameter2 = 24, kRotation2 = 25, kSides2 = 26, kDiameter3 = 27,
    kRotation3 = 28, kSides3 = 29, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace whip_slot

// What shapes one draw call, recorded per call so the eraser can replay it.
struct WhipParams {
    ShapeBrush brush{};
    int32_t symmetry = 0;
    int32_t sweep = 0;
    int32_t xTiling = 0, yTiling = 0;
    int32_t speed = 0;       // pixels every control point moves per call
    int32_t tileType = 0;
    float frequency = 0.0f;  // phase apart of the three levels' pulsing, radians
    float offset = 0.0f;     // pulse phase advance per stroke, radians
    float pulsePhase = 0.0f; // where the first curve's pulse begins
};

inline constexpr int kWhipHistorySlots = 100;
// trailCalls at or above this never erases.
inline constexpr int32_t kWhipEndlessTrail = 100;

using WhipPoints = BezierPoints;
using WhipHistory = std::array<WhipParams, kWhipHistorySlots>;

struct WhipState final : ModuleState {
    int32_t whipCount = 0;      // "Whips"
    int32_t trailCalls = 0;     // "Trail Length", in draw calls
    int32_t xMax = 0, xMin = 0, yMax = 0, yMin = 0; // bounce limits, 70 outside the frame
    int32_t angularity = 0;     // strokes per curve, less one
    int32_t density = 0;        // the brush's stamp spacing
    int32_t trailFill = 0;      // draw calls since start while the trail fills
    int32_t cx = 0, cy = 0;     // the centre the copies turn about
    int32_t pointCount = 0;     // 2 x whipCount + 4
    int32_t colour = 0;         // palette index 0..235
    int32_t colourStep = 0;     // +1 or -1
    int32_t historyWrite = 0;   // next history slot to write
    int32_t historyErase = 0;   // next history slot the eraser replays
    WhipPoints points{};
    WhipPoints erasePoints{};   // the eraser's copy, trailCalls calls behind
    WhipPoints velocities{};    // (dx, dy), each +1 or -1
    WhipPoints eraseVelocities{};
    uint32_t restartTime = 0;   // tick after which the module restarts
    // The restart is due but the trail's erasing did not fit in the frame's
    // drawing budget: the next draws go on erasing, then restart.
    bool restartPending = false;
    std::unique_ptr<WhipHistory> history;
    WhipParams params{};
    // The brush levels' turn so far: kept across restarts, so the beads go
    // on turning where they were.
    std::array<float, 3> spinTotals{};
};

// One step of the palette walk, of the frame's colour and of the strokes
// along a curve alike: past 234 it holds at 235 and turns, at 0 or below it
// holds at 0 and turns.
void stepWhipColour(int32_t& colour, int32_t& step);

// The point at j / angularity along the cubic curve through `control`, by
// de Casteljau's construction in single precision, truncated toward zero.
gfx::Point whipCurvePoint(const std::array<gfx::Point, 4>& control, int32_t j, int32_t angularity);

} // namespace lumio
