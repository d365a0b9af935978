// Wipe: clears the frame to black every "Duration" seconds with an animated
// transition repeated in every tile of a grid: bands sweeping across, a
// diagonal band, or blocks in random order. The whole wipe runs inside one
// draw call, paced by short sleeps so that it can be watched, and always
// ends with the whole frame black.
#include "modules/raster/wipe.h"

#include <algorithm>
#include <span>
#include <utility>

#include "base/random.h"
#include "base/ticks.h"
#include "framework/tiling.h"
#include "gfx/painter.h"
#include "gfx/selection.h"
#include "modules/kinds.h"

namespace lumio {
using namespace wipe_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot     reg  name       min   max   lo    hi  value  source        sense  mod
    {kType,     0, "Type",      0,    3,    0,    3,     0, kSourceRandom,    10,   0},  // 0 left to right, 1 right to left, 2 diagonal, 3 random blocks
    {kXStep,    1, "X Step",    1,  100,    1,   10,     8, kSourceRandom,    10,   0},  // horizontal step and block width
    {kYStep,    2, "Y Step",    1,  100,    1,   10,     8, kSourceRandom,    10,   0},  // vertical step and block height
    {kSpeed,    3, "Speed",     1,   64,    1,   64,     6, kSourceSet,       10,   0},  // pacing
    durationRow().withLimits(0, 1000).withValue(20),  // seconds between wipes
    strengthRow(),
    xTilingRow().withRange(3, 8).withValue(4).withSource(kSourceRandom).withModulatable(0),  // tiles across
    yTilingRow().withRange(3, 8).withValue(4).withSource(kSourceRandom).withModulatable(0),  // tiles down
    tileTypeRow().withLimits(0, 3),  // types 0..3 only
    drawStartRow(),
    drawStopRow(),
};

// ---------------------------------------------------------------------------
// Algorithms (the state, WipeState, is in the header)
// ---------------------------------------------------------------------------
Clock& clockOf(const ModuleContext& ctx) { return ctx.clock ? *ctx.clock : systemClock(); }

// One shape of the wipe, a quadrilateral in area coordinates, filled black in
// every admitted tile; then the pause. False when the display has stopped,
// which ends the wipe early.
bool drawShape(ModuleContext& ctx, WipeState& s, const std::array<IntPoint, 4>& shape) {
    const int32_t tileWidth = s.wipeWidth / s.xTiling, tileHeight = s.wipeHeight / s.yTiling;
    drawTiledFigure(ctx.dc, shape, s.xTiling, s.yTiling, tileWidth, tileHeight, s.tileType, false,
                    [&](std::span<const IntPoint> placed) {
                        std::array<gfx::Point, 4> corners;
                        for (std::size_t k = 0; k < corners.size(); ++k) corners[k] = {placed[k].x, placed[k].y};
                        ctx.dc->Polygon(corners);
                    });
    if (const uint32_t pause = wipePauseMs(s.speed, s.paceCount)) clockOf(ctx).sleep(pause);
    ++s.paceCount;
    return ctx.running();
}

std::array<IntPoint, 4> band(int32_t x, const WipeState& s) {
    return {{{x, 0}, {x + s.xStep, 0}, {x + s.xStep, s.wipeHeight}, {x, s.wipeHeight}}};
}

void sweepLeftToRight(ModuleContext& ctx, WipeState& s) {
    for (int32_t x = 0; x < s.wipeWidth; x += s.xStep)
        if (!drawShape(ctx, s, band(x, s))) return;
}

void sweepRightToLeft(ModuleContext& ctx, WipeState& s) {
    for (int32_t x = s.wipeWidth; x > 0; x -= s.xStep)
        if (!drawShape(ctx, s, band(x, s))) return;
}

// A band between two corners of the area walking round it: its top pair runs
// along the top edge and then down the right one, its left pair down the left
// edge and then along the bottom.
void sweepDiagonal(ModuleContext& ctx, WipeState& s) {
    IntPoint top0{0, 0}, top1{s.xStep, 0}, left0{0, s.yStep}, left1{0, 0};
    auto alongTop = [&](IntPoint& p) {
        if (p.x < s.wipeWidth) p.x += s.xStep;
        else p.y += s.yStep;
    };
    auto downLeft = [&](IntPoint& p) {
        if (p.y < s.wipeHeight) p.y += s.yStep;
        else p.x += s.xStep;
    };
    do {
        if (!drawShape(ctx, s, {top0, top1, left0, left1})) return;
        alongTop(top0);
        alongTop(top1);
        downLeft(left0);
        downLeft(left1);
    } while (top1.y < s.wipeHeight && left1.x < s.wipeWidth);
}

// Blocks of X Step x Y Step (at least 15 x 15) in an order shuffled by the
// process's random numbers.
void scatterBlocks(ModuleContext& ctx, WipeState& s) {
    s.xStep = std::max(s.xStep, kWipeMinBlockStep);
    s.yStep = std::max(s.yStep, kWipeMinBlockStep);
    const int32_t columns = std::min(s.wipeWidth / s.xStep, kWipeMaxBlockColumns);
    const int32_t rows = std::min(s.wipeHeight / s.yStep, kWipeMaxBlockRows);
    WipeBlockOrder& order = *s.blocks;
    auto at = [&](int32_t column, int32_t row) -> WipeBlock& {
        return order[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(row)];
    };
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) at(c, r) = {static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t otherColumn = rand() % columns;
            const int32_t otherRow = rand() % rows;
            std::swap(at(c, r), at(otherColumn, otherRow));
        }
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t left = at(c, r).column * s.xStep, top = at(c, r).row * s.yStep;
            const int32_t right = left + s.xStep, bottom = top + s.yStep;
            if (!drawShape(ctx, s, {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}})) return;
        }
}

// The whole wipe. However it ends (the display stopping halfway included),
// the frame is black afterwards: the fill goes over the whole frame, whatever
// clip another module left behind.
void runWipe(ModuleContext& ctx, WipeState& s) {
    if (!ctx.dc) return;
    resetClip(ctx.dc);
    {
        const gfx::ScopedPen pen(ctx.dc, gfx::kBlackPen);
        const gfx::ScopedBrush brush(ctx.dc, gfx::kBlackBrush);
        switch (s.wipeType) {
        case kWipeLeftToRight: sweepLeftToRight(ctx, s); break;
        case kWipeRightToLeft: sweepRightToLeft(ctx, s); break;
        case kWipeDiagonal: sweepDiagonal(ctx, s); break;
        default: scatterBlocks(ctx, s); break;
        }
    }
    gfx::Painter& dc = *ctx.dc;
    dc.unmetered([&] { dc.PatBlt(0, 0, dc.width(), dc.height(), gfx::Rop::Blackness); });
}

} // namespace

uint32_t wipePauseMs(int32_t speed, uint32_t paceCount) {
    if (speed >= 32) return static_cast<uint32_t>(10 * speed - 300);
    return paceCount % 32 < static_cast<uint32_t>(std::max(speed, 0)) ? 10u : 0u;
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
namespace {

bool allocateBlockOrder(WipeState& s) { return allocateBlock(s.blocks); }

// The type, steps and tiling for the next wipe; the pacing goes on where it was.
void startWipe(ModuleContext& ctx, WipeState& s) {
    s.wipeWidth = ctx.width + kWipeAreaMargin;
    s.wipeHeight = ctx.height + kWipeAreaMargin;
    s.wipeType = startValue(ctx, kType);
    s.xStep = startValue(ctx, kXStep);
    s.yStep = startValue(ctx, kYStep);
    s.speed = startValue(ctx, kSpeed);
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);
    s.nextWipe = durationDeadline(ctx);
    if (ctx.dc) ctx.dc->SetStretchBltMode(gfx::StretchMode::ColorOnColor);
}

int32_t drawStep(ModuleContext& ctx, WipeState& s) {
    if (!tickAtOrAfter(ctx.ticks(), s.nextWipe)) return 0;
    runWipe(ctx, s);
    restartModule(ctx);
    return 0;
}

// A module freed while the display goes on (another display comes) leaves
// the frame black for it.
void wipeIfRunning(ModuleContext& ctx, WipeState& s) {
    if (ctx.running()) runWipe(ctx, s);
}

} // namespace

const ModuleOperations kWipeOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<WipeState, drawStep>,
    .allocate = allocateWith<WipeState, allocateBlockOrder>,
    .start = startWith<WipeState, startWipe>,
    .free = freeWith<WipeState, wipeIfRunning>,
};

} // namespace lumio
