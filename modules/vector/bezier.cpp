// Bezier: a chain of cubic Bezier curves whose control points drift and bounce just
// outside the frame, stroked with a wide pen walking the palette, with a black
// trail, rotated copies and mirrored tiles.
#include "modules/vector/bezier.h"

#include <cstdlib>

#include "base/random.h"
#include "framework/tiling.h"
#include "gfx/painter.h"
#include "gfx/selection.h"
#include "modules/kinds.h"

namespace lumio {
using namespace bezier_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name            min   max   lo    hi  value  source      sense  mod
    {kBeziers,        0, "Beziers",        1,   20,   1,   20,     1, kSourceSet,    10,   0},
    {kTrailLength,    2, "Trail Length",   1,  100,   1,  100,   100, kSourceSet,    10,   0},
    {kWidth,          3, "Width",          1,  200,   1,  200,    12, kSourceSet,    10,   1},
    {kSpeed,          4, "Speed",          1,  320,   1,  320,     4, kSourceSet,    10,   1},
    xCenterRow().withSlot(kXCenter),
    yCenterRow().withSlot(kYCenter),
    durationRow().withRegistrySlot(5),
    strengthRow(),
    xTilingRow().withRegistrySlot(6),
    yTilingRow().withRegistrySlot(7),
    tileTypeRow().withRegistrySlot(8),
    clipTilesRow(),
    symmetryRow().withRegistrySlot(1).withLimits(1, 32).withValue(10),
    sweepRow(),
    drawStartRow(),
    drawStopRow(),
};

// The controls re-read every draw call while their source moves, in the
// order they are evaluated, and where each lands.
struct LiveControl {
    int slot;
    int32_t BezierFrameParams::*field;
};
constexpr LiveControl kLiveControls[] = {
    {kWidth, &BezierFrameParams::width},       {kSpeed, &BezierFrameParams::speed},
    {kXCenter, &BezierFrameParams::xCenter},   {kYCenter, &BezierFrameParams::yCenter},
    {kXTiling, &BezierFrameParams::xTiling},   {kYTiling, &BezierFrameParams::yTiling},
    {kSymmetry, &BezierFrameParams::symmetry}, {kSweep, &BezierFrameParams::sweep},
};

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, BezierState, is in the header)
// ---------------------------------------------------------------------------
void moveBezierPoints(std::span<gfx::Point> points, std::span<gfx::Point> velocities, int32_t speed, int32_t xMin,
                      int32_t xMax, int32_t yMin, int32_t yMax) {
    auto step = [speed](int& v, int& d, int32_t lo, int32_t hi) {
        const int64_t next = int64_t{v} + int64_t{d} * speed;
        if (next >= hi || next < lo)
            d = -d;
        else
            v = static_cast<int>(next);
    };
    for (std::size_t k = 0; k < points.size() && k < velocities.size(); ++k) {
        step(points[k].x, velocities[k].x, xMin, xMax);
        step(points[k].y, velocities[k].y, yMin, yMax);
    }
}

void scatterBezierPoints(std::span<gfx::Point> points, std::span<gfx::Point> velocities, int32_t width,
                         int32_t height) {
    const int32_t xSpan = std::abs(width - 10) + 1, ySpan = std::abs(height - 10) + 1;
    for (std::size_t k = 0; k < points.size() && k < velocities.size(); ++k) {
        points[k].x = rand() % xSpan + 5;
        points[k].y = rand() % ySpan + 5;
        velocities[k].x = (rand() & 1) ? -1 : 1;
        velocities[k].y = (rand() & 1) ? -1 : 1;
    }
}

namespace {

// One curve, tiled: columns outside, rows inside, each admitted tile placed
// (and mirrored) by the common rule, clipped to its tile when asked.
void drawTiledCurve(ModuleContext& ctx, const BezierState& s, const BezierFrameParams& f, const gfx::Point* curve) {
    gfx::Painter& dc = *ctx.dc;
    const TileSize size = tileSize(ctx.width, ctx.height, f.xTiling, f.yTiling);
    const bool mirrorColumns = tileMirrored(TileAxis::Columns, f.tileType);
    const bool mirrorRows = tileMirrored(TileAxis::Rows, f.tileType);
    std::array<IntPoint, 4> scaled;
    std::array<gfx::Point, 4> placed;
    for (std::size_t k = 0; k < 4; ++k) scaled[k] = scaleIntoTile({curve[k].x, curve[k].y}, f.xTiling, f.yTiling);
    for (int32_t n = 0; n < f.xTiling; ++n) {
        for (int32_t i = 0; i < f.yTiling; ++i) {
            if (!ctx.keepDrawing()) return;
            if (!tileAdmitted(n, i, f.tileType)) continue;
            const VectorTile tile{n, i, n * size.tw, i * size.th, (n + 1) * size.tw, (i + 1) * size.th,
                                  mirrorColumns && (n & 1) != 0, mirrorRows && (i & 1) != 0};
            if (s.clipTiles) dc.IntersectClipRect(tile.left, tile.top, tile.right, tile.bottom);
            for (std::size_t k = 0; k < 4; ++k) {
                const IntPoint p = placeInTile(tile, scaled[k], size.tw, size.th);
                placed[k] = {p.x, p.y};
            }
            dc.PolyBezier(placed);
            resetClip(&dc);
        }
    }
}

// Curve k runs through points 2k .. 2k + 3, so neighbours share two points
// and only ceil(N / 2) of the N requested curves are drawn.
void drawCurves(ModuleContext& ctx, const BezierState& s, const BezierFrameParams& f, const gfx::Point* pts) {
    for (int32_t k = 0; 2 * k < s.curveControl; ++k) drawTiledCurve(ctx, s, f, pts + 2 * k);
}

void drawFigure(ModuleContext& ctx, const BezierState& s, const BezierFrameParams& f, const BezierPoints& pts) {
    if (f.symmetry == 1) {
        drawCurves(ctx, s, f, pts.data());
        return;
    }
    const float step = symmetryStep(f.sweep, f.symmetry);
    const IntPoint centre = symmetryCentre(f.xCenter, f.yCenter, ctx.width, ctx.height);
    BezierPoints copy;
    for (int32_t c = 0; c < f.symmetry && ctx.keepDrawing(); ++c) {
        const float angle = static_cast<float>(c) * step;
        for (int32_t k = 0; k < s.pointCount; ++k) {
            IntPoint p{pts[k].x - centre.x, pts[k].y - centre.y};
            rotatePointInt(p, angle);
            copy[k] = {p.x + centre.x, p.y + centre.y};
        }
        drawCurves(ctx, s, f, copy.data());
    }
}

void strokeFigure(ModuleContext& ctx, const BezierState& s, const BezierFrameParams& f, const BezierPoints& pts,
                  gfx::Colour colour) {
    if (!ctx.dc) return;
    const gfx::ScopedPen pen(ctx.dc, gfx::CreatePen(gfx::PenStyle::Solid, f.width, colour));
    drawFigure(ctx, s, f, pts);
}

// The eraser replays the motion and strokes recorded trailFrames calls
// earlier in black (RGB 0, not a palette entry, so the palette never lights it).
void eraseStep(ModuleContext& ctx, BezierState& s) {
    const BezierFrameParams& e = (*s.history)[static_cast<std::size_t>(s.historyErase)];
    moveBezierPoints(std::span(s.erasePoints).first(s.pointCount), std::span(s.eraseVelocities).first(s.pointCount),
                     e.speed, s.xMin, s.xMax, s.yMin, s.yMax);
    strokeFigure(ctx, s, e, s.erasePoints, gfx::kBlack);
    s.historyErase = (s.historyErase + 1) % kBezierHistorySlots;
}

// Erases what is left of a finite trail; answers whether it is all gone. It
// stops as soon as the display ends, and, so that no figure is left half
// erased, before a figure that would not fit in what is left of the frame's
// drawing budget (the next draw takes it up).
bool flushTrail(ModuleContext& ctx, BezierState& s) {
    if (s.trailFrames >= kBezierEndlessTrail) return true;
    int64_t lastFigure = 0;
    while (s.historyErase != s.historyWrite && ctx.keepDrawing()) {
        if (ctx.dc && ctx.dc->workRemaining() < lastFigure) break;
        const int64_t before = ctx.dc ? ctx.dc->workDone() : 0;
        eraseStep(ctx, s);
        lastFigure = (ctx.dc ? ctx.dc->workDone() : 0) - before;
    }
    return s.historyErase == s.historyWrite;
}

// The restart once the trail is gone (at once, unless its erasing has to
// wait for the next frames' budgets; a display that has ended restarts as it is).
void restartWhenErased(ModuleContext& ctx, BezierState& s) {
    s.restartPending = !flushTrail(ctx, s) && ctx.running();
    if (!s.restartPending) restartModule(ctx);
}

// At the free: what the display's end leaves of the trail.
void eraseTrail(ModuleContext& ctx, BezierState& s) { flushTrail(ctx, s); }

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
bool allocateHistory(BezierState& s) { return allocateBlock(s.history); }

void startFigure(ModuleContext& ctx, BezierState& s) {
    BezierFrameParams& p = s.params;
    s.curveControl = startValue(ctx, kBeziers);
    s.trailFrames = 3 * startValue(ctx, kTrailLength);
    p.width = startValue(ctx, kWidth);
    p.speed = startValue(ctx, kSpeed);
    p.xCenter = startValue(ctx, kXCenter);
    p.yCenter = startValue(ctx, kYCenter);
    s.restartTime = durationDeadline(ctx);
    p.xTiling = startValue(ctx, kXTiling);
    p.yTiling = startValue(ctx, kYTiling);
    p.tileType = startValue(ctx, kTileType);
    s.clipTiles = startValue(ctx, kClipTiles);
    p.symmetry = startValue(ctx, kSymmetry);
    p.sweep = startValue(ctx, kSweep);
    s.trailFill = 0;
    s.restartPending = false;
    s.pointCount = 2 * s.curveControl + 4;

    // The limits stay where the starting width put them.
    s.xMax = ctx.width + p.width + 40;
    s.xMin = -p.width - 40;
    s.yMax = ctx.height + p.width + 40;
    s.yMin = -p.width - 40;

    scatterBezierPoints(std::span(s.points).first(s.pointCount), std::span(s.velocities).first(s.pointCount),
                        ctx.width, ctx.height);
    s.erasePoints = s.points;
    s.eraseVelocities = s.velocities;

    const int32_t slot = s.trailFrames < kBezierEndlessTrail ? s.trailFrames : 0;
    s.historyWrite = s.historyErase = slot;
    s.colour = 0;
    s.colourStep = 1;
}

int32_t drawStep(ModuleContext& ctx, BezierState& s) {
    if (s.restartPending) {
        restartWhenErased(ctx, s);
        return 0;
    }
    s.colour += s.colourStep;
    if (s.colour == gfx::kLogicalEntries - 1 || s.colour == 0) s.colourStep = -s.colourStep;

    for (const LiveControl& live : kLiveControls) readLiveControl(ctx, live.slot, s.params.*live.field);

    (*s.history)[static_cast<std::size_t>(s.historyWrite)] = s.params;
    moveBezierPoints(std::span(s.points).first(s.pointCount), std::span(s.velocities).first(s.pointCount),
                     s.params.speed, s.xMin, s.xMax, s.yMin, s.yMax);
    strokeFigure(ctx, s, s.params, s.points, gfx::paletteIndex(s.colour));

    if (s.trailFrames >= kBezierEndlessTrail || s.trailFill < s.trailFrames)
        ++s.trailFill;
    else
        eraseStep(ctx, s);
    s.historyWrite = (s.historyWrite + 1) % kBezierHistorySlots;

    if (durationOver(ctx, s.restartTime)) restartWhenErased(ctx, s);
    return 0;
}

} // namespace

const ModuleOperations kBezierOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<BezierState, drawStep>,
    .allocate = allocateWith<BezierState, allocateHistory>,
    .start = startWith<BezierState, startFigure>,
    .free = freeWith<BezierState, eraseTrail>,
};

} // namespace lumio
