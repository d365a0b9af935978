// Stain: a field of palette indices from every pixel's distances to two to four
// random nodes, painted as rings growing outward from the tile middle.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name               min   max   lo    hi  value  source      sense  mod
    {   0,   0, "Nodes",             2,    4,   2,    4,     2, kSourceSet,    10,   0},  // N
    {   1,   1, "Folding",           0,   20,   0,   20,     0, kSourceSet,    10,   1},  // F = 2 x value
    {   2,   2, "Type",              0,   10,   0,   10,     4, kSourceSet,    10,   0},  // pixel function 0..9; 10 = random function and node count
    {   3,   8, "Parametric",        0,    1,   0,    1,     0, kSourceSet,    10,   0},  // parametric warp
    {   6,   6, "Turbulence",        0,  100,   0,  100,     0, kSourceSet,    10,   0},  // as in Pattern
    {   7,   7, "Turbulence Type",   0,    5,   0,    5,     1, kSourceSet,    10,   0},  // as in Pattern
    {   8,   3, "Duration",          1, 1000,   1, 1000,    20, kSourceSet,    10,   0},  // seconds between the end of one stain and the next
    {   9,   9, "Strength",        -10,   10, -10,   10,     1, kSourceSet,    10,   0},  // draw calls per frame
    {  10,  10, "X Tiling",          1,   20,   1,   20,     1, kSourceSet,    10,   1},  // tiles across
    {  11,  11, "Y Tiling",          1,   20,   1,   20,     1, kSourceSet,    10,   1},  // tiles down
    {  12,  12, "Tile Type",         0,    5,   0,    5,     0, kSourceSet,    10,   0},  // tile arrangement
    {  14,  14, "Diffuse",           0,   64,   0,   64,     0, kSourceSet,    10,   1},  // noise
    {  30,  -1, "Draw Start",        0,  100,   0,  100,     0, kSourceSet,    10,   0},  // the draw window
    {  31,  -1, "Draw Stop",         0,  100,   0,  100,   100, kSourceSet,    10,   0},  // the draw window
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kStainOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
