#pragma once
// The Wave module's control slots, named once for its control table, its
// drawing and its tests; the texture tables the Wave modules of a display
// share, its private record and its pixel values, which the tests drive directly.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/module_kit.h"
#include "modules/raster/raster_kit.h"

namespace lumio {

namespace wave_slot {
enum : int {
    kTypeI = 0, kTypeII = 1, kTextureType = 2, kXDensity = 3, kYDensity = 4, kTurbulence = 5, kTurbulenceType = 6,
    kParametric = 7, kDuration = kDurationSlot, kStrength = kStrengthSlot, kXTiling = kXTilingSlot,
    kYTiling = kYTilingSlot, kTileType = kTileTypeSlot, kSymmetry = kSymmetrySlot, kDiffuse = 15, kBanding = 16,
    kPolarPixel = 17, kXPelSize = 18, kYPelSize = 19, kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace wave_slot

inline constexpr int32_t kWaveFunctions = 14;   // texture functions 0..13
inline constexpr int32_t kWaveTablePairs = 14;  // lattice and vector builds 0..13
inline constexpr int32_t kWaveLatticeSize = 2048;
inline constexpr int32_t kWaveVectorSlots = 50;
inline constexpr int32_t kWaveMostVectors = 5;  // the cosine texture sums 2..5 vectors
inline constexpr int32_t kWaveRingsPerDraw = 2;
inline constexpr float kLatticeScale = 4.6566145e-10f; // about 2^-31
inline constexpr float kGoldenFraction = 0.6180339f;  // phi, for the lattice hashes
// The lattice hash multipliers of the three axes.
inline constexpr int32_t kColumnHash = 173, kRowHash = 263, kDepthHash = 337;

// The lattice values and the frequency vectors. Every Wave start rebuilds
// them, so the Wave modules of one display share the last ones built. Each
// display thread has its own: displays on different threads never race.
struct WaveTables {
    std::array<float, kWaveLatticeSize> lattice{}; // each value x kLatticeScale
    std::array<std::array<float, 3>, kWaveVectorSlots> vectors{}; // kx, ky, kz
    int32_t vectorCount = 2; // how many vectors the cosine texture uses, 2..5
    uint32_t generation = 0; // counts the builds, so a module sees another's
};
WaveTables& waveTables();

// Lattice and vectors of table pair 0..13 (the lattice first: pairs 3 and
// 5..13 draw from the process generator in that order); counts a build.
void buildWaveTables(WaveTables& tables, int32_t pair);

// The lattice noise along one axis at a coordinate: the hashes of the three
// lattice points the spline reads and their weights.
struct LatticeAxis {
    std::array<int32_t, 3> hashes{};
    std::array<float, 3> weights{};
};
// Coordinate v (already divided by the scale) with the axis's multiplier.
LatticeAxis latticeAxis(float v, int32_t hashMultiplier);

struct WaveState final : ModuleState {
    uint32_t nextStart = 0; // draw does nothing before this tick
    int32_t durationMs = 0;
    RingBuffers ring; // the line and the folded scratch run

    int32_t bandDivisor = 1; // B
    int32_t diffuse = 0;
    int32_t xorDivisor = 1; // Q
    int32_t typeOne = 0, typeTwo = 0; // the functions of odd and even cells
    int32_t textureType = 0;          // 0 cosine, 1 lattice noise
    int32_t folding = 0;              // fold period, 0 = none
    int32_t noiseScaleX = 8, noiseScaleY = 8;
    int32_t cosineScaleX = 1, cosineScaleY = 1;
    int32_t xTiling = 1, yTiling = 1, tileType = 0;
    int32_t pelWidth = 1, pelHeight = 1; // chequerboard cell
    int32_t lastColumn = 0, lastRow = 0; // W, H
    bool polarPixel = false;
    WarpSwitches warps;
    float columnFactor = 0.0f, rowFactor = 0.0f; // fx, fy
    RingRect ringRect; // the next ring, surface coordinates
    WarpParams warp;    // of the texture functions
    WarpParams pelWarp; // of the chequerboard choice

    // The shared tables as they were when the pieces below were made: a Wave
    // module draws with the last ones any Wave start built.
    std::unique_ptr<WaveTables> tables;
    // The texture's per-coordinate pieces for every column 0..4W + 236 and
    // every row 0..4H + 236 (functions read the texture at 4x and at x + 235),
    // from the scales and the shared tables (prepareWaveTextures): the
    // lattice axes, and cos(v kx) for each of the shared vectors (kWaveMostVectors
    // to a coordinate). A coordinate outside is computed where it is read.
    std::unique_ptr<LatticeAxis[]> columnLattice, rowLattice;
    std::unique_ptr<float[]> columnCosines, rowCosines;
    int32_t columnEntries = 0, rowEntries = 0;
    LatticeAxis depthLattice;                          // the third axis, at 0
    std::array<float, kWaveMostVectors> depthCosines{}; // cos(0 kz)

    bool ready() const { return tables && columnLattice && rowLattice && columnCosines && rowCosines && ring.ready(); }
};

// Every buffer for a surface of this size (none for an empty one); false,
// with nothing kept, when memory is short.
bool allocateWaveBuffers(WaveState& s, int32_t surfaceWidth, int32_t surfaceHeight);

// A copy of the shared tables and the texture's per-coordinate pieces from
// them and the scales.
void prepareWaveTextures(WaveState& s);

// The basic texture value 0..235 at (x, y).
int32_t waveTexture(const WaveState& s, int32_t x, int32_t y);
// Texture function `type` (0..13) at (x, y), 0..235.
int32_t waveFunction(const WaveState& s, int32_t type, int32_t x, int32_t y);
// The Wave's value at (x, y): functionOne on odd cells, functionTwo on even.
int32_t wavePixel(const WaveState& s, int32_t x, int32_t y);
// The same along a run: out[i * stride] is the value at (x0 + i, y0), or at
// (x0, y0 + i) when `down`.
void waveRun(const WaveState& s, int32_t x0, int32_t y0, bool down, int32_t count, uint8_t* out, int32_t stride);

} // namespace lumio
