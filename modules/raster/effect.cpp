// Effect: no picture of its own: every "Duration" seconds one burst of
// full-surface operations on what the lower kinds have painted.
#include "modules/raster/effect.h"

#include "modules/kinds.h"

namespace lumio {
using namespace effect_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot         reg  name            min   max   lo    hi  value  source     sense  mod
    {kRectangle,   -1, "Rectangle",      0,    2,    0,    2,     0, kSourceSet,    10,   0},  // nested inverted rectangles: 0 off, 1 once, 2 twice
    {kEllipse,     -1, "Ellipse",        0,    2,    0,    2,     0, kSourceSet,    10,   0},  // nested inverted ellipse outlines: 0 off, 1 once, 2 twice
    {kRedraw,      -1, "Redraw",         0,   13,    0,   13,     0, kSourceSet,    10,   0},  // mirror fold; 0 off
    {kBlocks,      -1, "Blocks",         0,    4,    0,    4,     0, kSourceSet,    10,   0},  // blob shape 1..4; 0 off
    {kTimeOfDay,   -1, "Time of day",    0,    1,    0,    1,     0, kSourceSet,    10,   0},  // clock text
    {kChecker,     -1, "Checker",        0,    1,    0,    1,     0, kSourceSet,    10,   0},  // inverting chequer
    {kXStrength,   -1, "X Strength",    10,  500,   10,  500,   100, kSourceSet,    10,   0},  // XS: horizontal step, column width, blob count
    {kYStrength,   -1, "Y Strength",    10,  500,   10,  500,    80, kSourceSet,    10,   0},  // YS: vertical step, row height, blob size
    durationRow().withRegistrySlot(3).withLimits(0, 1000).withValue(8),  // seconds between bursts
    strengthRow(),
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// Staging: the drawing of this kind is not built yet.
const ModuleOperations kEffectOperations = stagingOperations<kControls>;

} // namespace lumio
