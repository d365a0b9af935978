// Whip: Bezier curves over bouncing control points, each drawn as a chain of
// short shape-brush strokes whose sizes pulse along the chain.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name              min   max    lo    hi  value  source      sense  mod
    {   0,   0, "Whips",            1,   20,    1,   20,     1, kSourceSet,    10,   0},
    {   2,   2, "Trail Length",     1,  100,    1,  100,     2, kSourceSet,    10,   0},
    {   4,   4, "Speed",            1,  320,    1,  320,     6, kSourceSet,    10,   1},
    {   8,   5, "Duration",         1, 1000,    1, 1000,    30, kSourceSet,    10,   0},
    {   9,   9, "Strength",       -10,   10,  -10,   10,     1, kSourceSet,    10,   0},
    {  10,  10, "X Tiling",         1,   20,    1,   20,     1, kSourceSet,    10,   1},
    {  11,  11, "Y Tiling",         1,   20,    1,   20,     1, kSourceSet,    10,   1},
    {  12,  12, "Tile Type",        0,    5,    0,    5,     0, kSourceSet,    10,   0},
    {  14,   1, "Symmetry",         1,   32,    1,   32,     1, kSourceSet,    10,   1},
    {  15,  -1, "Sweep",            1,  360,    1,  360,   360, kSourceSet,    10,   1},
    {  16,  14, "Angularity",       1,  100,    1,  100,    60, kSourceSet,    10,   0},
    {  17,  15, "Density",          1, 1000,    1, 1000,   100, kSourceSet,    10,   0},
    {  18,  16, "Frequency",        1,   30,    1,   30,     8, kSourceSet,    10,   1},
    {  19,  17, "Offset",           1,   30,    1,   30,     2, kSourceSet,    10,   1},
    {  20,   8, "Type",             0,   17,    0,   17,     2, kSourceSet,    10,   0},
    {  21,   3, "Diameter",         1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {  22,   6, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {  23,   7, "Sides",            1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {  24,  20, "Diameter (2)",     1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {  25,  21, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {  26,  22, "Sides (2)",        1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {  27,  23, "Diameter (3)",     1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {  28,  24, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {  29,  25, "Sides (3)",        1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {  30,  -1, "Draw Start",       0,  100,    0,  100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",        0,  100,    0,  100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kWhipOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
