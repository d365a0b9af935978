// Squiggle: a 3-D Lissajous curve traced on three sine waves, spun about three axes
// and drawn as a projected polyline with an erasing trail.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name            min   max   lo    hi  value  source      sense  mod
    {   0,   0, "Points",         2,  400,   2,  400,    40, kSourceSet,    10,   0},
    {   1,   1, "Lathe X",        2,  100,   2,  100,     9, kSourceSet,    10,   0},
    {   2,   2, "Lathe Y",        2,  100,   2,  100,    25, kSourceSet,    10,   0},
    {   3,   3, "Lathe Z",        2,  100,   2,  100,    22, kSourceSet,    10,   0},
    {   4,   4, "Radius",         0,  100,   0,  100,    90, kSourceSet,    10,   0},
    {   5,   5, "Rotate X",       0,  500,   0,  500,    32, kSourceSet,    10,   1},
    {   6,   6, "Rotate Y",       0,  500,   0,  500,    27, kSourceSet,    10,   1},
    {   7,   7, "Rotate Z",       0,  500,   0,  500,    16, kSourceSet,    10,   1},
    {   8,  16, "Duration",       1, 1000,   1, 1000,    30, kSourceSet,    10,   0},
    {   9,   9, "Strength",     -10,   10, -10,   10,     1, kSourceSet,    10,   0},
    {  10,  10, "X Tiling",       1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  11,  11, "Y Tiling",       1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  12,  12, "Tile Type",      0,    5,   0,    5,     0, kSourceSet,    10,   0},
    {  14,  14, "Symmetry",       1,   20,   1,   20,     3, kSourceSet,    10,   1},
    {  15,  -1, "Sweep",          1,  360,   1,  360,   360, kSourceSet,    10,   1},
    {  17,  15, "Width",          1,   50,   1,   50,     1, kSourceSet,    10,   0},
    {  18,   8, "Trail Length",   1,  100,   1,  100,   100, kSourceSet,    10,   0},
    {  30,  -1, "Draw Start",     0,  100,   0,  100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",      0,  100,   0,  100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kSquiggleOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
