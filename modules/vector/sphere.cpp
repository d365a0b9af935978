// Sphere: shaded disc sprites stamped around a centre, one per sector of a
// kaleidoscope, clipped to a circle and optionally to the sector.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
// "Duration", "X Tiling", "Y Tiling" and "Symmetry" once shared registry
// slots 3, 4, 5 and 1 with "Random Size", "Clip Tiles", "Type" and "Clip", so
// the registry kept one set of values for each pair; they are now stored
// under their own slot numbers (settings files key controls by name).
constexpr ControlDef kControls[] = {
  // slot  reg  name           min   max   lo    hi  value  source         sense  mod
    {   0,   0, "Size",         15,  250,  15,  250,   100, kSourceSet,       10,   1},
    {   1,   1, "Clip",          0,    1,   0,    1,     1, kSourceRandom,    10,   0},
    {   2,   2, "Reflect",       0,    1,   0,    1,     0, kSourceRandom,    10,   0},
    {   3,   3, "Random Size",   0,    1,   0,    1,     0, kSourceSet,       10,   0},
    {   4,   4, "Clip Tiles",    0,    1,   0,    1,     0, kSourceSet,       10,   0},
    {   5,   5, "Type",          0,    3,   0,    3,     0, kSourceRandom,    10,   0},
    {   7,   7, "Radius",        0,  100,   0,  100,   100, kSourceRandom,    10,   1},
    {   8,   8, "Duration",      1, 1000,   1, 1000,    20, kSourceSet,       10,   0},
    {   9,   9, "Strength",    -10,   10, -10,   10,     1, kSourceSet,       10,   0},
    {  10,  10, "X Tiling",      1,   20,   1,   20,     1, kSourceSet,       10,   1},
    {  11,  11, "Y Tiling",      1,   20,   1,   20,     1, kSourceSet,       10,   1},
    {  12,   6, "Tile Type",     0,    5,   0,    5,     0, kSourceSet,       10,   0},
    {  14,  14, "Symmetry",      1,  128,   1,  128,     8, kSourceSet,       10,   1},
    {  15,  -1, "Sweep",         1,  360,   1,  360,   360, kSourceSet,       10,   1},
    {  17,  -1, "X Center",      0,  100,   0,  100,    50, kSourceSet,       10,   1},
    {  18,  -1, "Y Center",      0,  100,   0,  100,    50, kSourceSet,       10,   1},
    {  30,  -1, "Draw Start",    0,  100,   0,  100,     0, kSourceSet,       10,   0},
    {  31,  -1, "Draw Stop",     0,  100,   0,  100,   100, kSourceSet,       10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kSphereOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
