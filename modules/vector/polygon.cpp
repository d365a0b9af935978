// Polygon: one filled polygon per call, its vertices drifting and bouncing off the
// edges; nothing is erased, so the pile turns into moving colour bands.
#include "modules/vector/polygon.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/numeric.h"
#include "base/random.h"
#include "gfx/painter.h"
#include "gfx/selection.h"
#include "modules/kinds.h"

namespace lumio {
using namespace polygon_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot        reg  name         min   max   lo    hi  value  source     sense  mod
    {kVertices,    0, "Vertices",    2,   20,    2,   20,     3, kSourceSet,    10,   0},
    {kSpeed,       2, "Speed",       1,  320,    1,  320,     4, kSourceSet,    10,   1},
    {kOutline,     3, "Outline",     0,    1,    0,    1,     0, kSourceSet,    10,   0},
    durationRow(),
    strengthRow(),
    xTilingRow().withRegistrySlot(4),
    yTilingRow().withRegistrySlot(5),
    tileTypeRow().withRegistrySlot(6),
    symmetryRow().withRegistrySlot(1).withLimits(1, 50).withValue(10),
    sweepRow(),
    drawStartRow(),
    drawStopRow(),
};
static_assert(kControls[0].slot == kVertices && kControls[0].absMax < kPolygonCornerSlots,
              "the corner arrays hold as many corners as \"Vertices\" allows");

// The controls re-read every draw call while their source moves, in the
// order they are evaluated, and where each lands.
struct LiveControl {
    int slot;
    int32_t PolygonState::*field;
};
constexpr LiveControl kLiveControls[] = {
    {kSpeed, &PolygonState::speed},       {kXTiling, &PolygonState::xTiling}, {kYTiling, &PolygonState::yTiling},
    {kSymmetry, &PolygonState::symmetry}, {kSweep, &PolygonState::sweep},
};

// The outline's index runs opposite to the fill's: this minus the fill's,
// so 1..236 (236, past the logical entries, draws entry 0 as GDI does).
constexpr int32_t kOutlineOpposite = gfx::kLogicalEntries;

// ---------------------------------------------------------------------------
// Algorithms (the state, PolygonState, is in the header)
// ---------------------------------------------------------------------------
void placeTiles(const ModuleContext& ctx, PolygonState& s) {
    s.tileW = idiv(ctx.width, s.xTiling);
    s.tileH = idiv(ctx.height, s.yTiling);
}

// Up to 235 and down to 0, turning on either end, so each end is filled once a turn.
void walkColour(PolygonState& s) {
    s.colour += s.colourStep;
    if (s.colour == gfx::kLogicalEntries - 1 || s.colour == 0) s.colourStep = -s.colourStep;
}

// Every rotated copy of the polygon, in every admitted tile, filled in the
// current index; no clip, so mirrored tiles' polygons meet at the borders.
// A stop is honoured between polygons.
void fillCopies(ModuleContext& ctx, const PolygonState& s) {
    if (!ctx.dc) return;
    const gfx::ScopedPen pen(ctx.dc, s.outline ? gfx::CreatePen(gfx::PenStyle::Solid, 1,
                                                                gfx::paletteIndex(kOutlineOpposite - s.colour))
                                               : gfx::kNullPen);
    const gfx::ScopedBrush brush(ctx.dc, gfx::CreateSolidBrush(gfx::paletteIndex(s.colour)));
    const std::vector<IntPoint> corners(s.corners.begin(), s.corners.begin() + s.vertexCount);
    std::array<gfx::Point, kPolygonCornerSlots> placed;
    drawSymmetricFigure(ctx.dc, corners, s.symmetry, s.sweep, {s.cx, s.cy}, s.xTiling, s.yTiling, s.tileW, s.tileH,
                        s.tileType, false, [&](std::span<const IntPoint> figure) {
                            if (!ctx.running()) return;
                            std::transform(figure.begin(), figure.end(), placed.begin(),
                                           [](IntPoint p) { return gfx::Point{p.x, p.y}; });
                            ctx.dc->Polygon(std::span(placed).first(figure.size()));
                        });
}

// Each coordinate moves by its velocity x speed unless that would carry it
// past the frame's edge (the edge itself is in); then it stays and turns.
void moveCorners(const ModuleContext& ctx, PolygonState& s) {
    auto step = [speed = s.speed](int32_t& v, int32_t& d, int32_t limit) {
        const int64_t next = int64_t{v} + int64_t{d} * speed;
        if (next < 0 || next > limit)
            d = -d;
        else
            v = static_cast<int32_t>(next);
    };
    for (int32_t k = 0; k < s.vertexCount; ++k) {
        step(s.corners[k].x, s.velocities[k].x, ctx.width);
        step(s.corners[k].y, s.velocities[k].y, ctx.height);
    }
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
// The surface is neither cleared nor erased: the new corners pile onto the old picture.
void startPolygon(ModuleContext& ctx, PolygonState& s) {
    s.vertexCount = startValue(ctx, kVertices);
    s.speed = std::min(startValue(ctx, kSpeed), kPolygonStartSpeedLimit);
    s.outline = startValue(ctx, kOutline) != 0 || s.vertexCount == 2; // two corners would fill nothing
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);
    s.symmetry = startValue(ctx, kSymmetry);
    s.sweep = startValue(ctx, kSweep);
    s.colourStep = 1;
    s.colour = 1;
    placeTiles(ctx, s);
    s.cx = ctx.width >> 1;
    s.cy = ctx.height >> 1;

    // Last corner first, inside the top-left tile; a frame narrower than its
    // tile count has tiles of size 0, and every corner then starts at 0.
    for (int32_t k = s.vertexCount - 1; k >= 0; --k) {
        s.corners[k].x = imod(rand(), s.tileW);
        s.corners[k].y = imod(rand(), s.tileH);
        s.velocities[k].x = (rand() & 1) ? -1 : 1;
        s.velocities[k].y = (rand() & 1) ? -1 : 1;
    }
    s.restartTime = durationDeadline(ctx);
}

// The corners move after drawing, so the first call fills them where they were scattered.
int32_t drawStep(ModuleContext& ctx, PolygonState& s) {
    for (const LiveControl& live : kLiveControls) readLiveControl(ctx, live.slot, s.*live.field);
    placeTiles(ctx, s);
    walkColour(s);
    fillCopies(ctx, s);
    moveCorners(ctx, s);
    if (durationOver(ctx, s.restartTime)) restartModule(ctx);
    return 0;
}

} // namespace

const ModuleOperations kPolygonOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<PolygonState, drawStep>,
    .allocate = allocateWith<PolygonState>,
    .start = startWith<PolygonState, startPolygon>,
    .free = kFreeState,
};

} // namespace lumio
