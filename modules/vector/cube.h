#pragma once
// The Cube module's control slots and private record, visible so that tests
// name the same slots, watch the trail bookkeeping and place the boxes; the
// module itself is reached through kCubeOperations.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "gfx/geometry.h"
#include "modules/vector/camera.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace cube_slot {
enum : int {
    kXCubes = 0, kYCubes = 1, kZCubes = 2, kCubeXRotate = 3, kCubeYRotate = 4, kCubeZRotate = 5, kCubeSize = 6,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot, kWidth = 17, kTrailLength = 18,
    kBlockXRotate = 20, kBlockYRotate = 21, kBlockZRotate = 22, kBlockSize = 23, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace cube_slot

// What shapes one draw call's drawing; the history ring keeps one per call
// so the eraser can draw the same block again in black.
struct CubeParams {
    int32_t symmetry = 0, sweep = 0;                 // copies about the view axis, over "Sweep" degrees
    int32_t xTiling = 0, yTiling = 0, tileType = 0;
    int32_t xCubes = 0, yCubes = 0, zCubes = 0;      // the grid
    float cubeAngleX = 0, cubeAngleY = 0, cubeAngleZ = 0;    // every box about its own centre, radians
    float blockAngleX = 0, blockAngleY = 0, blockAngleZ = 0; // the whole grid about its centre
    float cubeSize = 0, blockSize = 0;               // relative to half the frame width
};

// The controls a draw call re-reads while their source moves, as last read
// (their start values otherwise); the spins and sizes follow from them.
struct CubeControls {
    int32_t xCubes = 0, yCubes = 0, zCubes = 0;
    int32_t cubeXRotate = 0, cubeYRotate = 0, cubeZRotate = 0, cubeSize = 0;
    int32_t xTiling = 0, yTiling = 0, symmetry = 0, sweep = 0;
    int32_t blockXRotate = 0, blockYRotate = 0, blockZRotate = 0, blockSize = 0;
};

inline constexpr int kCubeHistorySlots = 300;
// trailFrames at or above this never erases.
inline constexpr int32_t kCubeEndlessTrail = 300;
using CubeHistory = std::array<CubeParams, kCubeHistorySlots>;

struct CubeState final : ModuleState {
    int32_t trailFrames = 0;   // "Trail Length" in draw calls
    int32_t penWidth = 0;      // "Width"
    int32_t trailFill = 0;     // draw calls since start while the trail fills
    int32_t halfW = 0;         // half the frame width: the unit of both sizes
    int32_t colour = 0;        // palette index 0..235
    int32_t colourStep = 0;    // +1 or -1
    int32_t historyWrite = 0;  // next history slot to write
    int32_t historyErase = 0;  // next history slot the eraser draws again
    uint32_t restartTime = 0;  // tick after which the module restarts
    std::unique_ptr<CubeHistory> history;
    CubeParams params{};
    CubeControls controls{};
    Camera3D camera{};
    std::array<float, 3> cubeSpin{};  // x, y, z radians per draw call of every box
    std::array<float, 3> blockSpin{}; // the same for the whole block
};

// One pass's geometry: the eight corners of a box turned about its own
// centre (c0 (-hx, -hy, -hz), c1 (hx, -hy, -hz), c2 (hx, hy, -hz), c3 (-hx,
// hy, -hz), c4 (-hx, hy, hz), c5 (hx, hy, hz), c6 (hx, -hy, hz), c7 (-hx,
// -hy, hz)), the grid spacing and the block's turn.
struct CubeGeometry {
    std::array<Point3D, 8> corners{};
    int32_t xCubes = 1, yCubes = 1, zCubes = 1;
    float spacingX = 0, spacingY = 0, spacingZ = 0;
    Rotation3D blockTurn{};
    float copyStep = 0; // between the copies about the view axis

    // The centre of cell (i, j, k); z has no half-spacing term, unlike x and y.
    Point3D cellCentre(int32_t i, int32_t j, int32_t k) const;
};
CubeGeometry cubeGeometry(const CubeParams& params, int32_t halfW);

// The screen points of box (i, j, k) in copy `copy`: each corner moved to its
// cell, turned with the block, turned by copy x copyStep about the view axis
// and projected (a rejected corner lands on (0, 0)).
std::array<gfx::Point, 8> cubeBoxPoints(const CubeGeometry& geometry, const Camera3D& camera, int32_t i, int32_t j,
                                        int32_t k, int32_t copy);

} // namespace lumio
