// Wander: one pen point moving at a constant velocity and bouncing off the edges,
// each step drawn with a shape brush as rotated copies and tiles.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name              min  max    lo   hi  value  source      sense  mod
    {   1,   1, "X Speed",          1,  60,    1,  60,     5, kSourceSet,    10,   0},
    {   2,   2, "Y Speed",          1,  60,    1,  60,     5, kSourceSet,    10,   0},
    {   9,   9, "Strength",       -10,  10,  -10,  10,     1, kSourceSet,    10,   0},
    {  10,  10, "X Tiling",         1,  20,    1,  20,     2, kSourceSet,    10,   1},
    {  11,  11, "Y Tiling",         1,  20,    1,  20,     2, kSourceSet,    10,   1},
    {  12,  12, "Tile Type",        0,   5,    0,   5,     0, kSourceSet,    10,   0},
    {  14,  14, "Symmetry",         1, 128,    1, 128,     8, kSourceSet,    10,   1},
    {  15,  15, "Sweep",            1, 360,    1, 360,   360, kSourceSet,    10,   1},
    {  20,  20, "Type",             0,  17,    0,  17,     6, kSourceSet,    10,   0},
    {  21,  21, "Diameter",         1, 320,    1, 320,    80, kSourceSet,    10,   1},
    {  22,  22, "Rotation",      -100, 100, -100, 100,    10, kSourceSet,    10,   1},
    {  23,  23, "Sides",            1,  10,    1,  10,     4, kSourceSet,    10,   0},
    {  24,  24, "Diameter (2)",     1, 320,    1, 320,     1, kSourceSet,    10,   1},
    {  25,  25, "Rotation  (2)", -100, 100, -100, 100,    10, kSourceSet,    10,   1},
    {  26,  26, "Sides (2)",        1,  10,    1,  10,     1, kSourceSet,    10,   0},
    {  27,  27, "Diameter (3)",     1, 320,    1, 320,     1, kSourceSet,    10,   1},
    {  28,  28, "Rotation  (3)", -100, 100, -100, 100,    10, kSourceSet,    10,   1},
    {  29,  29, "Sides (3)",        1,  10,    1,  10,     1, kSourceSet,    10,   0},
    {  30,  -1, "Draw Start",       0, 100,    0, 100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",        0, 100,    0, 100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kWanderOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
