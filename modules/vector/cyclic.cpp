// Cyclic: a ring of objects on Lissajous-like paths about the frame centre, each
// step drawn with a shape brush, with reflections, rotated copies and tiles.
#include "modules/vector/cyclic.h"

#include "modules/kinds.h"

namespace lumio {
using namespace cyclic_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
// "Symmetry", "Diameter", "Rotation" and "Sides" once shared registry slots
// 4, 3, 5 and 6 with "Type II", "Type I", "Use Mouse" and "Reflect", so the
// registry kept one set of values for each pair; they now have 20..23 of
// their own (settings files key controls by name and are not affected).
constexpr ControlDef kControls[] = {
  // slot           reg  name              min   max   lo    hi  value  source        sense  mod
    {kObjects,        0, "Objects",          1,   99,    1,   99,     4, kSourceSet,       10,   0},
    {kSpasticity,     1, "Spasticity",     -50,   50,  -50,   50,    25, kSourceSet,       10,   1},
    {kTrailLength,    2, "Trail Length",     1,  100,    1,  100,   100, kSourceSet,       10,   0},
    {kTypeI,          3, "Type I",           1,    8,    1,    8,     1, kSourceRandom,    10,   0},
    {kTypeII,         4, "Type II",          1,    8,    1,    8,     1, kSourceRandom,    10,   0},
    {kUseMouse,       5, "Use Mouse",        0,    1,    0,    1,     0, kSourceSet,       10,   0},
    {kReflect,        6, "Reflect",          1,   15,    1,   15,     1, kSourceSet,       10,   1},
    durationRow(),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    clipTilesRow(),
    symmetryRow().withRegistrySlot(20).withLimits(1, 32),
    sweepRow(),
    {kRadiusScale,   -1, "Radius Scale",     1,  100,    1,  100,   100, kSourceSet,       10,   1},
    {kType,           7, "Type",             0,   17,    0,   17,     0, kSourceSet,       10,   0},
    {kDiameter,      21, "Diameter",         0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {kRotation,      22, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {kSides,         23, "Sides",            1,   10,    1,   10,     1, kSourceSet,       10,   0},
    {kDiameter2,     14, "Diameter (2)",     0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {kRotation2,     15, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {kSides2,        16, "Sides (2)",        1,   10,    1,   10,     1, kSourceSet,       10,   0},
    {kDiameter3,     17, "Diameter (3)",     0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {kRotation3,     18, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {kSides3,        19, "Sides (3)",        1,   10,    1,   10,     1, kSourceSet,       10,   0},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kCyclicOperations = stagingOperations<kControls>;

} // namespace lumio
