// Vortex: a ring of vertices shrinking from beyond the farthest corner towards a
// centre while it turns back and forth, filling the band each edge swept.
#include "modules/vector/vortex.h"

#include "modules/kinds.h"

namespace lumio {
using namespace vortex_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot             reg  name               min   max   lo    hi  value  source     sense  mod
    {kVertices,         0, "Vertices",          2,  500,    2,  500,    60, kSourceSet,    10,   0},
    {kSpasticity,       1, "Spasticity",        1,  300,    1,  300,   300, kSourceSet,    10,   1},
    {kAmplitude,        2, "Amplitude",         1,  200,    1,  200,    20, kSourceSet,    10,   1},
    {kReverses,        -1, "Reverses",          1,  100,    1,  100,   100, kSourceSet,    10,   0},
    {kType,             4, "Type",              0,    5,    0,    5,     1, kSourceSet,    10,   0},
    {kCollapseRate,     5, "Collapse Rate",     1,   50,    1,   50,     5, kSourceSet,    10,   1},
    {kRadiusFlux,       6, "Radius Flux",       0,  100,    0,  100,    34, kSourceSet,    10,   1},
    {kFluxAmplitude,    7, "Flux Amplitude",    0,  400,    0,  400,     0, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(3).withLimits(0, 1000).withValue(20),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    clipTilesRow().withValue(1),
    {kSides,           -1, "Sides",             1,   20,    1,   20,     1, kSourceSet,    10,   1},
    {kChecker,         -1, "Checker",           0,    1,    0,    1,     0, kSourceSet,    10,   0},
    xCenterRow().withSlot(kXCenter),
    yCenterRow().withSlot(kYCenter),
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kVortexOperations = stagingOperations<kControls>;

} // namespace lumio
