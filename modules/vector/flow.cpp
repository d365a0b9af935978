// Flow: a tunnel of hollow regular polygons offset by drifting sine waves and
// turned by an angle that runs along the ring index, flat and growing with
// the index or placed along z and projected through the module's camera;
// each ring in the palette index of its depth, the tunnel of "Trail Length"
// calls earlier redrawn in black.
#include "modules/vector/flow.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/numeric.h"
#include "base/trig.h"
#include "gfx/painter.h"
#include "gfx/selection.h"
#include "modules/kinds.h"

namespace lumio {
using namespace flow_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name             min   max   lo    hi  value  source     sense  mod
    {kSides,          0, "Sides",           3,   20,    3,   20,     5, kSourceSet,    10,   1},
    {kThickness,      1, "Thickness",       1,   50,    1,   50,     1, kSourceSet,    10,   1},
    {kXRate,          2, "X Rate",       -100,  100, -100,  100,    15, kSourceSet,    10,   1},
    {kYRate,          3, "Y Rate",       -100,  100, -100,  100,    11, kSourceSet,    10,   1},
    {kRotateRate,     4, "Rotate Rate",  -100,  100, -100,  100,     1, kSourceSet,    10,   1},
    {kDepth,          8, "Depth",           1,  198,    1,  198,    32, kSourceSet,    10,   1},
    {kXSpan,          6, "X Span",          1,   50,    1,   50,    20, kSourceSet,    10,   1},
    {kYSpan,          7, "Y Span",          1,   50,    1,   50,    20, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(5),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    clipTilesRow().withValue(1),
    {kFlux,          14, "Flux",            1,   50,    1,   50,    25, kSourceSet,    10,   1},
    {kTrailLength,   15, "Trail Length",    1,   30,    1,   30,     1, kSourceSet,    10,   0},
    {kXRotation,     16, "X Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {kYRotation,     17, "Y Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {kZRotation,     18, "Z Rotation",   -100,  100, -100,  100,     0, kSourceSet,    10,   1},
    {kSpacing,       19, "Spacing",         0,  100,    0,  100,    25, kSourceSet,    10,   1},
    drawStartRow(),
    drawStopRow(),
};

// The controls re-read every draw call while their source moves, in the
// order they are evaluated, and where each lands.
struct LiveControl {
    int slot;
    int32_t FlowControls::*field;
};
constexpr LiveControl kLiveControls[] = {
    {kSides, &FlowControls::sides},         {kThickness, &FlowControls::thickness},
    {kXRate, &FlowControls::xRate},         {kYRate, &FlowControls::yRate},
    {kRotateRate, &FlowControls::rotateRate}, {kDepth, &FlowControls::depth},
    {kXSpan, &FlowControls::xSpan},         {kYSpan, &FlowControls::ySpan},
    {kXTiling, &FlowControls::xTiling},     {kYTiling, &FlowControls::yTiling},
    {kFlux, &FlowControls::flux},           {kXRotation, &FlowControls::xRotation},
    {kYRotation, &FlowControls::yRotation}, {kZRotation, &FlowControls::zRotation},
    {kSpacing, &FlowControls::spacing},
};

// The 3-D camera: a little way back with a moderate lens.
constexpr double kCameraZ = -500.0;
constexpr double kCameraFocal = 400.0;
// A spin at or below this counts as none when the form is chosen.
constexpr float kStillSpin = 0.0001f;

// A control's value times a factor: the product in double, kept in single.
float scaled(int32_t value, double factor) { return static_cast<float>(value * factor); }

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, FlowState, is in the header)
// ---------------------------------------------------------------------------
FlowRing flowRing(const FlowState& s, const FlowFrame& f, const Rotation3D& turn, int32_t ring) {
    const auto index = static_cast<float>(ring);
    const int32_t centreX = s.cx + ftol(portableSin(index * f.rateX + f.phaseX) * f.spanX);
    const int32_t centreY = s.cy + ftol(portableSin(index * f.rateY + f.phaseY) * f.spanY);
    const auto angle = static_cast<float>(portableSin(index / f.flux) + index * f.turnRate + f.turnPhase);
    const float radius = s.solid ? s.size * 0.33333334f : index * s.size / static_cast<float>(f.depth);
    const float cornerStep = 6.2831855f / static_cast<float>(f.sides);

    FlowRing r;
    r.count = std::clamp(f.sides, 0, kFlowMaxSides);
    for (int32_t v = 0; v < r.count; ++v) {
        double sine = 0.0, cosine = 0.0;
        portableSinCos(angle + static_cast<float>(v) * cornerStep, sine, cosine);
        r.corners[v] = {centreX + ftol(radius * sine), centreY + ftol(radius * cosine)};
    }
    if (!s.solid) return r;

    // Along z, centred on the tunnel's own depth: the eraser then finds every
    // ring where it was drawn, even when "Depth" has moved in between.
    const int32_t z = ring * f.spacing - f.depth * f.spacing / 2;
    for (int32_t v = 0; v < r.count; ++v) {
        Point3D point{static_cast<double>(r.corners[v].x - s.cx), static_cast<double>(r.corners[v].y - s.cy),
                      static_cast<double>(z)};
        rotatePoint3D(point, turn);
        int32_t sx = 0, sy = 0;
        const bool rejected = projectPoint(s.camera, point, sx, sy) != 0;
        if (rejected || (sx == 0 && sy == 0) || std::abs(sx) > kFlowProjectionLimit ||
            std::abs(sy) > kFlowProjectionLimit)
            return FlowRing{};
        r.corners[v] = {sx, sy};
    }
    return r;
}

namespace {

void drawPolygon(gfx::Painter& dc, std::span<const IntPoint> corners) {
    std::array<gfx::Point, kFlowMaxSides> points;
    for (std::size_t v = 0; v < corners.size(); ++v) points[v] = {corners[v].x, corners[v].y};
    dc.Polygon(std::span(points).first(corners.size()));
}

// One ring in outline (the null brush is selected), once or in every
// admitted tile, clipped to its tile when "Clip Tiles" says so.
void drawRing(ModuleContext& ctx, const FlowState& s, const FlowFrame& f, const FlowRing& ring) {
    const std::span<const IntPoint> corners(ring.corners.data(), static_cast<std::size_t>(ring.count));
    if (corners.empty()) return;
    gfx::Painter& dc = *ctx.dc;
    if (f.xTiling == 1 && f.yTiling == 1) {
        drawPolygon(dc, corners);
        return;
    }
    const TileSize tile = tileSize(s.frameW, s.frameH, f.xTiling, f.yTiling);
    drawTiledFigure(&dc, corners, f.xTiling, f.yTiling, tile.tw, tile.th, f.tileType, s.clipTiles != 0,
                    [&ctx, &dc](std::span<const IntPoint> placed) {
                        if (ctx.keepDrawing()) drawPolygon(dc, placed);
                    });
}

void strokeRing(ModuleContext& ctx, const FlowState& s, const FlowFrame& f, const Rotation3D& turn, int32_t ring,
                gfx::Colour colour) {
    const gfx::ScopedPen pen(ctx.dc, gfx::CreatePen(gfx::PenStyle::Solid, f.thickness, colour));
    drawRing(ctx, s, f, flowRing(s, f, turn, ring));
}

enum class Pass { DrawAndErase, EraseOnly };

// Ring by ring from the centre outwards: ring i of the old tunnel in black
// (RGB 0, not a palette entry, so the palette never lights it), then ring i
// of the new one in the next index of the colour walk. The pass runs over as
// many rings as the deeper of the two has, so a tunnel that grew or shrank
// is erased whole. A stop of the display or a spent drawing budget ends the
// pass between two rings.
void tunnelPass(ModuleContext& ctx, const FlowState& s, const FlowFrame& drawn, const FlowFrame& old, Pass pass) {
    if (!ctx.dc) return;
    const gfx::ScopedBrush hollow(ctx.dc, gfx::kNullBrush);
    const int32_t ringCount = std::max(drawn.depth, old.depth);
    const Rotation3D drawnTurn = makeRotation3D(drawn.angleX, drawn.angleY, drawn.angleZ);
    const Rotation3D oldTurn = makeRotation3D(old.angleX, old.angleY, old.angleZ);
    int32_t colour = s.colour, step = s.colourStep;
    for (int32_t ring = 0; ring < ringCount && ctx.keepDrawing(); ++ring) {
        colour += step;
        if (colour >= gfx::kLogicalEntries - 1) {
            colour = gfx::kLogicalEntries - 1;
            step = -step;
        } else if (colour <= 0) {
            colour = 0;
            step = -step;
        }
        if (ring < old.depth) strokeRing(ctx, s, old, oldTurn, ring, gfx::kBlack);
        if (pass == Pass::DrawAndErase && ring < drawn.depth)
            strokeRing(ctx, s, drawn, drawnTurn, ring, gfx::paletteIndex(colour));
    }
}

// The tunnel of the coming call and the spins from the controls as last read.
void applyControls(ModuleContext& ctx, FlowState& s) {
    const FlowControls& c = s.controls;
    FlowFrame& f = (*s.frames)[0];
    f.sides = c.sides;
    f.thickness = c.thickness;
    f.rateX = scaled(c.xRate, 0.005);
    f.rateY = scaled(c.yRate, 0.005);
    f.turnRate = scaled(c.rotateRate, 0.0033333334);
    f.depth = c.depth;
    f.spanX = static_cast<float>(c.xSpan * 0.01 * ctx.width);
    f.spanY = static_cast<float>(c.ySpan * 0.01 * ctx.height);
    f.xTiling = c.xTiling;
    f.yTiling = c.yTiling;
    f.flux = static_cast<float>(c.flux + 3);
    s.spinX = scaled(c.xRotation, 0.001);
    s.spinY = scaled(c.yRotation, 0.001);
    s.spinZ = scaled(c.zRotation, 0.001);
    f.spacing = c.spacing * 20;
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
bool allocateFrames(FlowState& s) { return allocateBlock(s.frames); }

void startFlow(ModuleContext& ctx, FlowState& s) {
    // An empty ring: every old tunnel has depth 0, so nothing is erased at first.
    *s.frames = FlowFrames{};
    for (const LiveControl& live : kLiveControls) s.controls.*live.field = startValue(ctx, live.slot);
    applyControls(ctx, s);
    FlowFrame& f = (*s.frames)[0];
    f.tileType = startValue(ctx, kTileType);

    s.restartTime = durationDeadline(ctx);
    s.clipTiles = startValue(ctx, kClipTiles);
    s.trailCalls = startValue(ctx, kTrailLength);
    s.solid = std::fabs(s.spinX) > kStillSpin || std::fabs(s.spinY) > kStillSpin || std::fabs(s.spinZ) > kStillSpin;
    s.cx = ctx.width >> 1;
    s.cy = ctx.height >> 1;
    s.frameW = ctx.width;
    s.frameH = ctx.height;
    setViewport(s.camera, {0, 0, ctx.width, ctx.height});
    s.camera.camZ = kCameraZ;
    s.camera.focal = kCameraFocal;
    s.colour = 0;
    s.colourStep = 1;
    s.size = static_cast<float>(std::max(ctx.height + ftol(f.spanY), ctx.width + ftol(f.spanX)));
}

// The oldest tunnel of the trail in black; the younger ones stay.
void eraseOldest(ModuleContext& ctx, FlowState& s) {
    tunnelPass(ctx, s, (*s.frames)[0], (*s.frames)[static_cast<std::size_t>(s.trailCalls)], Pass::EraseOnly);
}

int32_t drawStep(ModuleContext& ctx, FlowState& s) {
    for (const LiveControl& live : kLiveControls) readLiveControl(ctx, live.slot, s.controls.*live.field);
    applyControls(ctx, s);

    FlowFrames& frames = *s.frames;
    tunnelPass(ctx, s, frames[0], frames[static_cast<std::size_t>(s.trailCalls)], Pass::DrawAndErase);
    // frames[k] becomes frames[k + 1]; the oldest falls out, frames[0] stays.
    std::copy_backward(frames.begin(), frames.end() - 1, frames.end());

    FlowFrame& next = frames[0];
    next.phaseX += next.rateX;
    next.phaseY += next.rateY;
    next.turnPhase += next.turnRate;
    next.angleX += s.spinX;
    next.angleY += s.spinY;
    next.angleZ += s.spinZ;

    if (durationOver(ctx, s.restartTime)) {
        eraseOldest(ctx, s);
        restartModule(ctx);
    }
    return 0;
}

void releaseFlow(ModuleContext& ctx, FlowState& s) {
    if (ctx.running()) eraseOldest(ctx, s);
    freeCamera(s.camera);
}

} // namespace

const ModuleOperations kFlowOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<FlowState, drawStep>,
    .allocate = allocateWith<FlowState, allocateFrames>,
    .start = startWith<FlowState, startFlow>,
    .free = freeWith<FlowState, releaseFlow>,
};

} // namespace lumio
