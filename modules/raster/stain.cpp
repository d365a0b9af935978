// Stain: a field of palette indices from every pixel's distances to two to four
// random nodes, painted as rings growing outward from the tile middle.
#include "modules/raster/stain.h"

#include "modules/kinds.h"

namespace lumio {
using namespace stain_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot              reg  name                min   max   lo    hi  value  source     sense  mod
    {kNodes,             0, "Nodes",              2,    4,    2,    4,     2, kSourceSet,    10,   0},  // N
    {kFolding,           1, "Folding",            0,   20,    0,   20,     0, kSourceSet,    10,   1},  // F = 2 x value
    {kType,              2, "Type",               0,   10,    0,   10,     4, kSourceSet,    10,   0},  // pixel function 0..9; 10 = random function and node count
    {kParametric,        8, "Parametric",         0,    1,    0,    1,     0, kSourceSet,    10,   0},  // parametric warp
    {kTurbulence,        6, "Turbulence",         0,  100,    0,  100,     0, kSourceSet,    10,   0},  // as in Pattern
    {kTurbulenceType,    7, "Turbulence Type",    0,    5,    0,    5,     1, kSourceSet,    10,   0},  // as in Pattern
    durationRow().withRegistrySlot(3).withValue(20),  // seconds between the end of one stain and the next
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    {kDiffuse,          14, "Diffuse",            0,   64,    0,   64,     0, kSourceSet,    10,   1},  // noise
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kStainOperations = stagingOperations<kControls>;

} // namespace lumio
