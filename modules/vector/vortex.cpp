// Vortex: a ring of vertices shrinking from beyond the farthest corner towards a
// centre while it turns back and forth, filling the band each edge swept since
// the previous call with a colour that depends on the vertex and advances every
// call, so the collapsing ring paints a spiral of stripes.
#include "modules/vector/vortex.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "base/random.h"
#include "base/trig.h"
#include "framework/tiling.h"
#include "gfx/painter.h"
#include "gfx/selection.h"
#include "modules/kinds.h"

namespace lumio {
using namespace vortex_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot             reg  name               min   max   lo    hi  value  source     sense  mod
    {kVertices,         0, "Vertices",          2,  500,    2,  500,    60, kSourceSet,    10,   0},
    {kSpasticity,       1, "Spasticity",        1,  300,    1,  300,   300, kSourceSet,    10,   1},
    {kAmplitude,        2, "Amplitude",         1,  200,    1,  200,    20, kSourceSet,    10,   1},
    {kReverses,        -1, "Reverses",          1,  100,    1,  100,   100, kSourceSet,    10,   0},
    {kType,             4, "Type",              0,    5,    0,    5,     1, kSourceSet,    10,   0},
    {kCollapseRate,     5, "Collapse Rate",     1,   50,    1,   50,     5, kSourceSet,    10,   1},
    {kRadiusFlux,       6, "Radius Flux",       0,  100,    0,  100,    34, kSourceSet,    10,   1},
    {kFluxAmplitude,    7, "Flux Amplitude",    0,  400,    0,  400,     0, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(3).withLimits(0, 1000).withValue(20),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    clipTilesRow().withValue(1),
    {kSides,           -1, "Sides",             1,   20,    1,   20,     1, kSourceSet,    10,   1},
    {kChecker,         -1, "Checker",           0,    1,    0,    1,     0, kSourceSet,    10,   0},
    xCenterRow().withSlot(kXCenter),
    yCenterRow().withSlot(kYCenter),
    drawStartRow(),
    drawStopRow(),
};
static_assert(kControls[0].slot == kVertices && kControls[0].absMax == kVortexMostVertices,
              "the ring holds as many vertices as \"Vertices\" allows");

// rand() (0..32767) as a fraction 0..1.
constexpr float kRandomFraction = 0.000030518509f;
// Radians of turn per unit of "Amplitude".
constexpr float kTurnPerAmplitude = 0.0033333334f;
// The ripple's phase step per vertex per unit of "Radius Flux".
constexpr float kFluxPerRadiusFlux = 0.031836994f;
// The ring's vertices share this angle out (a hair over 2 pi).
constexpr float kFullTurn = 6.283184f;
// Added before the modulo so the stripe index stays positive as the calls count up.
constexpr int32_t kStripeOffset = 100000;
// Every call that draws answers like a refused one, so the display loop draws
// Vortex once per frame and rests 10 ms after it; a restart answers 0.
constexpr int32_t kDrawnForThisFrame = kDrawWindowClosed;

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, VortexState, is in the header)
// ---------------------------------------------------------------------------
int32_t vortexColourIndex(int32_t colourType, int32_t vertex, int32_t vertexCount) {
    int32_t index = vertex;
    if (vertex & 1) {
        switch (colourType) {
        case 1: index = vertexCount - vertex; break;
        case 2: index = vertex + 20; break;
        case 3: index = vertex * vertex; break;
        case 4: index = vertex / 2; break;
        case 5: index = 2 * vertex; break;
        default: break;
        }
    }
    return imod(index, gfx::kLogicalEntries);
}

void straightenVortexSides(std::span<VortexVertex> ring, int32_t sides) {
    const auto count = static_cast<int32_t>(ring.size());
    if (sides <= 1 || count == 0) return;
    const int32_t run = count / sides;
    for (int32_t side = 0; side < sides; ++side) {
        const int32_t a = side * run;
        const int32_t b = std::min(a + run, count - 1);
        const int64_t length = b - a;
        const VortexVertex& from = ring[static_cast<std::size_t>(a)];
        const VortexVertex& to = ring[static_cast<std::size_t>(b)];
        for (int32_t f = 0; f < length; ++f) {
            VortexVertex& p = ring[static_cast<std::size_t>(a + f)];
            p.x = static_cast<int32_t>(((length - f) * from.x + int64_t{f} * to.x) / length);
            p.y = static_cast<int32_t>(((length - f) * from.y + int64_t{f} * to.y) / length);
        }
    }
}

namespace {

std::span<VortexVertex> ringOf(VortexState& s) {
    return std::span(*s.ring).first(static_cast<std::size_t>(s.vertexCount));
}

// A larger "Spasticity" gives a smaller divisor: the turn swings to and fro
// faster as the radius shrinks, and so turns the ring less in the end.
float turnDivisorFor(int32_t spasticity) {
    return (static_cast<float>(rand()) * kRandomFraction + 3.0f) * static_cast<float>(301 - spasticity);
}

// A control's value with a random fraction of one added.
float withRandomFraction(int32_t value) {
    return static_cast<float>(rand()) * kRandomFraction + static_cast<float>(value);
}

// The centre in pixels, from percent of the frame.
void placeCentre(const ModuleContext& ctx, VortexState& s) {
    s.cx = ftol(static_cast<double>(static_cast<float>(ctx.width) * s.xCenter) * 0.01);
    s.cy = ftol(static_cast<double>(static_cast<float>(ctx.height) * s.yCenter) * 0.01);
}

// The distance from the centre to the frame corner farthest from it.
float farthestCornerDistance(const ModuleContext& ctx, const VortexState& s) {
    int64_t farthest = 0;
    for (int64_t x : {int64_t{0}, int64_t{ctx.width}})
        for (int64_t y : {int64_t{0}, int64_t{ctx.height}})
            farthest = std::max(farthest, (x - s.cx) * (x - s.cx) + (y - s.cy) * (y - s.cy));
    return static_cast<float>(std::sqrt(static_cast<double>(farthest)));
}

// Every vertex moves to the ring of the current radius (rippled along the
// ring), remembering where it was; then the radius shrinks and the ring turns,
// all vertices alike, by an amount whose sign swings as the radius shrinks.
void advanceRing(VortexState& s) {
    const std::span<VortexVertex> ring = ringOf(s);
    s.alive = false;
    for (int32_t v = s.vertexCount - 1; v >= 0; --v) {
        VortexVertex& p = ring[static_cast<std::size_t>(v)];
        p.prevX = p.x;
        p.prevY = p.y;
        const float ripplePhase = static_cast<float>(v) * s.fluxFrequency;
        double r = portableSin(ripplePhase) * s.fluxAmplitude + s.radius;
        if (r >= 0.0)
            s.alive = true;
        else
            r = 0.0;
        double sine = 0.0, cosine = 0.0;
        portableSinCos(p.angle, sine, cosine);
        p.x = ftol(r * sine) + s.cx;
        p.y = ftol(r * cosine) + s.cy;
    }
    s.radius -= s.collapse;
    const double turn = portableSin(static_cast<double>(s.radius / s.turnDivisor)) * s.turnAmplitude;
    for (VortexVertex& p : ring) p.angle = static_cast<float>(p.angle + turn);
    if (s.sides != 1) straightenVortexSides(ring, s.sides);
}

int32_t stripeIndex(const VortexState& s, int32_t colourIndex) {
    return s.reversed ? imod(colourIndex + s.callCount + kStripeOffset, gfx::kLogicalEntries)
                      : imod(kStripeOffset - colourIndex - s.callCount, gfx::kLogicalEntries);
}

// The band vertex v's edge swept, in each admitted tile: its corners are the
// edge now and the edge before, scaled and placed like any tiled figure. The
// bands have no outline. A stop is honoured between tiles.
void fillBands(ModuleContext& ctx, VortexState& s) {
    gfx::Painter& dc = *ctx.dc;
    const std::span<const VortexVertex> ring = ringOf(s);
    const TileSize size = tileSize(ctx.width, ctx.height, s.xTiling, s.yTiling);
    const gfx::ScopedPen pen(dc, gfx::kNullPen);
    const gfx::ScopedBrush brush(dc, gfx::kNullBrush);
    auto place = [&](const VectorTile& tile, int32_t x, int32_t y) {
        const IntPoint p = placeInTile(tile, scaleIntoTile({x, y}, s.xTiling, s.yTiling), size.tw, size.th);
        return gfx::Point{p.x, p.y};
    };
    for (const VectorTile& tile : vectorTiles(s.xTiling, s.yTiling, size.tw, size.th, s.tileType)) {
        if (!ctx.running()) break;
        if (s.clipTiles) dc.IntersectClipRect(tile.left, tile.top, tile.right, tile.bottom);
        for (int32_t v = 0; v < s.vertexCount; ++v) {
            // Checker: odd bands while reverseCount is even, even bands while it is odd.
            if (s.checker && ((v + s.reverseCount) & 1) == 0) continue;
            const VortexVertex& p = ring[static_cast<std::size_t>(v)];
            const VortexVertex& q = ring[static_cast<std::size_t>((v + 1) % s.vertexCount)];
            const std::array<gfx::Point, 4> band{place(tile, p.x, p.y), place(tile, q.x, q.y),
                                                 place(tile, q.prevX, q.prevY), place(tile, p.prevX, p.prevY)};
            dc.SelectObject(gfx::CreateSolidBrush(gfx::paletteIndex(stripeIndex(s, p.colourIndex))));
            dc.Polygon(band);
        }
        resetClip(&dc);
    }
}

// One pass: the colour direction turns every "Reverses" passes, then the
// bands are filled. The turn is decided once per pass, before the tiles, so
// a pass that admits no tile (type 1 on a single tile) cannot step over it.
void drawPass(ModuleContext& ctx, VortexState& s) {
    if (s.reverses < kVortexNeverReverses && s.reverseCount == s.reverses) {
        s.reverseCount = 0;
        s.reversed = !s.reversed;
    }
    if (ctx.dc) fillBands(ctx, s);
    ++s.reverseCount;
    ++s.callCount;
}

// A modulatable control's new value when its source moves, else none.
std::optional<int32_t> liveValue(ModuleContext& ctx, int slot) {
    if (!isLiveSource(ctx.control(slot).source)) return std::nullopt;
    int32_t value = 0;
    readLiveControl(ctx, slot, value);
    return value;
}

// The moving controls, in the order they are evaluated; "Spasticity" and
// "Flux Amplitude" draw a new random part each time they move, a moving
// "Collapse Rate" has none.
void readLiveControls(ModuleContext& ctx, VortexState& s) {
    if (const auto v = liveValue(ctx, kSpasticity)) s.turnDivisor = turnDivisorFor(*v);
    if (const auto v = liveValue(ctx, kAmplitude)) s.turnAmplitude = static_cast<float>(*v) * kTurnPerAmplitude;
    if (const auto v = liveValue(ctx, kCollapseRate)) s.collapse = static_cast<float>(*v);
    if (const auto v = liveValue(ctx, kRadiusFlux)) s.fluxFrequency = static_cast<float>(*v) * kFluxPerRadiusFlux;
    if (const auto v = liveValue(ctx, kFluxAmplitude)) s.fluxAmplitude = withRandomFraction(*v);
    readLiveControl(ctx, kXTiling, s.xTiling);
    readLiveControl(ctx, kYTiling, s.yTiling);
    readLiveControl(ctx, kSides, s.sides);
    if (const auto v = liveValue(ctx, kXCenter)) s.xCenter = static_cast<float>(*v);
    if (const auto v = liveValue(ctx, kYCenter)) s.yCenter = static_cast<float>(*v);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
bool allocateRing(VortexState& s) { return allocateBlock(s.ring); }

void startVortex(ModuleContext& ctx, VortexState& s) {
    s.vertexCount = startValue(ctx, kVertices);
    s.turnDivisor = turnDivisorFor(startValue(ctx, kSpasticity));
    s.turnAmplitude = static_cast<float>(startValue(ctx, kAmplitude)) * kTurnPerAmplitude;
    s.reverses = startValue(ctx, kReverses);
    s.colourType = startValue(ctx, kType);
    s.collapse = withRandomFraction(startValue(ctx, kCollapseRate));
    s.fluxFrequency = static_cast<float>(startValue(ctx, kRadiusFlux)) * kFluxPerRadiusFlux;
    s.fluxAmplitude = withRandomFraction(startValue(ctx, kFluxAmplitude));
    s.waitMs = durationMs(ctx);
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);
    s.clipTiles = startValue(ctx, kClipTiles) != 0;
    s.sides = startValue(ctx, kSides);
    s.checker = startValue(ctx, kChecker) != 0;
    s.xCenter = static_cast<float>(startValue(ctx, kXCenter));
    s.yCenter = static_cast<float>(startValue(ctx, kYCenter));
    placeCentre(ctx, s);
    s.radius = farthestCornerDistance(ctx, s);

    // All vertices at the centre, the angles shared out from the last vertex back.
    const float angleStep = kFullTurn / static_cast<float>(s.vertexCount);
    float angle = 0.0f;
    for (int32_t v = s.vertexCount - 1; v >= 0; --v) {
        VortexVertex& p = (*s.ring)[static_cast<std::size_t>(v)];
        p.x = s.cx;
        p.y = s.cy;
        p.angle = angle;
        angle += angleStep;
        p.colourIndex = vortexColourIndex(s.colourType, v, s.vertexCount);
    }
    s.reverseCount = 0;
    s.reversed = false;
    // The first ring is placed with the centre as where it came from, so the
    // first pass fills from the first ring to the second.
    advanceRing(s);
    s.callCount = 1;
    s.alive = true;
}

int32_t drawStep(ModuleContext& ctx, VortexState& s) {
    readLiveControls(ctx, s);
    placeCentre(ctx, s);
    if (s.alive) {
        advanceRing(s);
        drawPass(ctx, s);
        s.restartTime = ctx.ticks() + s.waitMs;
    }
    // The restart time follows the ring while it is alive, so the wait is
    // counted from the last pass drawn.
    if (durationOver(ctx, s.restartTime)) {
        restartModule(ctx);
        return 0;
    }
    return kDrawnForThisFrame;
}

} // namespace

const ModuleOperations kVortexOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<VortexState, drawStep>,
    .allocate = allocateWith<VortexState, allocateRing>,
    .start = startWith<VortexState, startVortex>,
    .free = kFreeState,
};

} // namespace lumio
