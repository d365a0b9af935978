// Wander: one pen point moving at a constant velocity and bouncing off the edges,
// each step drawn with a shape brush as rotated copies and tiles.
#include "modules/vector/wander.h"

#include "modules/kinds.h"

namespace lumio {
using namespace wander_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot         reg  name              min   max   lo    hi  value  source     sense  mod
    {kXSpeed,       1, "X Speed",          1,   60,    1,   60,     5, kSourceSet,    10,   0},
    {kYSpeed,       2, "Y Speed",          1,   60,    1,   60,     5, kSourceSet,    10,   0},
    strengthRow(),
    xTilingRow().withValue(2),
    yTilingRow().withValue(2),
    tileTypeRow(),
    symmetryRow().withLimits(1, 128).withValue(8),
    sweepRow().withRegistrySlot(15),
    {kType,        20, "Type",             0,   17,    0,   17,     6, kSourceSet,    10,   0},
    {kDiameter,    21, "Diameter",         1,  320,    1,  320,    80, kSourceSet,    10,   1},
    {kRotation,    22, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides,       23, "Sides",            1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {kDiameter2,   24, "Diameter (2)",     1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation2,   25, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides2,      26, "Sides (2)",        1,   10,    1,   10,     1, kSourceSet,    10,   0},
    {kDiameter3,   27, "Diameter (3)",     1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation3,   28, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides3,      29, "Sides (3)",        1,   10,    1,   10,     1, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kWanderOperations = stagingOperations<kControls>;

} // namespace lumio
