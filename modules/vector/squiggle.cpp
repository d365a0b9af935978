// Squiggle: a 3-D Lissajous curve traced on three sine waves, spun about three axes
// and drawn as a projected polyline with an erasing trail.
#include "modules/vector/squiggle.h"

#include "modules/kinds.h"

namespace lumio {
using namespace squiggle_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name             min   max   lo    hi  value  source     sense  mod
    {kPoints,         0, "Points",          2,  400,    2,  400,    40, kSourceSet,    10,   0},
    {kLatheX,         1, "Lathe X",         2,  100,    2,  100,     9, kSourceSet,    10,   0},
    {kLatheY,         2, "Lathe Y",         2,  100,    2,  100,    25, kSourceSet,    10,   0},
    {kLatheZ,         3, "Lathe Z",         2,  100,    2,  100,    22, kSourceSet,    10,   0},
    {kRadius,         4, "Radius",          0,  100,    0,  100,    90, kSourceSet,    10,   0},
    {kRotateX,        5, "Rotate X",        0,  500,    0,  500,    32, kSourceSet,    10,   1},
    {kRotateY,        6, "Rotate Y",        0,  500,    0,  500,    27, kSourceSet,    10,   1},
    {kRotateZ,        7, "Rotate Z",        0,  500,    0,  500,    16, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(16),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withValue(3),
    sweepRow(),
    {kWidth,         15, "Width",           1,   50,    1,   50,     1, kSourceSet,    10,   0},
    {kTrailLength,    8, "Trail Length",    1,  100,    1,  100,   100, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kSquiggleOperations = stagingOperations<kControls>;

} // namespace lumio
