#pragma once
// The Polygon module's control slots and private record, visible so that tests
// name the same slots and can watch and place the corners; the module itself
// is reached through kPolygonOperations.
#include <array>
#include <cstdint>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "framework/tiling.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace polygon_slot {
enum : int {
    kVertices = 0, kSpeed = 2, kOutline = 3, kDuration = kDurationSlot, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot,
    kSweep = kSweepSlot, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace polygon_slot

// Room for the most corners "Vertices" allows, and one more.
inline constexpr int kPolygonCornerSlots = 21;
// A "Speed" above this acts as this from each start until a moving source
// replaces it; a moving "Speed" is not held to it.
inline constexpr int32_t kPolygonStartSpeedLimit = 100;

using PolygonCorners = std::array<IntPoint, kPolygonCornerSlots>;

struct PolygonState final : ModuleState {
    int32_t cx = 0, cy = 0;         // centre of the rotated copies: the frame centre
    int32_t tileW = 0, tileH = 0;   // the tile size, recomputed every call
    int32_t colourStep = 0;         // +1 or -1
    int32_t vertexCount = 0;        // "Vertices"
    int32_t speed = 0;              // pixels each corner moves per call
    int32_t symmetry = 0, sweep = 0;
    int32_t colour = 0;             // the fill's palette index, 0..235
    int32_t xTiling = 0, yTiling = 0, tileType = 0;
    PolygonCorners corners{};       // the first vertexCount are in use
    PolygonCorners velocities{};    // (dx, dy), each +1 or -1
    uint32_t restartTime = 0;       // tick after which new corners are scattered
    bool outline = false;           // "Outline"; always on for two corners
};

} // namespace lumio
