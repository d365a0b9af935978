#pragma once
// The Star module's control slots and private record, visible so that tests
// name the same slots and can watch the field; the module itself is reached
// through kStarOperations. The tiled stroke and the brush controls are shared
// with Wander, which draws its steps exactly as Star draws its streaks.
#include <array>
#include <cstdint>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "framework/tiling.h"
#include "modules/vector/camera.h"
#include "modules/vector/shape_brush.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace star_slot {
enum : int {
    kStars = 0, kSpeed = 2, kXRevolve = 3, kYRevolve = 4, kZRevolve = 5, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot,
    kType = 20, kDiameter = 21, kRotation = 22, kSides = 23, kDiameter2 = 24, kRotation2 = 25, kSides2 = 26,
    kDiameter3 = 27, kRotation3 = 28, kSides3 = 29, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace star_slot

inline constexpr int kStarPointSlots = 101;
// "Stars" 0: the tunnel, this many points born on a ring.
inline constexpr int32_t kStarTunnelPoints = 20;

struct StarPoint {
    Point3D position;      // camera space
    int32_t sx = 0, sy = 0; // where it was last projected; (0, 0) when the camera rejected it
};

// Where the strokes of a call go: the tile grid and its arrangement.
struct StrokeTiling {
    int32_t xTiling = 1, yTiling = 1, tileType = 0;
};

struct StarState final : ModuleState {
    std::array<StarPoint, kStarPointSlots> points{}; // the first starCount are flown
    double revolveX = 0, revolveY = 0, revolveZ = 0; // radians per call about x, y and z
    int32_t starCount = 0;                  // "Stars", or the tunnel's points
    std::array<int32_t, 3> diameters{};     // the three "Diameter" values
    int32_t speed = 0;                      // z units per call towards the camera
    int32_t colour = 0;                     // palette index 0..235
    StrokeTiling tiling{};
    int32_t frameW = 0, halfW = 0, frameH = 0, halfH = 0;
    int32_t symmetry = 0;                   // rotated copies over a full turn
    std::array<int32_t, 3> sides{};         // the three "Sides" values
    std::array<float, 3> spins{};           // the three "Rotation" values in radians per stamp
    float copyStep = 0;                     // between the copies
    bool tunnel = false;
    ShapeBrush brush{};
    Camera3D camera{};
    // The integer controls re-read while their source moves, as last read.
    int32_t xRevolve = 0, yRevolve = 0, zRevolve = 0;
};

// A point placed anew (at start and whenever it has passed the camera): in
// the tunnel on a ring of radius 90 at depth 200..350, otherwise anywhere in
// a box four frames wide, high and deep in front of the camera.
void placeStarPoint(const StarState& s, Point3D& point);

// One streak or step drawn in every tile the tile type admits: a copy of the
// brush with its sizes divided by (xTiling + yTiling) / 2, both points scaled
// into a tile and placed (mirrored where the tile type says), no clipping,
// and in each tile a stroke that walks from `from` towards `to`. A stop of
// the display or a spent work budget (keepDrawing) ends it between two tiles.
void drawTiledStroke(const ModuleContext& ctx, const ShapeBrush& brush, const StrokeTiling& tiling, IntPoint from,
                     IntPoint to);

// The stroke drawn `copies` times, copy j with both points turned by
// j x step about `centre` (rotatePointInt), each copy tiled as above.
void drawStrokeCopies(const ModuleContext& ctx, const ShapeBrush& brush, const StrokeTiling& tiling, IntPoint centre,
                      int32_t copies, float step, IntPoint from, IntPoint to);

// A "Rotation" value as a brush spin: radians per stamp.
float brushSpinOf(int32_t rotation);

// The brush controls of the three levels at their slots in both kinds:
// "Diameter" (and its (2), (3) forms) into `diameters` and the brush's size,
// "Rotation" into the brush's spin, each level in turn and only while its
// source moves.
void readLiveBrushControls(ModuleContext& ctx, ShapeBrush& brush, std::array<int32_t, 3>& diameters);

} // namespace lumio
