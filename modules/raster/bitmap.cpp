// Bitmap: pictures through the animated palette: a file (or the frame itself at
// half size) turned into 8-bit indices, smoothed and painted; a loader thread
// does the reading.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name              min   max   lo    hi  value  source      sense  mod
    {   3,   0, "Display Type",     0,    3,   0,    3,     1, kSourceSet,    10,   0},  // 0 centred, 1 stretched, 2 mirrored tiles, 3 tiles
    {   4,   1, "Force Gradient",   0,    1,   0,    1,     0, kSourceSet,    10,   0},  // 1 = show 8-bit images by brightness too
    {   5,   3, "Smoothing",        0,   10,   0,   10,     2, kSourceSet,    10,   0},  // BlurPixels passes
    {   6,   4, "Random Order",     0,    1,   0,    1,     0, kSourceSet,    10,   0},  // 1 random file, 0 the next file of the pattern
    {   7,   5, "File or Screen",   0,    1,   0,    1,     0, kSourceSet,    10,   0},  // 0 file, 1 capture of the frame surface
    {   8,   2, "Duration",         0, 1000,   0, 1000,    12, kSourceSet,    10,   0},  // seconds per picture
    {   9,   9, "Strength",       -10,   10, -10,   10,     1, kSourceSet,    10,   0},  // draw calls per frame
    {  30,  -1, "Draw Start",       0,  100,   0,  100,     0, kSourceSet,    10,   0},  // the draw window
    {  31,  -1, "Draw Stop",        0,  100,   0,  100,   100, kSourceSet,    10,   0},  // the draw window
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kBitmapOperations = {
    .defineControls = DefineControlsOperation{defineControls},
    .draw = DrawOperation{stagingDraw},
    .allocate = AllocateOperation{stagingAllocate},
    .start = StartOperation{stagingStart},
    .free = FreeOperation{freeModuleState},
};

} // namespace lumio
