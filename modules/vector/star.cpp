// Star: a field of 3-D points flying towards the viewer, each drawn as the streak
// from its last to its current screen place with a shape brush.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name              min  max    lo   hi  value  source      sense  mod
    {   0,   0, "Stars",            0,  99,    0,  99,    20, kSourceSet,    10,   0},
    {   2,   2, "Speed",            1,  60,    1,  60,     4, kSourceSet,    10,   1},
    {   3,   3, "X Revolve",      -99,  99,  -99,  99,     0, kSourceSet,    10,   1},
    {   4,   4, "Y Revolve",      -99,  99,  -99,  99,     0, kSourceSet,    10,   1},
    {   5,   5, "Z Revolve",      -99,  99,  -99,  99,     0, kSourceSet,    10,   1},
    {   9,   9, "Strength",       -10,  10,  -10,  10,     1, kSourceSet,    10,   0},
    {  10,  10, "X Tiling",         1,  20,    1,  20,     1, kSourceSet,    10,   1},
    {  11,  11, "Y Tiling",         1,  20,    1,  20,     1, kSourceSet,    10,   1},
    {  12,  12, "Tile Type",        0,   5,    0,   5,     0, kSourceSet,    10,   0},
    {  14,  13, "Symmetry",         1, 128,    1, 128,     1, kSourceSet,    10,   1},
    {  20,   8, "Type",             0,  17,    0,  17,     0, kSourceSet,    10,   0},
    {  21,   1, "Diameter",         1, 320,    1, 320,     1, kSourceSet,    10,   1},
    {  22,   6, "Rotation",      -100, 100, -100, 100,    10, kSourceSet,    10,   1},
    {  23,   7, "Sides",            1,  10,    1,  10,     1, kSourceSet,    10,   0},
    {  24,  14, "Diameter (2)",     1, 320,    1, 320,     1, kSourceSet,    10,   1},
    {  25,  15, "Rotation  (2)", -100, 100, -100, 100,    10, kSourceSet,    10,   1},
    {  26,  16, "Sides (2)",        1,  10,    1,  10,     1, kSourceSet,    10,   0},
    {  27,  17, "Diameter (3)",     1, 320,    1, 320,     1, kSourceSet,    10,   1},
    {  28,  18, "Rotation  (3)", -100, 100, -100, 100,    10, kSourceSet,    10,   1},
    {  29,  19, "Sides (3)",        1,  10,    1,  10,     1, kSourceSet,    10,   0},
    {  30,  -1, "Draw Start",       0, 100,    0, 100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",        0, 100,    0, 100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kStarOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
