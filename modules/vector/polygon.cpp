// Polygon: one filled polygon per call, its vertices drifting and bouncing off the
// edges; nothing is erased, so the pile turns into moving colour bands.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name          min   max   lo    hi  value  source      sense  mod
    {   0,   0, "Vertices",     2,   20,   2,   20,     3, kSourceSet,    10,   0},
    {   2,   2, "Speed",        1,  320,   1,  320,     4, kSourceSet,    10,   1},
    {   3,   3, "Outline",      0,    1,   0,    1,     0, kSourceSet,    10,   0},
    {   8,   8, "Duration",     1, 1000,   1, 1000,    30, kSourceSet,    10,   0},
    {   9,   9, "Strength",   -10,   10, -10,   10,     1, kSourceSet,    10,   0},
    {  10,   4, "X Tiling",     1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  11,   5, "Y Tiling",     1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  12,   6, "Tile Type",    0,    5,   0,    5,     0, kSourceSet,    10,   0},
    {  14,   1, "Symmetry",     1,   50,   1,   50,    10, kSourceSet,    10,   1},
    {  15,  -1, "Sweep",        1,  360,   1,  360,   360, kSourceSet,    10,   1},
    {  30,  -1, "Draw Start",   0,  100,   0,  100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",    0,  100,   0,  100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kPolygonOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
