// Line: a segment whose ends bounce independently; every call fills the
// quadrilateral it swept since the previous call.
#include "modules/vector/line.h"

#include "modules/kinds.h"

namespace lumio {
using namespace line_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name             min   max   lo    hi  value  source     sense  mod
    {kDeltaX1,        0, "Delta X1",        0,   50,    0,   50,     5, kSourceSet,    10,   0},
    {kDeltaY1,        1, "Delta Y1",        0,   50,    0,   50,     5, kSourceSet,    10,   0},
    {kDeltaX2,        2, "Delta X2",        0,   50,    0,   50,     5, kSourceSet,    10,   0},
    {kDeltaY2,        3, "Delta Y2",        0,   50,    0,   50,     5, kSourceSet,    10,   0},
    {kX1,             4, "X1",              0,  100,    0,  100,    25, kSourceSet,    10,   0},
    {kY1,             5, "Y1",              0,  100,    0,  100,    25, kSourceSet,    10,   1},
    {kX2,             6, "X2",              0,  100,    0,  100,    75, kSourceSet,    10,   1},
    {kY2,             7, "Y2",              0,  100,    0,  100,    75, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(16),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withValue(3),
    sweepRow(),
    {kTrailLength,    8, "Trail Length",    1,  100,    1,  100,   100, kSourceSet,    10,   0},
    {kColors,        -1, "Colors",          1,  400,    1,  400,     1, kSourceSet,    10,   0},
    {kType,          -1, "Type",            0,    1,    0,    1,     0, kSourceSet,    10,   0},
    {kRate,          -1, "Rate",            1,  100,    1,  100,     1, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kLineOperations = stagingOperations<kControls>;

} // namespace lumio
