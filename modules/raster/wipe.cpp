// Wipe: clears the frame to black every "Duration" seconds with an animated
// transition repeated in every tile of a grid.
#include "modules/raster/wipe.h"

#include "modules/kinds.h"

namespace lumio {
using namespace wipe_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot     reg  name       min   max   lo    hi  value  source        sense  mod
    {kType,     0, "Type",      0,    3,    0,    3,     0, kSourceRandom,    10,   0},  // 0 left to right, 1 right to left, 2 diagonal, 3 random blocks
    {kXStep,    1, "X Step",    1,  100,    1,   10,     8, kSourceRandom,    10,   0},  // horizontal step and block width
    {kYStep,    2, "Y Step",    1,  100,    1,   10,     8, kSourceRandom,    10,   0},  // vertical step and block height
    {kSpeed,    3, "Speed",     1,   64,    1,   64,     6, kSourceSet,       10,   0},  // pacing
    durationRow().withLimits(0, 1000).withValue(20),  // seconds between wipes
    strengthRow(),
    xTilingRow().withRange(3, 8).withValue(4).withSource(kSourceRandom).withModulatable(0),  // tiles across
    yTilingRow().withRange(3, 8).withValue(4).withSource(kSourceRandom).withModulatable(0),  // tiles down
    tileTypeRow().withLimits(0, 3),  // types 0..3 only
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kWipeOperations = stagingOperations<kControls>;

} // namespace lumio
