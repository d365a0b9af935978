// Cube: a block of spinning wire-frame boxes on a 3-D grid, the whole block
// spinning too, projected through the module's camera.
#include "modules/vector/cube.h"

#include "modules/kinds.h"

namespace lumio {
using namespace cube_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot            reg  name               min   max   lo    hi  value  source        sense  mod
    {kXCubes,          0, "X Cubes",           1,   20,    1,   20,     2, kSourceSet,       10,   1},
    {kYCubes,          1, "Y Cubes",           1,   20,    1,   20,     2, kSourceSet,       10,   1},
    {kZCubes,          2, "Z Cubes",           1,   20,    1,   20,     2, kSourceSet,       10,   1},
    {kCubeXRotate,     3, "Cube X Rotate",     0,  100,   10,   20,     9, kSourceRandom,    10,   1},
    {kCubeYRotate,     4, "Cube Y Rotate",     0,  100,   10,   20,    14, kSourceRandom,    10,   1},
    {kCubeZRotate,     5, "Cube Z Rotate",     0,  100,   10,   20,    11, kSourceRandom,    10,   1},
    {kCubeSize,        6, "Cube Size",         0,  100,    0,  100,    90, kSourceSet,       10,   1},
    durationRow().withRegistrySlot(16),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withValue(3),
    sweepRow(),
    {kWidth,          15, "Width",             1,   50,    1,   50,     1, kSourceSet,       10,   0},
    {kTrailLength,     8, "Trail Length",      1,  300,    1,  300,     2, kSourceSet,       10,   0},
    {kBlockXRotate,   20, "Block X Rotate",    0,  100,   10,   20,     9, kSourceRandom,    10,   1},
    {kBlockYRotate,   21, "Block Y Rotate",    0,  100,   10,   20,    14, kSourceRandom,    10,   1},
    {kBlockZRotate,   22, "Block Z Rotate",    0,  100,   10,   20,    11, kSourceRandom,    10,   1},
    {kBlockSize,      23, "Block Size",        0,  100,    0,  100,    30, kSourceSet,       10,   1},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kCubeOperations = stagingOperations<kControls>;

} // namespace lumio
