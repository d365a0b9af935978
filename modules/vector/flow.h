#pragma once
// The Flow module's control slots and private record, visible so that tests
// name the same slots, watch the ring of tunnels and place the rings; the
// module itself is reached through kFlowOperations.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "framework/tiling.h"
#include "modules/vector/camera.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace flow_slot {
enum : int {
    kSides = 0, kThickness = 1, kXRate = 2, kYRate = 3, kRotateRate = 4, kDepth = 5, kXSpan = 6, kYSpan = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kClipTiles = kClipTilesSlot, kFlux = 14, kTrailLength = 15, kXRotation = 16,
    kYRotation = 17, kZRotation = 18, kSpacing = 19, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace flow_slot

// Everything one tunnel's drawing used, so that the eraser can draw the very
// same tunnel again in black however the controls have moved since.
struct FlowFrame {
    int32_t xTiling = 0, yTiling = 0;
    int32_t thickness = 0;          // pen width
    int32_t tileType = 0;
    int32_t sides = 0;              // corners per ring
    int32_t depth = 0;              // rings; 0 in an empty slot of the ring, which draws nothing
    float phaseX = 0, phaseY = 0;   // the centre waves' phases
    float rateX = 0, rateY = 0;     // their steps per ring and per call, radians
    float turnPhase = 0;            // the ring angle's phase
    float turnRate = 0;             // its step per ring and per call
    float flux = 0;                 // the divisor of the angle's sine wobble
    float spanX = 0, spanY = 0;     // the waves' amplitudes in pixels
    float angleX = 0, angleY = 0, angleZ = 0; // the 3-D form's turn
    int32_t spacing = 0;            // between rings along z in the 3-D form
};

inline constexpr int kFlowTrailMax = 30;
// frames[0] is the tunnel of the coming call, frames[k] the one drawn k calls ago.
inline constexpr int kFlowFrameSlots = kFlowTrailMax + 1;
using FlowFrames = std::array<FlowFrame, kFlowFrameSlots>;
inline constexpr int kFlowMaxSides = 20;
// A projected ring corner beyond this in either direction drops the ring.
inline constexpr int32_t kFlowProjectionLimit = 8192;

// The controls a draw call re-reads while their source moves, as last read
// (their start values otherwise); frames[0] and the spins follow from them.
struct FlowControls {
    int32_t sides = 0, thickness = 0, xRate = 0, yRate = 0, rotateRate = 0, depth = 0, xSpan = 0, ySpan = 0;
    int32_t xTiling = 0, yTiling = 0, flux = 0, xRotation = 0, yRotation = 0, zRotation = 0, spacing = 0;
};

struct FlowState final : ModuleState {
    int32_t colour = 0, colourStep = 0; // where every pass's colour walk starts: ring i gets index i + 1
    int32_t trailCalls = 0;             // "Trail Length"
    int32_t cx = 0, cy = 0;             // the frame centre
    int32_t frameW = 0, frameH = 0;
    uint32_t restartTime = 0;           // tick after which the module restarts
    int32_t solid = 0;                  // the 3-D form: set at start when any spin is not ~0
    int32_t clipTiles = 0;
    Camera3D camera{};
    std::unique_ptr<FlowFrames> frames;
    float size = 0;                     // the rings' radius scale
    float spinX = 0, spinY = 0, spinZ = 0; // the 3-D turn per call, radians
    FlowControls controls{};
};

// One ring's corners on the screen, or none (count 0) where the 3-D form
// drops the ring: a corner the camera rejects, lands on (0, 0) or beyond
// the projection limit.
struct FlowRing {
    std::array<IntPoint, kFlowMaxSides> corners{};
    int32_t count = 0;
};

// Ring `ring` of tunnel `frame`; `turn` is the frame's 3-D turn, made once
// per pass. The 3-D form centres the tunnel's own length on the camera's
// axis, so a tunnel lies where it did however deep the one drawn or erased
// with it in the same pass is.
FlowRing flowRing(const FlowState& s, const FlowFrame& frame, const Rotation3D& turn, int32_t ring);

} // namespace lumio
