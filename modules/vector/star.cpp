// Star: a field of 3-D points flying towards the viewer, each drawn as the streak
// from its last to its current screen place with a shape brush.
#include "modules/vector/star.h"

#include "modules/kinds.h"

namespace lumio {
using namespace star_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot         reg  name              min   max   lo    hi  value  source     sense  mod
    {kStars,        0, "Stars",            0,   99,    0,   99,    20, kSourceSet,    10,   0},
    {kSpeed,        2, "Speed",            1,   60,    1,   60,     4, kSourceSet,    10,   1},
    {kXRevolve,     3, "X Revolve",      -99,   99,  -99,   99,     0, kSourceSet,    10,   1},
    {kYRevolve,     4, "Y Revolve",      -99,   99,  -99,   99,     0, kSourceSet,    10,   1},
    {kZRevolve,     5, "Z Revolve",      -99,   99,  -99,   99,     0, kSourceSet,    10,   1},
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withRegistrySlot(13).withLimits(1, 128),
    {kType,         8, "Type",             0,   17,    0,   17,     0, kSourceSet,    10,   0},
    {kDiameter,     1, "Diameter",         1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation,     6, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides,        7, "Sides",            1,   10,    1,   10,     1, kSourceSet,    10,   0},
    {kDiameter2,   14, "Diameter (2)",     1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation2,   15, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides2,      16, "Sides (2)",        1,   10,    1,   10,     1, kSourceSet,    10,   0},
    {kDiameter3,   17, "Diameter (3)",     1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation3,   18, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides3,      19, "Sides (3)",        1,   10,    1,   10,     1, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kStarOperations = stagingOperations<kControls>;

} // namespace lumio
