#pragma once
// The Vortex module's control slots and private record, visible so that tests
// name the same slots and can watch the ring; the module itself is reached
// through kVortexOperations.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/module.h"
#include "framework/module_kit.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace vortex_slot {
enum : int {
    kVertices = 0, kSpasticity = 1, kAmplitude = 2, kReverses = 3, kType = 4, kCollapseRate = 5, kRadiusFlux = 6,
    kFluxAmplitude = 7, kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot,
    kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kClipTiles = kClipTilesSlot, kSides = 14, kChecker = 15,
    kXCenter = 17, kYCenter = 18, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace vortex_slot

// "Vertices" at most: the ring is allocated once at this size.
inline constexpr int32_t kVortexMostVertices = 500;
// "Reverses" at this value never reverses the colour direction.
inline constexpr int32_t kVortexNeverReverses = 100;

struct VortexVertex {
    int32_t x = 0, y = 0;         // on the ring now
    int32_t prevX = 0, prevY = 0; // on the ring before the last advance
    int32_t colourIndex = 0;      // the vertex's place in the colour pattern, 0..235
    float angle = 0.0f;           // radians; sin gives x, cos gives y
};
using VortexRing = std::array<VortexVertex, kVortexMostVertices>;

struct VortexState final : ModuleState {
    int32_t vertexCount = 0;      // "Vertices"
    int32_t colourType = 0;       // "Type": the colour pattern along the ring
    int32_t xTiling = 0, yTiling = 0, tileType = 0;
    int32_t sides = 0;            // straight sides of the ring; 1 leaves it round
    int32_t cx = 0, cy = 0;       // the centre in pixels
    int32_t callCount = 0;        // passes since start, from 1
    int32_t reverses = 0;         // passes between colour reversals ("Reverses")
    int32_t reverseCount = 0;     // passes since the last reversal
    uint32_t restartTime = 0;     // tick after which a collapsed ring starts again
    uint32_t waitMs = 0;          // "Duration" in milliseconds
    bool alive = false;           // some vertex still had a radius of 0 or more
    bool clipTiles = false;
    bool checker = false;         // every other band only, alternating each pass
    bool reversed = false;        // the stripes run the other way through the palette
    std::unique_ptr<VortexRing> ring; // the first vertexCount are in use
    float turnDivisor = 0.0f;     // the radius over this gives the turn's phase
    float turnAmplitude = 0.0f;   // the largest turn per pass, radians
    float xCenter = 0.0f, yCenter = 0.0f; // percent of the frame
    float radius = 0.0f;          // the ring's base radius
    float collapse = 0.0f;        // pixels the radius shrinks per pass
    float fluxFrequency = 0.0f;   // the ripple's phase step per vertex
    float fluxAmplitude = 0.0f;   // the ripple's height in pixels
};

// The colour pattern of "Type" 1..5 for odd vertices (every other type, and
// every even vertex, counts up the ring), modulo 236.
int32_t vortexColourIndex(int32_t colourType, int32_t vertex, int32_t vertexCount);

// A ring of `sides` straight sides: the vertices are split into runs of
// count / sides, and each run's vertices are put on the line from its first
// vertex to the first of the next run (the last run ends at the last vertex),
// in integer arithmetic. Nothing changes for one side or fewer.
void straightenVortexSides(std::span<VortexVertex> ring, int32_t sides);

} // namespace lumio
