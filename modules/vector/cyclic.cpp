// Cyclic: a ring of objects on Lissajous-like paths about the frame centre, each
// step drawn with a shape brush, with reflections, rotated copies and tiles.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
// "Symmetry", "Diameter", "Rotation" and "Sides" once shared registry slots
// 4, 3, 5 and 6 with "Type II", "Type I", "Use Mouse" and "Reflect", so the
// registry kept one set of values for each pair; they now have 20..23 of
// their own (settings files key controls by name and are not affected).
constexpr ControlDef kControls[] = {
  // slot  reg  name              min   max    lo    hi  value  source         sense  mod
    {   0,   0, "Objects",          1,   99,    1,   99,     4, kSourceSet,       10,   0},
    {   1,   1, "Spasticity",     -50,   50,  -50,   50,    25, kSourceSet,       10,   1},
    {   2,   2, "Trail Length",     1,  100,    1,  100,   100, kSourceSet,       10,   0},
    {   3,   3, "Type I",           1,    8,    1,    8,     1, kSourceRandom,    10,   0},
    {   4,   4, "Type II",          1,    8,    1,    8,     1, kSourceRandom,    10,   0},
    {   5,   5, "Use Mouse",        0,    1,    0,    1,     0, kSourceSet,       10,   0},
    {   6,   6, "Reflect",          1,   15,    1,   15,     1, kSourceSet,       10,   1},
    {   8,   8, "Duration",         1, 1000,    1, 1000,    30, kSourceSet,       10,   0},
    {   9,   9, "Strength",       -10,   10,  -10,   10,     1, kSourceSet,       10,   0},
    {  10,  10, "X Tiling",         1,   20,    1,   20,     1, kSourceSet,       10,   1},
    {  11,  11, "Y Tiling",         1,   20,    1,   20,     1, kSourceSet,       10,   1},
    {  12,  12, "Tile Type",        0,    5,    0,    5,     0, kSourceSet,       10,   0},
    {  13,  -1, "Clip Tiles",       0,    1,    0,    1,     0, kSourceSet,       10,   0},
    {  14,  20, "Symmetry",         1,   32,    1,   32,     1, kSourceSet,       10,   1},
    {  15,  -1, "Sweep",            1,  360,    1,  360,   360, kSourceSet,       10,   1},
    {  16,  -1, "Radius Scale",     1,  100,    1,  100,   100, kSourceSet,       10,   1},
    {  20,   7, "Type",             0,   17,    0,   17,     0, kSourceSet,       10,   0},
    {  21,  21, "Diameter",         0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {  22,  22, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {  23,  23, "Sides",            1,   10,    1,   10,     1, kSourceSet,       10,   0},
    {  24,  14, "Diameter (2)",     0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {  25,  15, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {  26,  16, "Sides (2)",        1,   10,    1,   10,     1, kSourceSet,       10,   0},
    {  27,  17, "Diameter (3)",     0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {  28,  18, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {  29,  19, "Sides (3)",        1,   10,    1,   10,     1, kSourceSet,       10,   0},
    {  30,  -1, "Draw Start",       0,  100,    0,  100,     0, kSourceSet,       10,   0},
    {  31,  -1, "Draw Stop",        0,  100,    0,  100,   100, kSourceSet,       10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kCyclicOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
