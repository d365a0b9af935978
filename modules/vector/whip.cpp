// Whip: Bezier curves over bouncing control points, each drawn as a chain of
// short shape-brush strokes whose sizes pulse along the chain.
#include "modules/vector/whip.h"

#include "modules/kinds.h"

namespace lumio {
using namespace whip_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name              min   max   lo    hi  value  source     sense  mod
    {kWhips,          0, "Whips",            1,   20,    1,   20,     1, kSourceSet,    10,   0},
    {kTrailLength,    2, "Trail Length",     1,  100,    1,  100,     2, kSourceSet,    10,   0},
    {kSpeed,          4, "Speed",            1,  320,    1,  320,     6, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(5),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withRegistrySlot(1).withLimits(1, 32),
    sweepRow(),
    {kAngularity,    14, "Angularity",       1,  100,    1,  100,    60, kSourceSet,    10,   0},
    {kDensity,       15, "Density",          1, 1000,    1, 1000,   100, kSourceSet,    10,   0},
    {kFrequency,     16, "Frequency",        1,   30,    1,   30,     8, kSourceSet,    10,   1},
    {kOffset,        17, "Offset",           1,   30,    1,   30,     2, kSourceSet,    10,   1},
    {kType,           8, "Type",             0,   17,    0,   17,     2, kSourceSet,    10,   0},
    {kDiameter,       3, "Diameter",         1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {kRotation,       6, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides,          7, "Sides",            1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {kDiameter2,     20, "Diameter (2)",     1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {kRotation2,     21, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides2,        22, "Sides (2)",        1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {kDiameter3,     23, "Diameter (3)",     1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {kRotation3,     24, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides3,        25, "Sides (3)",        1,   10,    1,   10,     4, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kWhipOperations = stagingOperations<kControls>;

} // namespace lumio
