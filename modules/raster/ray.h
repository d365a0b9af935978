#pragma once
// The Ray module's control slots, named once for its control table, its
// drawing and its tests; its private record and the strip's steps, which the
// tests drive directly.
#include <cstdint>
#include <memory>

#include "framework/module_kit.h"
#include "modules/raster/raster_kit.h"

namespace lumio {

namespace ray_slot {
enum : int {
    kFrequency = 0, kAmplitude = 1, kDensity = 2, kFolding = 3, kShiftRate = 4, kRayType = 5,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kDiffuse = 14, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace ray_slot

inline constexpr int32_t kRayTypes = 4; // ripple waves 0..3
inline constexpr int32_t kRayRingsPerDraw = 3;

struct RayState final : ModuleState {
    uint32_t nextStart = 0; // draw does nothing before this tick
    int32_t durationMs = 0;
    RingBuffers ring; // the line and the folded scratch run

    // The perimeter strip, clockwise from the top left corner, a loop whose
    // end meets its start; values 0..235 after every ripple.
    std::unique_ptr<uint8_t[]> strip;
    int32_t stripLength = 0; // 2 x (surface width + surface height)
    int32_t rayType = 0;
    int32_t amplitude = 0; // A
    int32_t density = 0;   // D
    int32_t diffuse = 0;
    int32_t folding = 0;   // fold period F, 0 = none
    int32_t shiftRate = 0; // S, bytes the strip turns per call
    int32_t xTiling = 1, yTiling = 1, tileType = 0;
    int32_t lastColumn = 0, lastRow = 0; // W, H
    double frequency = 1.0; // Fq
    RingRect ringRect;      // the next ring, surface coordinates

    // The ripple's sine terms for the wave, Fq and A they were made with: one
    // per strip position (waves 0, 2, 3) or per strip value (wave 1).
    std::unique_ptr<int32_t[]> rippleTerms;
    struct RippleKey {
        int32_t rayType = -1, amplitude = 0;
        double frequency = 0.0;
        bool operator==(const RippleKey&) const = default;
    } rippleKey;

    bool ready() const { return strip && rippleTerms && ring.ready(); }
};

// Every buffer for a surface of this size (none for an empty one); false,
// with nothing kept, when memory is short.
bool allocateRayBuffers(RayState& s, int32_t surfaceWidth, int32_t surfaceHeight);

// The strip's first values: a ramp of slope D x 0.05 bouncing between 0 and 235.
void fillRayStrip(RayState& s);
// The turn of one call: S > 0 moves the first S bytes to the end, S < 0 the
// last -S to the front; a turn longer than the strip is taken modulo its length.
void rotateRayStrip(RayState& s);
// The ripple of one call: every value grows by A + 1 and the wave of the ray
// type, modulo 236.
void rippleRayStrip(RayState& s);
// One ring from the strip, scaled to the ring (F = 0) or folded.
void drawRayRing(gfx::Painter* painter, const RingRect& ring, RayState& s);

} // namespace lumio
