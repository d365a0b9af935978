#pragma once
// The Stain module's control slots, named once for its control table, its
// drawing and its tests; its private record and the pixel functions, which
// the tests drive directly.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/module_kit.h"
#include "modules/raster/raster_kit.h"

namespace lumio {

namespace stain_slot {
enum : int {
    kNodes = 0, kFolding = 1, kType = 2, kParametric = 3, kTurbulence = 6, kTurbulenceType = 7,
    kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot, kYTiling = kYTilingSlot,
    kTileType = kTileTypeSlot, kDiffuse = 14, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace stain_slot

inline constexpr int32_t kStainFunctions = 10;   // pixel functions 0..9; "Type" 10 draws one
inline constexpr int32_t kStainMaxNodes = 4;
inline constexpr int32_t kStainNodeSlots = 5;    // squared distances kept per column and per row
inline constexpr int32_t kStainRingsPerDraw = 4;
inline constexpr int32_t kStainCoordinateSpan = 2048; // the warps' spans at most

struct StainNode {
    int32_t x = 0, y = 0; // column and row
    int32_t value = 0;    // palette index
};

struct StainState final : ModuleState {
    int32_t lastColumn = 0, lastRow = 0; // W, H
    int32_t folding = 0;                 // fold period F, 0 = none
    int32_t ringRadius = 0;              // rings drawn since start: the next lies this far out of the middle
    std::array<StainNode, kStainNodeSlots> nodes{};
    int32_t stainType = 0;               // pixel function 0..9
    int32_t nodeCount = 2;               // N, 2..4
    int32_t xTiling = 1, yTiling = 1, tileType = 0;
    int32_t diffuse = 0;
    int32_t diagonal = 0;                // D = sqrt(W^2 + H^2), truncated
    float columnFactor = 0.0f, rowFactor = 0.0f; // fx, fy of function 3
    uint32_t nextStart = 0;              // draw does nothing before this tick
    int32_t durationMs = 0;
    WarpSwitches warps;
    WarpParams warp; // its tables are SineTable

    // Entry (x, k) = (x - node k's x)^2 at [x * kStainNodeSlots + k], for the
    // columns 0..W (and two spare); rows likewise.
    std::unique_ptr<int32_t[]> columnDistances, rowDistances;
    RingBuffers ring; // the line and the folded scratch run

    bool ready() const { return columnDistances && rowDistances && ring.ready(); }
};

// Every buffer for a surface of this size (none for an empty one); false,
// with nothing kept, when memory is short.
bool allocateStainBuffers(StainState& s, int32_t surfaceWidth, int32_t surfaceHeight);

// The squared distances of every column and row to the nodes in use.
void buildStainDistances(StainState& s);

// Pixel function `type` (0..9) along a run: out[i * stride] is the value at
// (x0 + i, y0), or at (x0, y0 + i) when `down`; each 0..235.
void stainRun(const StainState& s, int32_t type, int32_t x0, int32_t y0, bool down, int32_t count, uint8_t* out,
              int32_t stride);
// One pixel of the same.
int32_t stainPixel(const StainState& s, int32_t type, int32_t x, int32_t y);

// A function's value taken into the palette: the remainder by 236, counted
// upward from 0 for the negative values that wrapped sums give.
constexpr int32_t paletteRemainder(int32_t v) {
    const int32_t r = v % 236;
    return r < 0 ? r + 236 : r;
}

} // namespace lumio
