// Pattern: an interference pattern of palette indices painted as one-pixel rings
// from the tile edge inward, from column and row wave tables.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name               min   max   lo    hi  value  source      sense  mod
    {   0,   0, "Waves",             2,   30,   2,   30,     2, kSourceSet,    10,   0},  // N, waves summed per table entry
    {   1,   1, "Turbulence",        0,  100,   0,  100,     0, kSourceSet,    10,   0},  // strength of the turbulence warp; 0 = off, 100 = random
    {   2,   2, "Type",              0,   21,   0,   21,    21, kSourceSet,    10,   0},  // pixel function 0..20; 21 = random function and random wave count
    {   3,   8, "Parametric",        0,    1,   0,    1,     0, kSourceSet,    10,   0},  // polar warp on/off
    {   4,   4, "Turbulence Type",   0,    5,   0,    5,     1, kSourceSet,    10,   0},  // turbulence warp 0..4; 5 = random
    {   5,   5, "Pattern Density",   0,  100,   0,  100,    50, kSourceSet,    10,   0},  // shortens the wavelengths
    {   6,   6, "Wave Type",         0,    6,   0,    6,     0, kSourceSet,    10,   0},  // wave shape 1..6; 0 = random
    {   7,   7, "Folding",           0,   20,   0,   20,     0, kSourceSet,    10,   1},  // F = 2 x value; 0 = off
    {   8,   3, "Duration",          0, 1000,   0, 1000,    30, kSourceSet,    10,   0},  // seconds between the end of a pattern and the next
    {   9,   9, "Strength",        -10,   10, -10,   10,     1, kSourceSet,    10,   0},  // draw calls per frame
    {  10,  10, "X Tiling",          1,   20,   1,   20,     1, kSourceSet,    10,   1},  // tiles across
    {  11,  11, "Y Tiling",          1,   20,   1,   20,     1, kSourceSet,    10,   1},  // tiles down
    {  12,  12, "Tile Type",         0,    5,   0,    5,     0, kSourceSet,    10,   0},  // tile arrangement
    {  14,  14, "Diffuse",           0,   64,   0,   64,     0, kSourceSet,    10,   1},  // noise added to every value
    {  15,  15, "Banding",           0, 1000,   0, 1000,     0, kSourceSet,    10,   0},  // B = 20 x value + 2048; 0 = random
    {  30,  -1, "Draw Start",        0,  100,   0,  100,     0, kSourceSet,    10,   0},  // the draw window
    {  31,  -1, "Draw Stop",         0,  100,   0,  100,   100, kSourceSet,    10,   0},  // the draw window
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kPatternOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
