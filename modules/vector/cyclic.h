#pragma once
// The Cyclic module's control slots and private record, visible so that tests
// name the same slots and can watch the objects and the trail bookkeeping;
// the module itself is reached through kCyclicOperations.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "modules/vector/shape_brush.h"

namespace lumio {

namespace cyclic_slot {
enum : int {
    kObjects = 0, kSpasticity = 1, kTrailLength = 2, kTypeI = 3, kTypeII = 4, kUseMouse = 5, kReflect = 6,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kClipTiles = kClipTilesSlot, kSymmetry = kSymmetrySlot, kSweep = kSweepSlot,
    kRadiusScale = 16, kType = 20, kDiameter = 21, kRotation = 22, kSides = 23, kDiameter2 = 24, kRotation2 = 25,
    kSides2 = 26, kDiameter3 = 27, kRotation3 = 28, kSides3 = 29, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace cyclic_slot

// One object of the ring: where it is, where it was a call ago, and its
// parameter along the path.
struct CyclicObject {
    int32_t x = 0, y = 0;
    int32_t prevX = 0, prevY = 0;
    float angle = 0.0f;
};

inline constexpr int kCyclicObjectSlots = 101; // room for more than "Objects" allows
inline constexpr int kCyclicHistorySlots = 300;
// trailFrames at or above this never erases.
inline constexpr int32_t kCyclicEndlessTrail = 300;

// The three phases that shape the paths, and the objects. The live set and
// the eraser's set advance by the same rule, the eraser trailFrames calls later.
struct CyclicObjectSet {
    float phaseA = 0.0f, phaseB = 0.0f, phaseC = 0.0f;
    float sinC = 0.0f; // sin phaseC
    std::array<CyclicObject, kCyclicObjectSlots> objects{};
};

// What shapes one draw call, recorded per call so the eraser can replay it.
struct CyclicParams {
    ShapeBrush brush{};
    float dA = 0.0f, dB = 0.0f, dC = 0.0f; // phase increments per call
    int32_t symmetry = 0;
    int32_t reflect = 0; // mask: 1 plain, 2 left-right, 4 top-bottom, 8 both, within each tile
    int32_t sweep = 0;
    int32_t xTiling = 0, yTiling = 0, tileType = 0;
    float radius = 0.0f; // path amplitude in pixels
    // Where the objects headed in mouse mode: the eraser replays the recorded
    // position, so a moving pointer's strokes are erased where they were drawn.
    int32_t mouseX = 0, mouseY = 0;
};

using CyclicHistory = std::array<CyclicParams, kCyclicHistorySlots>;

struct CyclicState final : ModuleState {
    int32_t objectCount = 0;     // "Objects" (N)
    int32_t trailFrames = 0;     // 3 x "Trail Length"
    int32_t trailFill = 0;       // draw calls since start while the trail fills
    int32_t cx = 0, cy = 0;      // the frame centre the paths turn about
    int32_t typeX = 0, typeY = 0; // "Type I", "Type II": the x and y formulas, 1..8
    int32_t colour = 0;          // palette index 0..235
    int32_t colourStep = 0;      // +1 or -1
    int32_t historyWrite = 0;    // next history slot to write
    int32_t historyErase = 0;    // next history slot the eraser replays
    std::unique_ptr<CyclicObjectSet> liveSet;
    std::unique_ptr<CyclicObjectSet> eraserSet;
    std::unique_ptr<CyclicHistory> history;
    CyclicParams params{};
    uint32_t restartTime = 0;    // tick after which the module restarts
    // The restart is due but the trail's erasing did not fit in the frame's
    // drawing budget: the next draws go on erasing, then restart.
    bool restartPending = false;
    float pulsePhase = 0.0f;     // the automatic diameter's phase
    float pulseRate = 0.0f;      //   and its advance per call
    float spasticityDivisor = 0.0f;
    int32_t autoDiameter = 0;    // "Diameter" was 0 at start: the sizes pulse
    int32_t useMouse = 0;
    int32_t clipTiles = 0;
};

// "Spasticity" as the divisor of the phase increments: 51 - s above 0,
// else 15 |s| + 1 (so 0 and 50 are both the fastest).
float cyclicSpasticityDivisor(int32_t spasticity);

} // namespace lumio
