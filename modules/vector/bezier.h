#pragma once
// The Bezier module's control slots and private record, visible so that tests
// name the same slots and can watch the trail bookkeeping; the module itself
// is reached through kBezierOperations.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "gfx/geometry.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace bezier_slot {
enum : int {
    kBeziers = 0, kTrailLength = 2, kWidth = 3, kSpeed = 4, kXCenter = 5, kYCenter = 6,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kClipTiles = kClipTilesSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot,
    kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace bezier_slot

// What shapes one draw call's drawing. The history ring keeps one per call so
// the eraser can replay the same motion and strokes later.
struct BezierFrameParams {
    int32_t symmetry = 0;  // rotated copies ("Symmetry")
    int32_t sweep = 0;     // total angle of the copies in degrees ("Sweep")
    int32_t xTiling = 0;   // tile columns
    int32_t yTiling = 0;   // tile rows
    int32_t width = 0;     // pen width in pixels
    int32_t speed = 0;     // pixels moved per draw call
    int32_t tileType = 0;  // tile selection and mirroring, 0..5
    int32_t xCenter = 0;   // symmetry centre, percent of the frame width
    int32_t yCenter = 0;   // symmetry centre, percent of the frame height
};

inline constexpr int kBezierPointSlots = 210;
inline constexpr int kBezierHistorySlots = 300;
// trailFrames at or above this never erases.
inline constexpr int32_t kBezierEndlessTrail = 300;

using BezierPoints = std::array<gfx::Point, kBezierPointSlots>;
using BezierHistory = std::array<BezierFrameParams, kBezierHistorySlots>;

struct BezierState final : ModuleState {
    int32_t curveControl = 0;        // "Beziers" at start (N)
    int32_t trailFrames = 0;         // 3 x "Trail Length"
    int32_t xMax = 0, xMin = 0, yMax = 0, yMin = 0; // bounce limits, fixed at start
    int32_t trailFill = 0;           // draw calls since start while the trail fills
    int32_t pointCount = 0;          // 2N + 4
    int32_t colour = 0;              // palette index 0..235
    int32_t colourStep = 0;          // +1 or -1
    int32_t historyWrite = 0;        // next history slot to write
    int32_t historyErase = 0;        // next history slot the eraser replays
    int32_t clipTiles = 0;
    BezierPoints points{};
    BezierPoints erasePoints{};      // the eraser's copy, trailFrames calls behind
    BezierPoints velocities{};       // (dx, dy), each +1 or -1
    BezierPoints eraseVelocities{};
    uint32_t restartTime = 0;        // tick after which the figure restarts
    // The restart is due but the trail's erasing did not fit in the frame's
    // drawing budget: the next draws go on erasing, then restart.
    bool restartPending = false;
    std::unique_ptr<BezierHistory> history;
    BezierFrameParams params{};
};

// Scatters the points over the frame, 5 pixels in from its edges, each with
// a random direction on both axes (four random draws per point, in the
// order x, y, dx, dy). Whip starts its points alike.
void scatterBezierPoints(std::span<gfx::Point> points, std::span<gfx::Point> velocities, int32_t width,
                         int32_t height);

// One step of a point set: each coordinate moves by its velocity x speed,
// unless that would reach the upper limit or pass below the lower one, in
// which case it stays and its velocity turns.
void moveBezierPoints(std::span<gfx::Point> points, std::span<gfx::Point> velocities, int32_t speed,
                      int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);

} // namespace lumio
