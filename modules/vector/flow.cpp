// Flow: a tunnel of hollow regular polygons offset by drifting sine waves and
// turned by an angle that runs along the ring index.
#include "modules/vector/flow.h"

#include "modules/kinds.h"

namespace lumio {
using namespace flow_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name             min   max   lo    hi  value  source     sense  mod
    {kSides,          0, "Sides",           3,   20,    3,   20,     5, kSourceSet,    10,   1},
    {kThickness,      1, "Thickness",       1,   50,    1,   50,     1, kSourceSet,    10,   1},
    {kXRate,          2, "X Rate",       -100,  100, -100,  100,    15, kSourceSet,    10,   1},
    {kYRate,          3, "Y Rate",       -100,  100, -100,  100,    11, kSourceSet,    10,   1},
    {kRotateRate,     4, "Rotate Rate",  -100,  100, -100,  100,     1, kSourceSet,    10,   1},
    {kDepth,          8, "Depth",           1,  198,    1,  198,    32, kSourceSet,    10,   1},
    {kXSpan,          6, "X Span",          1,   50,    1,   50,    20, kSourceSet,    10,   1},
    {kYSpan,          7, "Y Span",          1,   50,    1,   50,    20, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(5),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    clipTilesRow().withValue(1),
    {kFlux,          14, "Flux",            1,   50,    1,   50,    25, kSourceSet,    10,   1},
    {kTrailLength,   15, "Trail Length",    1,   30,    1,   30,     1, kSourceSet,    10,   0},
    {kXRotation,     16, "X Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {kYRotation,     17, "Y Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {kZRotation,     18, "Z Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {kSpacing,       19, "Spacing",         0,  100,    0,  100,    25, kSourceSet,    10,   1},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kFlowOperations = stagingOperations<kControls>;

} // namespace lumio
