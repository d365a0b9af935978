// Bezier: a chain of cubic Bezier curves whose control points drift and bounce just
// outside the frame, stroked with a wide pen walking the palette, with a black
// trail, rotated copies and mirrored tiles.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name            min   max   lo    hi  value  source      sense  mod
    {   0,   0, "Beziers",        1,   20,   1,   20,     1, kSourceSet,    10,   0},
    {   2,   2, "Trail Length",   1,  100,   1,  100,   100, kSourceSet,    10,   0},
    {   3,   3, "Width",          1,  200,   1,  200,    12, kSourceSet,    10,   1},
    {   4,   4, "Speed",          1,  320,   1,  320,     4, kSourceSet,    10,   1},
    {   5,  -1, "X Center",       0,  100,   0,  100,    50, kSourceSet,    10,   1},
    {   6,  -1, "Y Center",       0,  100,   0,  100,    50, kSourceSet,    10,   1},
    {   8,   5, "Duration",       1, 1000,   1, 1000,    30, kSourceSet,    10,   0},
    {   9,   9, "Strength",     -10,   10, -10,   10,     1, kSourceSet,    10,   0},
    {  10,   6, "X Tiling",       1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  11,   7, "Y Tiling",       1,   20,   1,   20,     1, kSourceSet,    10,   1},
    {  12,   8, "Tile Type",      0,    5,   0,    5,     0, kSourceSet,    10,   0},
    {  13,  -1, "Clip Tiles",     0,    1,   0,    1,     0, kSourceSet,    10,   0},
    {  14,   1, "Symmetry",       1,   32,   1,   32,    10, kSourceSet,    10,   1},
    {  15,  -1, "Sweep",          1,  360,   1,  360,   360, kSourceSet,    10,   1},
    {  30,  -1, "Draw Start",     0,  100,   0,  100,     0, kSourceSet,    10,   0},
    {  31,  -1, "Draw Stop",      0,  100,   0,  100,   100, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kBezierOperations = {defineControls, stagingDraw, stagingAllocate, stagingStart, stagingFree, nullptr};

} // namespace lumio
