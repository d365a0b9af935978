// Squiggle: a 3-D Lissajous curve traced on three sine waves, spun about three
// axes and drawn as its projected polyline in a walking palette index, with
// copies about the frame centre, always-clipped tiles and a black trail.
#include "modules/vector/squiggle.h"

#include <algorithm>
#include <new>

#include "base/numeric.h"
#include "base/random.h"
#include "base/trig.h"
#include "gfx/painter.h"
#include "gfx/selection.h"
#include "modules/kinds.h"

namespace lumio {
using namespace squiggle_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name             min   max   lo    hi  value  source     sense  mod
    {kPoints,         0, "Points",          2,  400,    2,  400,    40, kSourceSet,    10,   0},
    {kLatheX,         1, "Lathe X",         2,  100,    2,  100,     9, kSourceSet,    10,   0},
    {kLatheY,         2, "Lathe Y",         2,  100,    2,  100,    25, kSourceSet,    10,   0},
    {kLatheZ,         3, "Lathe Z",         2,  100,    2,  100,    22, kSourceSet,    10,   0},
    {kRadius,         4, "Radius",          0,  100,    0,  100,    90, kSourceSet,    10,   0},
    {kRotateX,        5, "Rotate X",        0,  500,    0,  500,    32, kSourceSet,    10,   1},
    {kRotateY,        6, "Rotate Y",        0,  500,    0,  500,    27, kSourceSet,    10,   1},
    {kRotateZ,        7, "Rotate Z",        0,  500,    0,  500,    16, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(16),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withValue(3),
    sweepRow(),
    {kWidth,         15, "Width",           1,   50,    1,   50,     1, kSourceSet,    10,   0},
    {kTrailLength,    8, "Trail Length",    1,  100,    1,  100,   100, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

// The controls re-read every draw call while their source moves, in the
// order they are evaluated, and where each lands.
struct LiveControl {
    int slot;
    int32_t SquiggleControls::*field;
};
constexpr LiveControl kLiveControls[] = {
    {kRotateX, &SquiggleControls::rotateX},   {kRotateY, &SquiggleControls::rotateY},
    {kRotateZ, &SquiggleControls::rotateZ},   {kXTiling, &SquiggleControls::xTiling},
    {kYTiling, &SquiggleControls::yTiling},   {kSymmetry, &SquiggleControls::symmetry},
    {kSweep, &SquiggleControls::sweep},
};

// A rotate control's value in radians per draw call: the product in double, kept in single.
float spinOf(int32_t rotate) { return static_cast<float>(rotate * 0.00033333333); }

// A long lens far away: little perspective, and no curve point ever comes
// near the camera.
constexpr double kCameraDistance = 3000.0;

// 1 / 32767: a random draw as a fraction.
constexpr double kRandomUnit = 0.000030518509;

template <typename T>
std::unique_ptr<T[]> allocatePoints(int32_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(count)]{});
}

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, SquiggleState, is in the header)
// ---------------------------------------------------------------------------
bool buildSquiggleCurve(SquiggleCurve& curve, int32_t pointCount, std::array<int32_t, 3> lathes, double radius) {
    std::array<float, 3> phase{};
    for (float& p : phase) p = static_cast<float>(rand() * kRandomUnit * 6.28);
    std::array<float, 3> increment{};
    for (std::size_t axis = 0; axis < 3; ++axis)
        increment[axis] = static_cast<float>(lathes[axis]) / static_cast<float>(pointCount);

    curve = SquiggleCurve{};
    if (pointCount < 1) return false;
    SquiggleCurve fresh{pointCount, allocatePoints<Point3D>(pointCount), allocatePoints<IntPoint>(pointCount),
                        allocatePoints<IntPoint>(pointCount), allocatePoints<gfx::Point>(pointCount)};
    if (!fresh.points || !fresh.screen || !fresh.copy || !fresh.polyline) return false;

    auto wave = [radius](float phaseNow) { return static_cast<double>(ftol(portableSin(phaseNow) * radius)); };
    for (int32_t j = 0; j < pointCount; ++j) {
        fresh.points[j] = {wave(phase[0]), wave(phase[1]), wave(phase[2])};
        for (std::size_t axis = 0; axis < 3; ++axis) phase[axis] += increment[axis];
    }
    curve = std::move(fresh);
    return true;
}

std::span<const IntPoint> projectSquiggle(SquiggleCurve& curve, const Camera3D& camera, const SquiggleParams& p) {
    const Rotation3D turn = makeRotation3D(p.angleX, p.angleY, p.angleZ);
    for (int32_t k = 0; k < curve.count; ++k) {
        Point3D point = curve.points[k];
        rotatePoint3D(point, turn);
        projectPoint(camera, point, curve.screen[k].x, curve.screen[k].y);
    }
    return {curve.screen.get(), static_cast<std::size_t>(curve.count)};
}

namespace {

// The polyline scaled into every admitted tile, always clipped to its tile.
void drawTiledPolyline(ModuleContext& ctx, const SquiggleCurve& curve, const SquiggleParams& p,
                       std::span<const IntPoint> points) {
    const TileSize tile = tileSize(ctx.width, ctx.height, p.xTiling, p.yTiling);
    gfx::Point* const polyline = curve.polyline.get();
    drawTiledFigure(ctx.dc, points, p.xTiling, p.yTiling, tile.tw, tile.th, p.tileType, true,
                    [&ctx, polyline](std::span<const IntPoint> placed) {
                        if (!ctx.keepDrawing()) return;
                        for (std::size_t k = 0; k < placed.size(); ++k) polyline[k] = {placed[k].x, placed[k].y};
                        ctx.dc->Polyline({polyline, placed.size()});
                    });
}

// The projection, and with more than one copy each copy turned about the
// frame centre. A stop of the display or a spent drawing budget ends the
// pass between two tiles.
void drawCurve(ModuleContext& ctx, SquiggleState& s, const SquiggleParams& p) {
    SquiggleCurve& curve = s.curve;
    if (curve.count == 0) return;
    const std::span<const IntPoint> screen = projectSquiggle(curve, s.camera, p);
    if (p.symmetry == 1) {
        drawTiledPolyline(ctx, curve, p, screen);
        return;
    }
    const float step = symmetryStep(p.sweep, p.symmetry);
    const std::span<IntPoint> copy(curve.copy.get(), screen.size());
    for (int32_t c = 0; c < p.symmetry && ctx.keepDrawing(); ++c) {
        const float angle = static_cast<float>(c) * step;
        for (std::size_t k = 0; k < screen.size(); ++k) {
            IntPoint turned{screen[k].x - s.cx, screen[k].y - s.cy};
            rotatePointInt(turned, angle);
            copy[k] = {turned.x + s.cx, turned.y + s.cy};
        }
        drawTiledPolyline(ctx, curve, p, copy);
    }
}

// Keeps the work of the largest pass so far: what erasing one curve costs.
void strokeCurve(ModuleContext& ctx, SquiggleState& s, const SquiggleParams& p, gfx::Colour colour) {
    if (!ctx.dc) return;
    const gfx::ScopedPen pen(ctx.dc, gfx::CreatePen(gfx::PenStyle::Solid, s.penWidth, colour));
    const int64_t before = ctx.dc->workDone();
    drawCurve(ctx, s, p);
    s.curveWork = std::max(s.curveWork, ctx.dc->workDone() - before);
}

// The eraser draws the curve as it stood trailFrames calls earlier in black
// (RGB 0, not a palette entry, so the palette never lights it). Pen and
// curve change only at a start, after the flush, so it covers what it replays.
void eraseStep(ModuleContext& ctx, SquiggleState& s) {
    strokeCurve(ctx, s, (*s.history)[static_cast<std::size_t>(s.historyErase)], gfx::kBlack);
    s.historyErase = (s.historyErase + 1) % kSquiggleHistorySlots;
}

// Erases what is left of a finite trail, whole curves only, as far as the
// display's run and the frame's drawing budget allow (with `atLeastOne` one
// curve in any case); answers whether it is all gone.
bool flushTrail(ModuleContext& ctx, SquiggleState& s, bool atLeastOne) {
    if (s.trailFrames >= kSquiggleEndlessTrail) return true;
    return eraseWholeFigures(
        ctx, s.curveWork, atLeastOne, [&s] { return s.historyErase != s.historyWrite; },
        [&ctx, &s] { eraseStep(ctx, s); });
}

// The restart once the trail is gone: at once, unless its erasing has to go
// on over the next calls' budgets, which then do nothing else (a display that
// has ended restarts as it is).
void restartWhenErased(ModuleContext& ctx, SquiggleState& s) {
    s.restartPending = !flushTrail(ctx, s, s.restartPending) && ctx.running();
    if (!s.restartPending) restartModule(ctx);
}

// The spins, tiling and copies from the controls as last read.
void applyControls(SquiggleState& s) {
    const SquiggleControls& c = s.controls;
    s.spinX = spinOf(c.rotateX);
    s.spinY = spinOf(c.rotateY);
    s.spinZ = spinOf(c.rotateZ);
    s.params.xTiling = c.xTiling;
    s.params.yTiling = c.yTiling;
    s.params.symmetry = c.symmetry;
    s.params.sweep = c.sweep;
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
bool allocateHistory(SquiggleState& s) { return allocateBlock(s.history); }

void startSquiggle(ModuleContext& ctx, SquiggleState& s) {
    for (const LiveControl& live : kLiveControls) s.controls.*live.field = startValue(ctx, live.slot);
    applyControls(s);
    s.pointCount = startValue(ctx, kPoints);
    s.restartTime = durationDeadline(ctx);
    s.params.tileType = startValue(ctx, kTileType);
    s.penWidth = startValue(ctx, kWidth);
    s.trailFill = 0;
    s.restartPending = false;
    s.curveWork = 0;
    s.trailFrames = 3 * startValue(ctx, kTrailLength);
    s.cx = ctx.width >> 1;
    s.cy = ctx.height >> 1;

    // Without memory the curve stays empty and every pass draws nothing.
    const double radius = s.cx * (startValue(ctx, kRadius) * 0.01);
    buildSquiggleCurve(s.curve, s.pointCount,
                       {startValue(ctx, kLatheX), startValue(ctx, kLatheY), startValue(ctx, kLatheZ)}, radius);

    // The state's camera starts as createCamera makes one; it is placed at
    // every start (the frame size never changes in between).
    setViewport(s.camera, {0, 0, ctx.width, ctx.height});
    s.camera.camZ = -kCameraDistance;
    s.camera.focal = kCameraDistance;
    s.params.angleX = s.params.angleY = s.params.angleZ = 0.0f;
    const int32_t slot = s.trailFrames < kSquiggleEndlessTrail ? s.trailFrames : 0;
    s.historyWrite = s.historyErase = slot;
    s.colour = 0;
    s.colourStep = 1;
}

int32_t drawStep(ModuleContext& ctx, SquiggleState& s) {
    if (s.restartPending) {
        restartWhenErased(ctx, s);
        return 0;
    }
    s.colour += s.colourStep;
    if (s.colour == gfx::kLogicalEntries - 1 || s.colour == 0) s.colourStep = -s.colourStep;

    for (const LiveControl& live : kLiveControls) readLiveControl(ctx, live.slot, s.controls.*live.field);
    applyControls(s);

    SquiggleParams& p = s.params;
    p.angleX += s.spinX;
    p.angleY += s.spinY;
    p.angleZ += s.spinZ;

    (*s.history)[static_cast<std::size_t>(s.historyWrite)] = p;
    strokeCurve(ctx, s, p, gfx::paletteIndex(s.colour));

    if (s.trailFrames >= kSquiggleEndlessTrail || s.trailFill < s.trailFrames)
        ++s.trailFill;
    else
        eraseStep(ctx, s);
    s.historyWrite = (s.historyWrite + 1) % kSquiggleHistorySlots;

    if (durationOver(ctx, s.restartTime)) restartWhenErased(ctx, s);
    return 0;
}

void releaseSquiggle(ModuleContext& ctx, SquiggleState& s) {
    flushTrail(ctx, s, true);
    s.curve = SquiggleCurve{};
    freeCamera(s.camera);
}

} // namespace

const ModuleOperations kSquiggleOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<SquiggleState, drawStep>,
    .allocate = allocateWith<SquiggleState, allocateHistory>,
    .start = startWith<SquiggleState, startSquiggle>,
    .free = freeWith<SquiggleState, releaseSquiggle>,
};

} // namespace lumio
