// Cube: a block of spinning wire-frame boxes on a 3-D grid, the whole block
// spinning too, projected through the module's camera.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name              min   max   lo    hi  value  source         sense  mod
    {   0,   0, "X Cubes",          1,   20,   1,   20,     2, kSourceSet,       10,   1},
    {   1,   1, "Y Cubes",          1,   20,   1,   20,     2, kSourceSet,       10,   1},
    {   2,   2, "Z Cubes",          1,   20,   1,   20,     2, kSourceSet,       10,   1},
    {   3,   3, "Cube X Rotate",    0,  100,  10,   20,     9, kSourceRandom,    10,   1},
    {   4,   4, "Cube Y Rotate",    0,  100,  10,   20,    14, kSourceRandom,    10,   1},
    {   5,   5, "Cube Z Rotate",    0,  100,  10,   20,    11, kSourceRandom,    10,   1},
    {   6,   6, "Cube Size",        0,  100,   0,  100,    90, kSourceSet,       10,   1},
    {   8,  16, "Duration",         1, 1000,   1, 1000,    30, kSourceSet,       10,   0},
    {   9,   9, "Strength",       -10,   10, -10,   10,     1, kSourceSet,       10,   0},
    {  10,  10, "X Tiling",         1,   20,   1,   20,     1, kSourceSet,       10,   1},
    {  11,  11, "Y Tiling",         1,   20,   1,   20,     1, kSourceSet,       10,   1},
    {  12,  12, "Tile Type",        0,    5,   0,    5,     0, kSourceSet,       10,   0},
    {  14,  14, "Symmetry",         1,   20,   1,   20,     3, kSourceSet,       10,   1},
    {  15,  -1, "Sweep",            1,  360,   1,  360,   360, kSourceSet,       10,   1},
    {  17,  15, "Width",            1,   50,   1,   50,     1, kSourceSet,       10,   0},
    {  18,   8, "Trail Length",     1,  300,   1,  300,     2, kSourceSet,       10,   0},
    {  20,  20, "Block X Rotate",   0,  100,  10,   20,     9, kSourceRandom,    10,   1},
    {  21,  21, "Block Y Rotate",   0,  100,  10,   20,    14, kSourceRandom,    10,   1},
    {  22,  22, "Block Z Rotate",   0,  100,  10,   20,    11, kSourceRandom,    10,   1},
    {  23,  23, "Block Size",       0,  100,   0,  100,    30, kSourceSet,       10,   1},
    {  30,  -1, "Draw Start",       0,  100,   0,  100,     0, kSourceSet,       10,   0},
    {  31,  -1, "Draw Stop",        0,  100,   0,  100,   100, kSourceSet,       10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kCubeOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
