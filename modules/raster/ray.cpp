// Ray: one strip of palette indices as long as the surface perimeter, rotated
// and rippled every call and painted as concentric scaled rings.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name           min   max    lo    hi  value  source      sense  mod
    {   0,   0, "Frequency",     1,  200,    1,  200,    50, kSourceSet,    10,   1},  // Fq
    {   1,   1, "Amplitude",     1,  200,    1,  200,    12, kSourceSet,    10,   1},  // A
    {   2,   2, "Density",       1,  500,    1,  500,     1, kSourceSet,    10,   0},  // slope of the initial strip
    {   3,   3, "Folding",       0,   20,    0,   20,     2, kSourceSet,    10,   1},  // F = 2 x value
    {   4,   4, "Shift Rate", -500,  500, -500,  500,     3, kSourceSet,    10,   1},  // S
    {   5,   5, "Ray Type",      0,    3,    0,    3,     0, kSourceSet,    10,   0},  // wave used on the strip
    {   8,   6, "Duration",      0, 1000,    0, 1000,    20, kSourceSet,    10,   0},  // seconds between the end of one pattern and the next
    {   9,   9, "Strength",    -10,   10,  -10,   10,     1, kSourceSet,    10,   0},  // draw calls per frame
    {  10,  10, "X Tiling",      1,   20,    1,   20,     1, kSourceSet,    10,   1},  // tiles across
    {  11,  11, "Y Tiling",      1,   20,    1,   20,     1, kSourceSet,    10,   1},  // tiles down
    {  12,  12, "Tile Type",     0,    5,    0,    5,     0, kSourceSet,    10,   0},  // tile arrangement
    {  14,  14, "Diffuse",       0,   64,    0,   64,     0, kSourceSet,    10,   1},  // noise
    {  30,  -1, "Draw Start",    0,  100,    0,  100,     0, kSourceSet,    10,   0},  // the draw window
    {  31,  -1, "Draw Stop",     0,  100,    0,  100,   100, kSourceSet,    10,   0},  // the draw window
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kRayOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
