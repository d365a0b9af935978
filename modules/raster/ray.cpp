// Ray: one strip of palette indices as long as the surface perimeter, rotated
// and rippled every call and painted as concentric scaled rings.
#include "modules/raster/ray.h"

#include "modules/kinds.h"

namespace lumio {
using namespace ray_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot         reg  name           min   max   lo    hi  value  source     sense  mod
    {kFrequency,    0, "Frequency",     1,  200,    1,  200,    50, kSourceSet,    10,   1},  // Fq
    {kAmplitude,    1, "Amplitude",     1,  200,    1,  200,    12, kSourceSet,    10,   1},  // A
    {kDensity,      2, "Density",       1,  500,    1,  500,     1, kSourceSet,    10,   0},  // slope of the initial strip
    {kFolding,      3, "Folding",       0,   20,    0,   20,     2, kSourceSet,    10,   1},  // F = 2 x value
    {kShiftRate,    4, "Shift Rate", -500,  500, -500,  500,     3, kSourceSet,    10,   1},  // S
    {kRayType,      5, "Ray Type",      0,    3,    0,    3,     0, kSourceSet,    10,   0},  // wave used on the strip
    durationRow().withRegistrySlot(6).withLimits(0, 1000).withValue(20),  // seconds between the end of one pattern and the next
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    {kDiffuse,     14, "Diffuse",       0,   64,    0,   64,     0, kSourceSet,    10,   1},  // noise
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kRayOperations = stagingOperations<kControls>;

} // namespace lumio
