#pragma once
// The Squiggle module's control slots and private record, visible so that
// tests name the same slots, watch the trail bookkeeping and project the
// curve themselves; the module itself is reached through kSquiggleOperations.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "framework/tiling.h"
#include "gfx/geometry.h"
#include "modules/vector/camera.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace squiggle_slot {
enum : int {
    kPoints = 0, kLatheX = 1, kLatheY = 2, kLatheZ = 3, kRadius = 4, kRotateX = 5, kRotateY = 6, kRotateZ = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kWidth = 17, kTrailLength = 18,
    kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace squiggle_slot

// What shapes one draw call's drawing. The curve itself only changes at a
// start, so the history ring keeps just this per call for the eraser.
struct SquiggleParams {
    int32_t symmetry = 0, sweep = 0; // copies about the frame centre, over "Sweep" degrees
    int32_t xTiling = 0, yTiling = 0, tileType = 0;
    float angleX = 0, angleY = 0, angleZ = 0; // the curve's turn, radians
};

inline constexpr int kSquiggleHistorySlots = 300;
// trailFrames at or above this never erases ("Trail Length" 100).
inline constexpr int32_t kSquiggleEndlessTrail = 300;
using SquiggleHistory = std::array<SquiggleParams, kSquiggleHistorySlots>;

// The curve and the point buffers of a drawing pass, allocated together at
// every start: the projection, a symmetry copy of it and a tile's polyline.
// Without memory for all of them the count is 0 and nothing is drawn.
struct SquiggleCurve {
    int32_t count = 0;
    std::unique_ptr<Point3D[]> points;
    std::unique_ptr<IntPoint[]> screen, copy;
    std::unique_ptr<gfx::Point[]> polyline;
};

// The controls a draw call re-reads while their source moves, as last read
// (their start values otherwise); the spins and params follow from them.
struct SquiggleControls {
    int32_t rotateX = 0, rotateY = 0, rotateZ = 0;
    int32_t xTiling = 0, yTiling = 0, symmetry = 0, sweep = 0;
};

struct SquiggleState final : ModuleState {
    int32_t trailFrames = 0;   // 3 x "Trail Length"
    int32_t pointCount = 0;    // "Points"
    int32_t penWidth = 0;      // "Width"
    int32_t trailFill = 0;     // draw calls since start while the trail fills
    int32_t cx = 0, cy = 0;    // the frame centre: the copies turn about it
    int32_t colour = 0;        // palette index 0..235
    int32_t colourStep = 0;    // +1 or -1
    int32_t historyWrite = 0;  // next history slot to write
    int32_t historyErase = 0;  // next history slot the eraser draws again
    SquiggleCurve curve;
    uint32_t restartTime = 0;  // tick after which the module restarts
    std::unique_ptr<SquiggleHistory> history;
    SquiggleParams params{};
    Camera3D camera{};
    SquiggleControls controls{};
    float spinX = 0, spinY = 0, spinZ = 0; // radians per draw call
    bool restartPending = false;           // "Duration" is over; the trail's erasing goes on first
    int64_t curveWork = 0;                 // the painter's work for the largest pass since start
};

// The curve of a start: point j = (trunc(sin phaseX x radius), ... y, ... z)
// with the three phases starting where the random draws put them and
// advancing by "Lathe" / pointCount per point, in single precision. Makes
// three random draws. Answers false, and leaves the curve empty, without memory.
bool buildSquiggleCurve(SquiggleCurve& curve, int32_t pointCount, std::array<int32_t, 3> lathes, double radius);

// The curve turned by the params' angles and projected through the camera
// into curve.screen (a rejected point lands on (0, 0)).
std::span<const IntPoint> projectSquiggle(SquiggleCurve& curve, const Camera3D& camera, const SquiggleParams& params);

} // namespace lumio
