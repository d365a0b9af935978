// Random: keeps switching what is shown: random combinations of the display's own
// modules, saved displays, saved sound displays, or the sequencer's list.
#include "modules/kinds.h"

namespace lumio {
namespace {

// The controls, in the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot  reg  name               min   max   lo    hi  value  source      sense  mod
    {   0,   0, "Actv/Svd/Snd",      0,    2,   0,    2,     2, kSourceSet,    10,   0},
    {   1,   1, "Maximum at once",   1,   22,   1,   22,     1, kSourceSet,    10,   0},
    {   3,   3, "Random Controls",   0,    1,   0,    1,     0, kSourceSet,    10,   0},
    {   4,   4, "Clear Screen",      0,    1,   0,    1,     1, kSourceSet,    10,   0},
    {   5,  -1, "Random Order",      0,    1,   0,    1,     1, kSourceSet,    10,   0},
    {   8,   2, "Duration",          1, 1000,   1, 1000,    16, kSourceSet,    10,   0},
    {   9,   9, "Strength",        -10,   10, -10,   10,     1, kSourceSet,    10,   0},
};

int32_t defineControls(ModuleContext& ctx) { return defineControlTable(ctx, kControls); }

} // namespace

// Staging: the drawing of this kind is not built yet; its draw changes nothing and answers 0.
const ModuleOperations kRandomOperations = {defineControls, stagingDraw, stagingAllocate, stagingStart, stagingFree, nullptr};

} // namespace lumio
