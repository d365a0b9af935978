// Effect: no picture of its own: every "Duration" seconds one burst of
// full-surface operations on what the lower kinds have painted.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name           min   max   lo    hi  value  source      sense  mod
    {   0,  -1, "Rectangle",     0,    2,   0,    2,     0, kSourceSet,    10,   0},  // nested inverted rectangles: 0 off, 1 once, 2 twice
    {   1,  -1, "Ellipse",       0,    2,   0,    2,     0, kSourceSet,    10,   0},  // nested inverted ellipse outlines: 0 off, 1 once, 2 twice
    {   2,  -1, "Redraw",        0,   13,   0,   13,     0, kSourceSet,    10,   0},  // mirror fold; 0 off
    {   3,  -1, "Blocks",        0,    4,   0,    4,     0, kSourceSet,    10,   0},  // blob shape 1..4; 0 off
    {   4,  -1, "Time of day",   0,    1,   0,    1,     0, kSourceSet,    10,   0},  // clock text
    {   5,  -1, "Checker",       0,    1,   0,    1,     0, kSourceSet,    10,   0},  // inverting chequer
    {   6,  -1, "X Strength",   10,  500,  10,  500,   100, kSourceSet,    10,   0},  // XS: horizontal step, column width, blob count
    {   7,  -1, "Y Strength",   10,  500,  10,  500,    80, kSourceSet,    10,   0},  // YS: vertical step, row height, blob size
    {   8,   3, "Duration",      0, 1000,   0, 1000,     8, kSourceSet,    10,   0},  // seconds between bursts
    {   9,   9, "Strength",    -10,   10, -10,   10,     1, kSourceSet,    10,   0},  // draw calls per frame
    {  30,  -1, "Draw Start",    0,  100,   0,  100,     0, kSourceSet,    10,   0},  // the draw window
    {  31,  -1, "Draw Stop",     0,  100,   0,  100,   100, kSourceSet,    10,   0},  // the draw window
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kEffectOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
