// Wipe: clears the frame to black every "Duration" seconds with an animated
// transition repeated in every tile of a grid.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name          min   max   lo    hi  value  source         sense  mod
    {   0,   0, "Type",         0,    3,   0,    3,     0, kSourceRandom,    10,   0},  // 0 left to right, 1 right to left, 2 diagonal, 3 random blocks
    {   1,   1, "X Step",       1,  100,   1,   10,     8, kSourceRandom,    10,   0},  // horizontal step and block width
    {   2,   2, "Y Step",       1,  100,   1,   10,     8, kSourceRandom,    10,   0},  // vertical step and block height
    {   3,   3, "Speed",        1,   64,   1,   64,     6, kSourceSet,       10,   0},  // pacing
    {   8,   8, "Duration",     0, 1000,   0, 1000,    20, kSourceSet,       10,   0},  // seconds between wipes
    {   9,   9, "Strength",   -10,   10, -10,   10,     1, kSourceSet,       10,   0},  // draw calls per frame
    {  10,  10, "X Tiling",     1,   20,   3,    8,     4, kSourceRandom,    10,   0},  // tiles across
    {  11,  11, "Y Tiling",     1,   20,   3,    8,     4, kSourceRandom,    10,   0},  // tiles down
    {  12,  12, "Tile Type",    0,    3,   0,    3,     0, kSourceSet,       10,   0},  // tile arrangement (below)
    {  30,  -1, "Draw Start",   0,  100,   0,  100,     0, kSourceSet,       10,   0},  // the draw window
    {  31,  -1, "Draw Stop",    0,  100,   0,  100,   100, kSourceSet,       10,   0},  // the draw window
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kWipeOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
