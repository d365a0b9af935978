// Plasma: a fractal cloud of palette indices grown by midpoint displacement in
// one tile, shown sharpening while it grows, then copied to the other tiles.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name               min   max   lo    hi  value  source         sense  mod
    {   0,   0, "Roughness",         1,  100,   1,  100,    10, kSourceSet,       10,   0},  // displacement factor = value x 0.05; the value 100 means a new random value 20..79 for every cloud
    {   1,   1, "Update Interval",   1,   30,   1,   30,     5, kSourceSet,       10,   0},  // seconds between two pictures of a cloud in progress
    {   2,   2, "Effect",            0,   20,   0,   20,     0, kSourceRandom,    10,   0},  // finishing effect; being "Random" by default, a new value 0..20 is drawn for every cloud
    {   8,   3, "Duration",          1, 1000,   1, 1000,    30, kSourceSet,       10,   0},  // seconds for which a finished cloud is held
    {   9,   9, "Strength",        -10,   10, -10,   10,     1, kSourceSet,       10,   0},  // draw calls per frame
    {  10,  10, "X Tiling",          1,   16,   1,   16,     1, kSourceSet,       10,   0},  // tiles across
    {  11,  11, "Y Tiling",          1,   16,   1,   16,     1, kSourceSet,       10,   0},  // tiles down
    {  12,  12, "Tile Type",         0,    5,   0,    5,     0, kSourceSet,       10,   0},  // tile arrangement; 1 also mirrors the module's own tile
    {  30,  -1, "Draw Start",        0,  100,   0,  100,     0, kSourceSet,       10,   0},  // the draw window
    {  31,  -1, "Draw Stop",         0,  100,   0,  100,   100, kSourceSet,       10,   0},  // the draw window
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kPlasmaOperations = {defineControls, stagingDraw, stagingAllocate, stagingStart, stagingFree, nullptr};

} // namespace lumio
