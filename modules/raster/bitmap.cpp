// Bitmap: pictures through the animated palette: a file (or the frame itself at
// half size) turned into 8-bit indices, smoothed and painted; a loader thread
// does the reading.
#include "modules/raster/bitmap.h"

#include "modules/kinds.h"

namespace lumio {
using namespace bitmap_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot             reg  name               min   max   lo    hi  value  source     sense  mod
    {kDisplayType,      0, "Display Type",      0,    3,    0,    3,     1, kSourceSet,    10,   0},  // 0 centred, 1 stretched, 2 mirrored tiles, 3 tiles
    {kForceGradient,    1, "Force Gradient",    0,    1,    0,    1,     0, kSourceSet,    10,   0},  // 1 = show 8-bit images by brightness too
    {kSmoothing,        3, "Smoothing",         0,   10,    0,   10,     2, kSourceSet,    10,   0},  // BlurPixels passes
    {kRandomOrder,      4, "Random Order",      0,    1,    0,    1,     0, kSourceSet,    10,   0},  // 1 random file, 0 the next file of the pattern
    {kFileOrScreen,     5, "File or Screen",    0,    1,    0,    1,     0, kSourceSet,    10,   0},  // 0 file, 1 capture of the frame surface
    durationRow().withRegistrySlot(2).withLimits(0, 1000).withValue(12),  // seconds per picture
    strengthRow(),
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kBitmapOperations = stagingOperations<kControls>;

} // namespace lumio
