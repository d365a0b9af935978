// Flow: a tunnel of hollow regular polygons offset by drifting sine waves and
// turned by an angle that runs along the ring index.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name             min   max    lo    hi  value  source      sense  mod
    {   0,   0, "Sides",           3,   20,    3,   20,     5, kSourceSet,    10,   1},
    {   1,   1, "Thickness",       1,   50,    1,   50,     1, kSourceSet,    10,   1},
    {   2,   2, "X Rate",       -100,  100, -100,  100,    15, kSourceSet,    10,   1},
    {   3,   3, "Y Rate",       -100,  100, -100,  100,    11, kSourceSet,    10,   1},
    {   4,   4, "Rotate Rate",  -100,  100, -100,  100,     1, kSourceSet,    10,   1},
    {   5,   8, "Depth",           1,  198,    1,  198,    32, kSourceSet,    10,   1},
    {   6,   6, "X Span",          1,   50,    1,   50,    20, kSourceSet,    10,   1},
    {   7,   7, "Y Span",          1,   50,    1,   50,    20, kSourceSet,    10,   1},
    {   8,   5, "Duration",        1, 1000,    1, 1000,    30, kSourceSet,    10,   0},
    {   9,   9, "Strength",      -10,   10,  -10,   10,     1, kSourceSet,    10,   0},
    {  10,  10, "X Tiling",        1,   20,    1,   20,     1, kSourceSet,    10,   1},
    {  11,  11, "Y Tiling",        1,   20,    1,   20,     1, kSourceSet,    10,   1},
    {  12,  12, "Tile Type",       0,    5,    0,    5,     0, kSourceSet,    10,   0},
    {  13,  -1, "Clip Tiles",      0,    1,    0,    1,     1, kSourceSet,    10,   0},
    {  14,  14, "Flux",            1,   50,    1,   50,    25, kSourceSet,    10,   1},
    {  15,  15, "Trail Length",    1,   30,    1,   30,     1, kSourceSet,    10,   0},
    {  16,  16, "X Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {  17,  17, "Y Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {  18,  18, "Z Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {  19,  19, "Spacing",         0,  100,    0,  100,    25, kSourceSet,    10,   1},
    {  30,  -1, "Draw Start",      0,  100,    0,  100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",       0,  100,    0,  100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kFlowOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
