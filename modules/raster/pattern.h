#pragma once
// The Pattern module's control slots, named once for its control table, its
// drawing and its tests; its private record and the pixel functions, which
// the tests drive directly.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/module_kit.h"
#include "modules/raster/raster_kit.h"
#include "palette/wave.h"

namespace lumio {

namespace pattern_slot {
enum : int {
    kWaves = 0, kTurbulence = 1, kType = 2, kParametric = 3, kTurbulenceType = 4, kPatternDensity = 5,
    kWaveType = 6, kFolding = 7, kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot,
    kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kDiffuse = 14, kBanding = 15, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace pattern_slot

inline constexpr int32_t kPatternFunctions = 21; // pixel functions 0..20; "Type" 21 draws one
inline constexpr int32_t kPatternDivisors = 31;  // wavelength divisors per table
inline constexpr int32_t kPatternMaxWaves = 30;  // "Waves" at most
inline constexpr int32_t kPatternRingsPerDraw = 3;

struct PatternState final : ModuleState {
    uint32_t nextStart = 0; // draw does nothing before this tick
    int32_t durationMs = 0;
    RingBuffers ring; // the line and the folded scratch run

    int32_t waves = 0;      // N: waves summed per table entry
    int32_t banding = 0;    // B
    int32_t diffuse = 0;
    int32_t xorDivisor = 1; // Q
    int32_t patternType = 0;
    int32_t patternDensity = 0;
    int32_t waveType = 0;
    int32_t folding = 0; // fold period F, 0 = none
    int32_t xTiling = 1, yTiling = 1, tileType = 0;
    int32_t lastColumn = 0, lastRow = 0; // W, H
    std::array<float, kPatternDivisors> rowDivisors{}, columnDivisors{};
    float columnFactor = 0.0f, rowFactor = 0.0f; // fx, fy
    int32_t shift = 6; // s: 6 or 7
    WarpSwitches warps;
    RingRect ringRect; // the next ring, surface coordinates

    // T, and the column and row tables C and R. C is filled up to
    // max(W, H), so function 19, which reads it at a row, stays in it on a
    // surface taller than wide.
    std::unique_ptr<std::array<int32_t, kWaveTableSize>> waveTable;
    std::unique_ptr<int32_t[]> columnTable, rowTable;
    int32_t columnEntries = 0, rowEntries = 0;
    WarpParams warp; // its tables are C and R

    // The wave sums' terms T[ftol(x / cd[k]) % 2048] for every column x and
    // T[ftol(y / rd[k]) % 2048] for every row y, `waveTerms` per coordinate
    // (N for functions 6..8, 2 for 16 and 20, else none): built with the tables.
    std::unique_ptr<int32_t[]> columnWaveTerms, rowWaveTerms;
    int32_t waveTerms = 0;

    bool ready() const { return waveTable && columnTable && rowTable && ring.ready(); }
};

// Every buffer for a surface of this size (none for an empty one); false,
// with nothing kept, when memory is short.
bool allocatePatternBuffers(PatternState& s, int32_t surfaceWidth, int32_t surfaceHeight);

// The row and column tables (for rows 0..H and columns 0..max(W, H)) and the
// wave sums' terms from T, the divisors, N and the pixel function: each table
// entry is the mean of N wave samples, signed for functions 3..8, absolute
// for the others.
void buildPatternTables(PatternState& s, int32_t columnOffset, int32_t rowOffset);
// The wave sums' terms alone, for tables set some other way (buildPatternTables
// ends with it).
void buildWaveTerms(PatternState& s);

// Pixel function `type` (0..20) along a run: out[i * stride] is the value at
// (x0 + i, y0), or at (x0, y0 + i) when `down`; each 0..235.
void patternRun(const PatternState& s, int32_t type, int32_t x0, int32_t y0, bool down, int32_t count, uint8_t* out,
                int32_t stride);
// One pixel of the same.
int32_t patternPixel(const PatternState& s, int32_t type, int32_t x, int32_t y);

} // namespace lumio
