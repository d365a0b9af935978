// Wave: a cosine or lattice-noise texture of palette indices, two texture
// functions in a chequerboard of cells, painted as rings inward.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name               min   max   lo    hi  value  source         sense  mod
    {   0,   0, "Type I",            0,   13,   0,   13,     9, kSourceRandom,    10,   0},  // texture function on odd cells
    {   1,   1, "Type II",           0,   13,   0,   13,     7, kSourceRandom,    10,   0},  // texture function on even cells
    {   2,   2, "Texture Type",      0,    1,   0,    1,     0, kSourceSet,       10,   0},  // 0 cosine texture, 1 lattice noise
    {   3,   3, "X Density",         0,  100,   0,  100,    50, kSourceSet,       10,   0},  // horizontal texture scale
    {   4,   4, "Y Density",         0,  100,   0,  100,    50, kSourceSet,       10,   0},  // vertical texture scale
    {   5,   5, "Turbulence",        0,  100,   0,  100,     0, kSourceSet,       10,   0},  // as in Pattern
    {   6,   6, "Turbulence Type",   0,    5,   0,    5,     1, kSourceSet,       10,   0},  // as in Pattern
    {   7,   8, "Parametric",        0,    1,   0,    1,     0, kSourceSet,       10,   0},  // parametric warp of the texture functions
    {   8,   7, "Duration",          0, 1000,   0, 1000,    30, kSourceSet,       10,   0},  // seconds between the end of one texture and the next
    {   9,   9, "Strength",        -10,   10, -10,   10,     1, kSourceSet,       10,   0},  // draw calls per frame
    {  10,  10, "X Tiling",          1,   20,   1,   20,     1, kSourceSet,       10,   1},  // tiles across
    {  11,  11, "Y Tiling",          1,   20,   1,   20,     1, kSourceSet,       10,   1},  // tiles down
    {  12,  12, "Tile Type",         0,    5,   0,    5,     0, kSourceSet,       10,   0},  // tile arrangement
    {  14,  14, "Symmetry",          0,   20,   0,   20,     1, kSourceSet,       10,   1},  // fold period 2 x value; 0 = none
    {  15,  15, "Diffuse",           0,   64,   0,   64,     0, kSourceSet,       10,   1},  // noise
    {  16,  16, "Banding",           0, 1000,   0, 1000,  1000, kSourceSet,       10,   0},  // bandDivisor
    {  17,  17, "Polar Pixel",       0,    1,   0,    1,     0, kSourceSet,       10,   0},  // warp the chequerboard
    {  18,  18, "X PEL Size",        1,  100,   1,  100,     1, kSourceSet,       10,   0},  // cell width
    {  19,  19, "Y PEL Size",        1,  100,   1,  100,     1, kSourceSet,       10,   0},  // cell height
    {  30,  -1, "Draw Start",        0,  100,   0,  100,     0, kSourceSet,       10,   0},  // the draw window
    {  31,  -1, "Draw Stop",         0,  100,   0,  100,   100, kSourceSet,       10,   0},  // the draw window
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kWaveOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
