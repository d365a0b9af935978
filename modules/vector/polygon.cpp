// Polygon: one filled polygon per call, its vertices drifting and bouncing off the
// edges; nothing is erased, so the pile turns into moving colour bands.
#include "modules/vector/polygon.h"

#include "modules/kinds.h"

namespace lumio {
using namespace polygon_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot        reg  name         min   max   lo    hi  value  source     sense  mod
    {kVertices,    0, "Vertices",    2,   20,    2,   20,     3, kSourceSet,    10,   0},
    {kSpeed,       2, "Speed",       1,  320,    1,  320,     4, kSourceSet,    10,   1},
    {kOutline,     3, "Outline",     0,    1,    0,    1,     0, kSourceSet,    10,   0},
    durationRow(),
    strengthRow(),
    xTilingRow().withRegistrySlot(4),
    yTilingRow().withRegistrySlot(5),
    tileTypeRow().withRegistrySlot(6),
    symmetryRow().withRegistrySlot(1).withLimits(1, 50).withValue(10),
    sweepRow(),
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kPolygonOperations = stagingOperations<kControls>;

} // namespace lumio
