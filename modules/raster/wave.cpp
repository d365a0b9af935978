// Wave: a cosine or lattice-noise texture of palette indices, two texture
// functions in a chequerboard of cells, painted as rings inward.
#include "modules/raster/wave.h"

#include "modules/kinds.h"

namespace lumio {
using namespace wave_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot              reg  name                min   max   lo    hi  value  source        sense  mod
    {kTypeI,             0, "Type I",             0,   13,    0,   13,     9, kSourceRandom,    10,   0},  // texture function on odd cells
    {kTypeII,            1, "Type II",            0,   13,    0,   13,     7, kSourceRandom,    10,   0},  // texture function on even cells
    {kTextureType,       2, "Texture Type",       0,    1,    0,    1,     0, kSourceSet,       10,   0},  // 0 cosine texture, 1 lattice noise
    {kXDensity,          3, "X Density",          0,  100,    0,  100,    50, kSourceSet,       10,   0},  // horizontal texture scale
    {kYDensity,          4, "Y Density",          0,  100,    0,  100,    50, kSourceSet,       10,   0},  // vertical texture scale
    {kTurbulence,        5, "Turbulence",         0,  100,    0,  100,     0, kSourceSet,       10,   0},  // as in Pattern
    {kTurbulenceType,    6, "Turbulence Type",    0,    5,    0,    5,     1, kSourceSet,       10,   0},  // as in Pattern
    {kParametric,        8, "Parametric",         0,    1,    0,    1,     0, kSourceSet,       10,   0},  // parametric warp of the texture functions
    durationRow().withRegistrySlot(7).withLimits(0, 1000),  // seconds between the end of one texture and the next
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withLimits(0, 20),  // fold period 2 x value; 0 = none
    {kDiffuse,          15, "Diffuse",            0,   64,    0,   64,     0, kSourceSet,       10,   1},  // noise
    {kBanding,          16, "Banding",            0, 1000,    0, 1000,  1000, kSourceSet,       10,   0},  // bandDivisor
    {kPolarPixel,       17, "Polar Pixel",        0,    1,    0,    1,     0, kSourceSet,       10,   0},  // warp the chequerboard
    {kXPelSize,         18, "X PEL Size",         1,  100,    1,  100,     1, kSourceSet,       10,   0},  // cell width
    {kYPelSize,         19, "Y PEL Size",         1,  100,    1,  100,     1, kSourceSet,       10,   0},  // cell height
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kWaveOperations = stagingOperations<kControls>;

} // namespace lumio
