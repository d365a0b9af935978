// Wander: one pen point moving at a constant velocity and bouncing off the edges,
// each step drawn with a shape brush as rotated copies and tiles, exactly as Star
// draws its streaks. Nothing is erased and it never restarts by itself.
#include "modules/vector/wander.h"

#include <algorithm>

#include "base/random.h"
#include "gfx/painter.h"
#include "modules/kinds.h"

namespace lumio {
using namespace wander_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot         reg  name              min   max   lo    hi  value  source     sense  mod
    {kXSpeed,       1, "X Speed",          1,   60,    1,   60,     5, kSourceSet,    10,   0},
    {kYSpeed,       2, "Y Speed",          1,   60,    1,   60,     5, kSourceSet,    10,   0},
    strengthRow(),
    xTilingRow().withValue(2),
    yTilingRow().withValue(2),
    tileTypeRow(),
    symmetryRow().withLimits(1, 128).withValue(8),
    sweepRow().withRegistrySlot(15),
    {kType,        20, "Type",             0,   17,    0,   17,     6, kSourceSet,    10,   0},
    {kDiameter,    21, "Diameter",         1,  320,    1,  320,    80, kSourceSet,    10,   1},
    {kRotation,    22, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides,       23, "Sides",            1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {kDiameter2,   24, "Diameter (2)",     1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation2,   25, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides2,      26, "Sides (2)",        1,   10,    1,   10,     1, kSourceSet,    10,   0},
    {kDiameter3,   27, "Diameter (3)",     1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation3,   28, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides3,      29, "Sides (3)",        1,   10,    1,   10,     1, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, WanderState, is in the header)
// ---------------------------------------------------------------------------
void moveWanderPoint(WanderState& s) {
    s.prevX = s.x;
    s.prevY = s.y;
    s.x += s.vx;
    s.y += s.vy;
    if (s.x > s.frameW) {
        s.vx = -s.vx;
        s.x = s.frameW;
    }
    if (s.y > s.frameH) {
        s.vy = -s.vy;
        s.y = s.frameH;
    }
    if (s.x < 0) {
        s.x = 0;
        s.vx = -s.vx;
    }
    if (s.y < 0) {
        s.y = 0;
        s.vy = -s.vy;
    }
}

namespace {

// Somewhere in the first third of the way to the centre, past its first sixth.
// A frame too small to have a sixth starts on the edge.
int32_t startingPlace(int32_t centre) {
    const int32_t sixth = centre / 3;
    return sixth + rand() % std::max<int32_t>(1, sixth);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
void startWander(ModuleContext& ctx, WanderState& s) {
    s.vx = startValue(ctx, kXSpeed);
    s.vy = startValue(ctx, kYSpeed);
    s.tiling = {startValue(ctx, kXTiling), startValue(ctx, kYTiling), startValue(ctx, kTileType)};
    s.symmetry = startValue(ctx, kSymmetry);
    s.sweep = startValue(ctx, kSweep);
    s.diameters = {startValue(ctx, kDiameter), startValue(ctx, kDiameter2), startValue(ctx, kDiameter3)};
    s.spins = {brushSpinOf(startValue(ctx, kRotation)), brushSpinOf(startValue(ctx, kRotation2)),
               brushSpinOf(startValue(ctx, kRotation3))};
    s.sides = {startValue(ctx, kSides), startValue(ctx, kSides2), startValue(ctx, kSides3)};
    // The stamps spread out as the point speeds up.
    shapeBrushInit(s.brush, ctx.dc, s.sides, startValue(ctx, kType), (s.vx + s.vy) / 3 + 3, s.diameters, s.spins);
    s.brush.runFlag = ctx.displayRunning;
    s.frameW = ctx.width;
    s.frameH = ctx.height;
    s.cx = ctx.width >> 1;
    s.cy = ctx.height >> 1;
    s.colour = 0;
    s.x = s.prevX = startingPlace(s.cx);
    s.y = s.prevY = startingPlace(s.cy);
}

int32_t drawStep(ModuleContext& ctx, WanderState& s) {
    s.colour = s.colour + 1 >= gfx::kLogicalEntries ? 0 : s.colour + 1;
    const ScopedShapeBrush selection(s.brush, gfx::paletteIndex(s.colour));

    // "Sweep" stays as it was at start.
    readLiveControl(ctx, kXTiling, s.tiling.xTiling);
    readLiveControl(ctx, kYTiling, s.tiling.yTiling);
    readLiveControl(ctx, kSymmetry, s.symmetry);
    readLiveBrushControls(ctx, s.brush, s.diameters);

    moveWanderPoint(s);
    // Every copy is turned, the first by 0.
    drawStrokeCopies(ctx, s.brush, s.tiling, {s.cx, s.cy}, s.symmetry, symmetryStep(s.sweep, s.symmetry),
                     {s.prevX, s.prevY}, {s.x, s.y});

    // The stamps turn from one call to the next.
    for (std::size_t level = 0; level < 3; ++level) s.brush.angle[level] += s.brush.spin[level];
    return 0;
}

} // namespace

const ModuleOperations kWanderOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<WanderState, drawStep>,
    .allocate = allocateWith<WanderState>,
    .start = startWith<WanderState, startWander>,
    .free = kFreeState,
};

} // namespace lumio
