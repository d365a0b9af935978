// Sphere: shaded disc sprites stamped around a centre, one per sector of a
// kaleidoscope, clipped to a circle and optionally to the sector.
#include "modules/vector/sphere.h"

#include "modules/kinds.h"

namespace lumio {
using namespace sphere_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
// "Duration", "X Tiling", "Y Tiling" and "Symmetry" once shared registry
// slots 3, 4, 5 and 1 with "Random Size", "Clip Tiles", "Type" and "Clip", so
// the registry kept one set of values for each pair; they are now stored
// under their own slot numbers (settings files key controls by name).
constexpr ControlDef kControls[] = {
  // slot          reg  name            min   max   lo    hi  value  source        sense  mod
    {kSize,          0, "Size",          15,  250,   15,  250,   100, kSourceSet,       10,   1},
    {kClip,          1, "Clip",           0,    1,    0,    1,     1, kSourceRandom,    10,   0},
    {kReflect,       2, "Reflect",        0,    1,    0,    1,     0, kSourceRandom,    10,   0},
    {kRandomSize,    3, "Random Size",    0,    1,    0,    1,     0, kSourceSet,       10,   0},
    clipTilesRow().withSlot(kClipTiles).withRegistrySlot(4),
    {kType,          5, "Type",           0,    3,    0,    3,     0, kSourceRandom,    10,   0},
    {kRadius,        7, "Radius",         0,  100,    0,  100,   100, kSourceRandom,    10,   1},
    durationRow().withValue(20),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow().withRegistrySlot(6),
    symmetryRow().withLimits(1, 128).withValue(8),
    sweepRow(),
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
const ModuleOperations kSphereOperations = stagingOperations<kControls>;

} // namespace lumio
