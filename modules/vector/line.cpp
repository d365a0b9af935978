// Line: a segment whose ends bounce independently; every call fills the
// quadrilateral it swept since the previous call.
#include "modules/vector/line.h"

#include <vector>

#include "base/numeric.h"
#include "gfx/selection.h"
#include "modules/kinds.h"

namespace lumio {
using namespace line_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name             min   max   lo    hi  value  source     sense  mod
    {kDeltaX1,        0, "Delta X1",        0,   50,    0,   50,     5, kSourceSet,    10,   0},
    {kDeltaY1,        1, "Delta Y1",        0,   50,    0,   50,     5, kSourceSet,    10,   0},
    {kDeltaX2,        2, "Delta X2",        0,   50,    0,   50,     5, kSourceSet,    10,   0},
    {kDeltaY2,        3, "Delta Y2",        0,   50,    0,   50,     5, kSourceSet,    10,   0},
    {kX1,             4, "X1",              0,  100,    0,  100,    25, kSourceSet,    10,   0},
    {kY1,             5, "Y1",              0,  100,    0,  100,    25, kSourceSet,    10,   1},
    {kX2,             6, "X2",              0,  100,    0,  100,    75, kSourceSet,    10,   1},
    {kY2,             7, "Y2",              0,  100,    0,  100,    75, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(16),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withValue(3),
    sweepRow(),
    {kTrailLength,    8, "Trail Length",    1,  100,    1,  100,   100, kSourceSet,    10,   0},
    {kColors,        -1, "Colors",          1,  400,    1,  400,     1, kSourceSet,    10,   0},
    {kType,          -1, "Type",            0,    1,    0,    1,     0, kSourceSet,    10,   0},
    {kRate,          -1, "Rate",            1,  100,    1,  100,     1, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

// The deltas re-read every draw call while their source moves, in the order
// they are evaluated: each sets one axis of an end's leading and trailing
// corner, keeping the direction the leading corner moves in.
struct LiveDelta {
    int slot;
    std::size_t leading, trailing;
    int32_t IntPoint::*axis;
};
constexpr LiveDelta kLiveDeltas[] = {
    {kDeltaX1, 0, 3, &IntPoint::x},
    {kDeltaY1, 0, 3, &IntPoint::y},
    {kDeltaX2, 1, 2, &IntPoint::x},
    {kDeltaY2, 1, 2, &IntPoint::y},
};

// The other controls re-read every draw call, after the deltas, and where each lands.
struct LiveControl {
    int slot;
    int32_t LineParams::*field;
};
constexpr LiveControl kLiveControls[] = {
    {kXTiling, &LineParams::xTiling},
    {kYTiling, &LineParams::yTiling},
    {kSymmetry, &LineParams::symmetry},
    {kSweep, &LineParams::sweep},
};

constexpr int32_t kLastIndex = gfx::kLogicalEntries - 1;

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, LineState, is in the header)
// ---------------------------------------------------------------------------
void fillLineStrips(gfx::Painter& dc, std::span<const IntPoint, 4> quad, int32_t colors, int32_t stripType,
                    int32_t colour, int32_t& stripToggle) {
    if (colors <= 1) {
        const std::array<gfx::Point, 4> corners{{{quad[0].x, quad[0].y}, {quad[1].x, quad[1].y},
                                                  {quad[2].x, quad[2].y}, {quad[3].x, quad[3].y}}};
        dc.Polygon(corners);
        return;
    }
    // The point k n-ths of the way from `from` to `to`.
    auto between = [colors](IntPoint to, IntPoint from, int32_t k) {
        return gfx::Point{static_cast<int32_t>((int64_t{k} * to.x + int64_t{colors - k} * from.x) / colors),
                          static_cast<int32_t>((int64_t{k} * to.y + int64_t{colors - k} * from.y) / colors)};
    };
    for (int32_t strip = 0; strip < colors; ++strip) {
        int32_t index = (colour + strip) % gfx::kLogicalEntries;
        if (stripType == 1) {
            stripToggle = stripToggle ^ 1;
            if (stripToggle == 1) index = kLastIndex - index;
        }
        const std::array<gfx::Point, 4> corners{between(quad[0], quad[1], strip), between(quad[3], quad[2], strip),
                                                between(quad[3], quad[2], strip + 1),
                                                between(quad[0], quad[1], strip + 1)};
        const gfx::ScopedPen pen(dc, gfx::CreatePen(gfx::PenStyle::Solid, 1, gfx::paletteIndex(index)));
        const gfx::ScopedBrush brush(dc, gfx::CreateSolidBrush(gfx::paletteIndex(index)));
        dc.Polygon(corners);
    }
}

namespace {

// One step: each corner in turn, x then y, moves by its velocity unless that
// would reach the upper limit or pass below the lower one; then it stays and
// that velocity turns.
void moveQuad(const LineState& s, LineQuad& quad, LineQuad& velocities) {
    auto step = [](int32_t& v, int32_t& d, int32_t lo, int32_t hi) {
        const int64_t next = int64_t{v} + d;
        if (next >= hi || next < lo)
            d = -d;
        else
            v = static_cast<int32_t>(next);
    };
    for (std::size_t k = 0; k < quad.size(); ++k) {
        step(quad[k].x, velocities[k].x, s.xMin, s.xMax);
        step(quad[k].y, velocities[k].y, s.yMin, s.yMax);
    }
}

// Up by "Rate" to 235 and down to 0, held at either end when a step overshoots it.
void walkColour(LineState& s) {
    s.colour += s.colourStep;
    if (s.colour > kLastIndex || s.colour <= 0) {
        s.colourStep = -s.colourStep;
        s.colour = s.colour > kLastIndex ? kLastIndex : 0;
    }
}

void readLiveControls(ModuleContext& ctx, LineState& s) {
    for (const LiveDelta& live : kLiveDeltas) {
        if (!isLiveSource(ctx.control(live.slot).source)) continue;
        int32_t delta = 0;
        readLiveControl(ctx, live.slot, delta);
        const int32_t direction = s.velocities[live.leading].*live.axis < 0 ? -1 : 1;
        s.velocities[live.leading].*live.axis = delta * direction;
        s.velocities[live.trailing].*live.axis = delta * direction;
    }
    for (const LiveControl& live : kLiveControls) readLiveControl(ctx, live.slot, s.params.*live.field);
}

// Every rotated copy of the quadrilateral, in every admitted tile, filled in
// strips; a single strip takes `brushColour` with no outline. The strips take
// their count, type and colours from the state as it is now, also for the
// eraser. A stop is honoured between quadrilaterals.
void fillCopies(ModuleContext& ctx, LineState& s, const LineParams& f, const LineQuad& quad,
                gfx::Colour brushColour) {
    if (!ctx.dc) return;
    gfx::Painter& dc = *ctx.dc;
    const gfx::ScopedPen pen(dc, gfx::kNullPen);
    const gfx::ScopedBrush brush(dc, gfx::CreateSolidBrush(brushColour));
    const TileSize size = tileSize(ctx.width, ctx.height, f.xTiling, f.yTiling);
    drawSymmetricFigure(&dc, std::vector<IntPoint>(quad.begin(), quad.end()), f.symmetry, f.sweep, {s.cx, s.cy},
                        f.xTiling, f.yTiling, size.tw, size.th, f.tileType, false,
                        [&](std::span<const IntPoint> placed) {
                            if (!ctx.running()) return;
                            fillLineStrips(dc, placed.first<4>(), s.colors, s.stripType, s.colour, s.stripToggle);
                        });
}

// The eraser replays the motion recorded trailFrames calls earlier with a
// black brush (RGB 0, so the palette never lights it); with several strips
// it repaints the old quadrilateral in the current strips instead.
void eraseStep(ModuleContext& ctx, LineState& s) {
    moveQuad(s, s.eraseQuad, s.eraseVelocities);
    fillCopies(ctx, s, (*s.history)[static_cast<std::size_t>(s.historyErase)], s.eraseQuad, gfx::kBlack);
    s.historyErase = (s.historyErase + 1) % kLineHistorySlots;
}

// Erases what is left of a finite trail, stopping as soon as the display ends.
void flushTrail(ModuleContext& ctx, LineState& s) {
    if (s.trailFrames >= kLineEndlessTrail) return;
    while (s.historyErase != s.historyWrite && ctx.running()) eraseStep(ctx, s);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
bool allocateHistory(LineState& s) { return allocateBlock(s.history); }

void startLine(ModuleContext& ctx, LineState& s) {
    const IntPoint first{startValue(ctx, kDeltaX1), startValue(ctx, kDeltaY1)};
    const IntPoint second{startValue(ctx, kDeltaX2), startValue(ctx, kDeltaY2)};
    s.velocities = {first, second, second, first};
    s.quad[0] = {idiv(startValue(ctx, kX1) * ctx.width, 100), idiv(startValue(ctx, kY1) * ctx.height, 100)};
    s.quad[1] = {idiv(startValue(ctx, kX2) * ctx.width, 100), idiv(startValue(ctx, kY2) * ctx.height, 100)};
    s.restartTime = durationDeadline(ctx);
    s.params.xTiling = startValue(ctx, kXTiling);
    s.params.yTiling = startValue(ctx, kYTiling);
    s.params.tileType = startValue(ctx, kTileType);
    s.params.symmetry = startValue(ctx, kSymmetry);
    s.params.sweep = startValue(ctx, kSweep);
    s.trailFrames = 3 * startValue(ctx, kTrailLength);
    s.colors = startValue(ctx, kColors);
    s.stripType = startValue(ctx, kType);
    s.colourStep = startValue(ctx, kRate);
    s.stripToggle = 0;
    s.trailFill = 0;
    s.cx = ctx.width >> 1;
    s.cy = ctx.height >> 1;
    s.xMax = ctx.width + kLineBounceMargin;
    s.xMin = -kLineBounceMargin;
    s.yMax = ctx.height + kLineBounceMargin;
    s.yMin = -kLineBounceMargin;

    // The ends one step back, so the first call fills the first step's sweep.
    s.quad[3] = {s.quad[0].x - first.x, s.quad[0].y - first.y};
    s.quad[2] = {s.quad[1].x - second.x, s.quad[1].y - second.y};
    s.eraseQuad = s.quad;
    s.eraseVelocities = s.velocities;

    const int32_t slot = s.trailFrames < kLineEndlessTrail ? s.trailFrames : 0;
    s.historyWrite = s.historyErase = slot;
    s.colour = 0;
}

int32_t drawStep(ModuleContext& ctx, LineState& s) {
    walkColour(s);
    readLiveControls(ctx, s);
    (*s.history)[static_cast<std::size_t>(s.historyWrite)] = s.params;
    moveQuad(s, s.quad, s.velocities);
    fillCopies(ctx, s, s.params, s.quad, gfx::paletteIndex(s.colour));
    s.stripToggle = s.trailFill % 2;

    if (s.trailFrames >= kLineEndlessTrail || s.trailFill < s.trailFrames)
        ++s.trailFill;
    else
        eraseStep(ctx, s);
    s.historyWrite = (s.historyWrite + 1) % kLineHistorySlots;

    if (durationOver(ctx, s.restartTime)) {
        flushTrail(ctx, s);
        restartModule(ctx);
    }
    return 0;
}

} // namespace

const ModuleOperations kLineOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<LineState, drawStep>,
    .allocate = allocateWith<LineState, allocateHistory>,
    .start = startWith<LineState, startLine>,
    .free = freeWith<LineState, flushTrail>,
};

} // namespace lumio
