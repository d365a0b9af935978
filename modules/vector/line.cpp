// Line: a segment whose ends bounce independently; every call fills the
// quadrilateral it swept since the previous call.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name            min   max   lo    hi  value  source      sense  mod
    {   0,   0, "Delta X1",       0,   50,   0,   50,     5, kSourceSet,    10,   0},
    {   1,   1, "Delta Y1",       0,   50,   0,   50,     5, kSourceSet,    10,   0},
    {   2,   2, "Delta X2",       0,   50,   0,   50,     5, kSourceSet,    10,   0},
    {   3,   3, "Delta Y2",       0,   50,   0,   50,     5, kSourceSet,    10,   0},
    {   4,   4, "X1",             0,  100,   0,  100,    25, kSourceSet,    10,   0},
    {   5,   5, "Y1",             0,  100,   0,  100,    25, kSourceSet,    10,   1},
    {   6,   6, "X2",             0,  100,   0,  100,    75, kSourceSet,    10,   1},
    {   7,   7, "Y2",             0,  100,   0,  100,    75, kSourceSet,    10,   1},
    {   8,  16, "Duration",       1, 1000,   1, 1000,    30, kSourceSet,    10,   0},
    {   9,   9, "Strength",     -10,   10, -10,   10,     1, kSourceSet,    10,   0},
    {  10,  10, "X Tiling",       1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  11,  11, "Y Tiling",       1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  12,  12, "Tile Type",      0,    5,   0,    5,     0, kSourceSet,    10,   0},
    {  14,  14, "Symmetry",       1,   20,   1,   20,     3, kSourceSet,    10,   1},
    {  15,  -1, "Sweep",          1,  360,   1,  360,   360, kSourceSet,    10,   1},
    {  18,   8, "Trail Length",   1,  100,   1,  100,   100, kSourceSet,    10,   0},
    {  20,  -1, "Colors",         1,  400,   1,  400,     1, kSourceSet,    10,   0},
    {  21,  -1, "Type",           0,    1,   0,    1,     0, kSourceSet,    10,   0},
    {  22,  -1, "Rate",           1,  100,   1,  100,     1, kSourceSet,    10,   0},
    {  30,  -1, "Draw Start",     0,  100,   0,  100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",      0,  100,   0,  100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kLineOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
