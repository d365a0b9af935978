// Vortex: a ring of vertices shrinking from beyond the farthest corner towards a
// centre while it turns back and forth, filling the band each edge swept.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name              min   max   lo    hi  value  source      sense  mod
    {   0,   0, "Vertices",         2,  500,   2,  500,    60, kSourceSet,    10,   0},
    {   1,   1, "Spasticity",       1,  300,   1,  300,   300, kSourceSet,    10,   1},
    {   2,   2, "Amplitude",        1,  200,   1,  200,    20, kSourceSet,    10,   1},
    {   3,  -1, "Reverses",         1,  100,   1,  100,   100, kSourceSet,    10,   0},
    {   4,   4, "Type",             0,    5,   0,    5,     1, kSourceSet,    10,   0},
    {   5,   5, "Collapse Rate",    1,   50,   1,   50,     5, kSourceSet,    10,   1},
    {   6,   6, "Radius Flux",      0,  100,   0,  100,    34, kSourceSet,    10,   1},
    {   7,   7, "Flux Amplitude",   0,  400,   0,  400,     0, kSourceSet,    10,   1},
    {   8,   3, "Duration",         0, 1000,   0, 1000,    20, kSourceSet,    10,   0},
    {   9,   9, "Strength",       -10,   10, -10,   10,     1, kSourceSet,    10,   0},
    {  10,  10, "X Tiling",         1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  11,  11, "Y Tiling",         1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  12,  12, "Tile Type",        0,    5,   0,    5,     0, kSourceSet,    10,   0},
    {  13,  -1, "Clip Tiles",       0,    1,   0,    1,     1, kSourceSet,    10,   0},
    {  14,  -1, "Sides",            1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  15,  -1, "Checker",          0,    1,   0,    1,     0, kSourceSet,    10,   0},
    {  17,  -1, "X Center",         0,  100,   0,  100,    50, kSourceSet,    10,   1},
    {  18,  -1, "Y Center",         0,  100,   0,  100,    50, kSourceSet,    10,   1},
    {  30,  -1, "Draw Start",       0,  100,   0,  100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",        0,  100,   0,  100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kVortexOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
