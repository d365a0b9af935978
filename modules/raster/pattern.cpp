// Pattern: an interference pattern of palette indices painted as one-pixel rings
// from the tile edge inward, from column and row wave tables.
#include "modules/raster/pattern.h"

#include "modules/kinds.h"

namespace lumio {
using namespace pattern_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot              reg  name                min   max   lo    hi  value  source     sense  mod
    {kWaves,             0, "Waves",              2,   30,    2,   30,     2, kSourceSet,    10,   0},  // N, waves summed per table entry
    {kTurbulence,        1, "Turbulence",         0,  100,    0,  100,     0, kSourceSet,    10,   0},  // strength of the turbulence warp; 0 = off, 100 = random
    {kType,              2, "Type",               0,   21,    0,   21,    21, kSourceSet,    10,   0},  // pixel function 0..20; 21 = random function and random wave count
    {kParametric,        8, "Parametric",         0,    1,    0,    1,     0, kSourceSet,    10,   0},  // polar warp on/off
    {kTurbulenceType,    4, "Turbulence Type",    0,    5,    0,    5,     1, kSourceSet,    10,   0},  // turbulence warp 0..4; 5 = random
    {kPatternDensity,    5, "Pattern Density",    0,  100,    0,  100,    50, kSourceSet,    10,   0},  // shortens the wavelengths
    {kWaveType,          6, "Wave Type",          0,    6,    0,    6,     0, kSourceSet,    10,   0},  // wave shape 1..6; 0 = random
    {kFolding,           7, "Folding",            0,   20,    0,   20,     0, kSourceSet,    10,   1},  // F = 2 x value; 0 = off
    durationRow().withRegistrySlot(3).withLimits(0, 1000),  // seconds between the end of a pattern and the next
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    {kDiffuse,          14, "Diffuse",            0,   64,    0,   64,     0, kSourceSet,    10,   1},  // noise added to every value
    {kBanding,          15, "Banding",            0, 1000,    0, 1000,     0, kSourceSet,    10,   0},  // B = 20 x value + 2048; 0 = random
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kPatternOperations = stagingOperations<kControls>;

} // namespace lumio
