// Whip: Bezier curves over bouncing control points, each drawn as a chain of
// short shape-brush strokes whose sizes pulse along the chain.
#include "modules/vector/whip.h"

#include <span>

#include "base/numeric.h"
#include "base/trig.h"
#include "framework/tiling.h"
#include "gfx/painter.h"
#include "modules/kinds.h"

namespace lumio {
using namespace whip_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot           reg  name              min   max   lo    hi  value  source     sense  mod
    {kWhips,          0, "Whips",            1,   20,    1,   20,     1, kSourceSet,    10,   0},
    {kTrailLength,    2, "Trail Length",     1,  100,    1,  100,     2, kSourceSet,    10,   0},
    {kSpeed,          4, "Speed",            1,  320,    1,  320,     6, kSourceSet,    10,   1},
    durationRow().withRegistrySlot(5),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withRegistrySlot(1).withLimits(1, 32),
    sweepRow(),
    {kAngularity,    14, "Angularity",       1,  100,    1,  100,    60, kSourceSet,    10,   0},
    {kDensity,       15, "Density",          1, 1000,    1, 1000,   100, kSourceSet,    10,   0},
    {kFrequency,     16, "Frequency",        1,   30,    1,   30,     8, kSourceSet,    10,   1},
    {kOffset,        17, "Offset",           1,   30,    1,   30,     2, kSourceSet,    10,   1},
    {kType,           8, "Type",             0,   17,    0,   17,     2, kSourceSet,    10,   0},
    {kDiameter,       3, "Diameter",         1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {kRotation,       6, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides,          7, "Sides",            1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {kDiameter2,     20, "Diameter (2)",     1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {kRotation2,     21, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides2,        22, "Sides (2)",        1,   10,    1,   10,     4, kSourceSet,    10,   0},
    {kDiameter3,     23, "Diameter (3)",     1,  200,    1,  200,    60, kSourceSet,    10,   1},
    {kRotation3,     24, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides3,        25, "Sides (3)",        1,   10,    1,   10,     4, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

// The brush's three levels, outermost first.
constexpr std::array<int, 3> kDiameterSlots{kDiameter, kDiameter2, kDiameter3};
constexpr std::array<int, 3> kRotationSlots{kRotation, kRotation2, kRotation3};
constexpr std::array<int, 3> kSidesSlots{kSides, kSides2, kSides3};

// The controls re-read every draw call while their source moves, in the
// order they are evaluated (then "Frequency", "Offset", the diameters and
// the rotations), and where each lands.
struct LiveControl {
    int slot;
    int32_t WhipParams::*field;
};
constexpr LiveControl kLiveControls[] = {
    {kSpeed, &WhipParams::speed},       {kXTiling, &WhipParams::xTiling}, {kYTiling, &WhipParams::yTiling},
    {kSymmetry, &WhipParams::symmetry}, {kSweep, &WhipParams::sweep},
};

constexpr double kSpinPerRotation = 0.007;     // a "Rotation" step in radians per stamp
constexpr double kFrequencyUnit = 0.033333335; // a "Frequency" step in radians between levels
constexpr double kOffsetUnit = 0.0033333334;   // an "Offset" step in radians per stroke
constexpr float kFirstPulsePhase = -10000.0f;
constexpr int32_t kBounceMargin = 70;          // the points turn this far outside the frame

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, WhipState, is in the header)
// ---------------------------------------------------------------------------
void stepWhipColour(int32_t& colour, int32_t& step) {
    colour += step;
    if (colour > gfx::kLogicalEntries - 2) {
        colour = gfx::kLogicalEntries - 1;
        step = -step;
    }
    if (colour <= 0) {
        colour = 0;
        step = -step;
    }
}

gfx::Point whipCurvePoint(const std::array<gfx::Point, 4>& control, int32_t j, int32_t angularity) {
    std::array<float, 4> x{}, y{};
    for (std::size_t k = 0; k < 4; ++k) {
        x[k] = static_cast<float>(control[k].x);
        y[k] = static_cast<float>(control[k].y);
    }
    const auto near = static_cast<float>(angularity - j), far = static_cast<float>(j);
    const auto whole = static_cast<float>(angularity);
    for (std::size_t round = 3; round > 0; --round) {
        for (std::size_t k = 0; k < round; ++k) {
            x[k] = (near * x[k] + far * x[k + 1]) / whole;
            y[k] = (near * y[k] + far * y[k + 1]) / whole;
        }
    }
    return {ftol(x[0]), ftol(y[0])};
}

namespace {

// One drawing pass: the call's parameters, and the colour its curves start
// from (none when erasing: every stroke is black).
struct WhipPass {
    const WhipParams& params;
    int32_t colour = 0, colourStep = 0;
    bool erase = false;
};

// The whip along one placed curve, with a private copy of the parameters:
// angularity + 1 strokes from point to point along the curve, the first a
// single stamp at its start, the brush's sizes pulsing about two thirds of
// their own, its levels turning and the palette walking from stroke to
// stroke. Answers false once the display has stopped or the frame's drawing
// budget is spent.
bool drawWhip(ModuleContext& ctx, const WhipState& s, const WhipPass& pass, const std::array<gfx::Point, 4>& curve) {
    WhipParams q = pass.params;
    const std::array<float, 3> base = q.brush.size;
    int32_t colour = pass.colour, step = pass.colourStep;
    gfx::Point previous = curve[0];
    for (int32_t j = 0; j <= s.angularity; ++j) {
        if (!ctx.keepDrawing()) return false;
        const gfx::Point point = whipCurvePoint(curve, j, s.angularity);
        for (std::size_t k = 0; k < 3; ++k) {
            const float phase = static_cast<float>(k) * q.frequency + q.pulsePhase;
            q.brush.size[k] = static_cast<float>(portableSin(phase) * (base[k] * 0.33) + base[k] * 0.66);
        }
        gfx::Colour ink = gfx::kBlack;
        if (!pass.erase) {
            stepWhipColour(colour, step);
            ink = gfx::paletteIndex(colour);
        }
        {
            const ScopedShapeBrush selection(q.brush, ink);
            shapeBrushStroke(q.brush, point.x, point.y, previous.x, previous.y);
        }
        previous = point;
        for (std::size_t k = 0; k < 3; ++k) q.brush.angle[k] += pass.params.brush.spin[k];
        q.pulsePhase += q.offset;
    }
    return true;
}

// One curve, tiled without clipping: scaled into the tile, placed (and
// mirrored) by the common rule in every admitted tile, each tile's whip
// starting from the same brush and pulse.
void drawTiledCurve(ModuleContext& ctx, const WhipState& s, const WhipPass& pass, const gfx::Point* curve) {
    const WhipParams& p = pass.params;
    const TileSize size = tileSize(ctx.width, ctx.height, p.xTiling, p.yTiling);
    const bool mirrorColumns = tileMirrored(TileAxis::Columns, p.tileType);
    const bool mirrorRows = tileMirrored(TileAxis::Rows, p.tileType);
    std::array<IntPoint, 4> scaled;
    std::array<gfx::Point, 4> placed;
    for (std::size_t k = 0; k < 4; ++k) scaled[k] = scaleIntoTile({curve[k].x, curve[k].y}, p.xTiling, p.yTiling);
    for (int32_t n = 0; n < p.xTiling; ++n) {
        for (int32_t i = 0; i < p.yTiling; ++i) {
            if (!tileAdmitted(n, i, p.tileType)) continue;
            const VectorTile tile{n, i, 0, 0, 0, 0, mirrorColumns && (n & 1) != 0, mirrorRows && (i & 1) != 0};
            for (std::size_t k = 0; k < 4; ++k) {
                const IntPoint at = placeInTile(tile, scaled[k], size.tw, size.th);
                placed[k] = {at.x, at.y};
            }
            if (!drawWhip(ctx, s, pass, placed)) return;
        }
    }
}

// Curve k runs through points 2k .. 2k + 3, so neighbours share two points
// and ceil(whipCount / 2) curves are drawn. Each curve, and each copy after
// it, starts its pulse one offset further, however much the frame's budget
// lets through.
void drawCurves(ModuleContext& ctx, const WhipState& s, WhipParams& p, const WhipPass& pass,
                const gfx::Point* points) {
    for (int32_t k = 0; 2 * k < s.whipCount; ++k) {
        if (ctx.keepDrawing()) drawTiledCurve(ctx, s, pass, points + 2 * k);
        p.pulsePhase += p.offset;
    }
}

// The figure from one point set: as it is, or as rotated copies about the
// frame centre. `p` is the pass's own copy of the call's parameters, whose
// pulse the curves move on.
void drawFigure(ModuleContext& ctx, const WhipState& s, WhipParams& p, const WhipPoints& points, int32_t colour,
                int32_t colourStep, bool erase) {
    const WhipPass pass{p, colour, colourStep, erase};
    if (p.symmetry == 1) {
        drawCurves(ctx, s, p, pass, points.data());
        return;
    }
    const float step = symmetryStep(p.sweep, p.symmetry);
    WhipPoints copy;
    for (int32_t c = 0; c < p.symmetry; ++c) {
        const float angle = static_cast<float>(c) * step;
        for (int32_t k = 0; k < s.pointCount; ++k) {
            IntPoint at{points[k].x - s.cx, points[k].y - s.cy};
            rotatePointInt(at, angle);
            copy[k] = {at.x + s.cx, at.y + s.cy};
        }
        drawCurves(ctx, s, p, pass, copy.data());
    }
}

void movePoints(WhipState& s, WhipPoints& points, WhipPoints& velocities, int32_t speed) {
    moveBezierPoints(std::span(points).first(s.pointCount), std::span(velocities).first(s.pointCount), speed, s.xMin,
                     s.xMax, s.yMin, s.yMax);
}

// The eraser replays the motion and strokes recorded trailCalls calls
// earlier in black (RGB 0, not a palette entry, so the palette never lights it).
void eraseStep(ModuleContext& ctx, WhipState& s) {
    WhipParams recorded = (*s.history)[static_cast<std::size_t>(s.historyErase)];
    movePoints(s, s.erasePoints, s.eraseVelocities, recorded.speed);
    drawFigure(ctx, s, recorded, s.erasePoints, 0, 0, true);
    s.historyErase = (s.historyErase + 1) % kWhipHistorySlots;
}

using Trail = ReplayTrail<WhipState, eraseStep, &WhipState::trailCalls, kWhipEndlessTrail>;

// The modulatable controls whose sources move, in their order of evaluation.
void readLiveControls(ModuleContext& ctx, WhipState& s) {
    WhipParams& p = s.params;
    for (const LiveControl& live : kLiveControls) readLiveControl(ctx, live.slot, p.*live.field);
    int32_t step = 0;
    if (isLiveSource(ctx.control(kFrequency).source)) {
        readLiveControl(ctx, kFrequency, step);
        p.frequency = static_cast<float>(step * kFrequencyUnit);
    }
    if (isLiveSource(ctx.control(kOffset).source)) {
        readLiveControl(ctx, kOffset, step);
        p.offset = static_cast<float>(step * kOffsetUnit);
    }
    for (std::size_t k = 0; k < 3; ++k) readLiveControlReal(ctx, kDiameterSlots[k], p.brush.size[k]);
    float rotation = 0.0f;
    for (std::size_t k = 0; k < 3; ++k)
        if (readLiveControlReal(ctx, kRotationSlots[k], rotation))
            p.brush.spin[k] = static_cast<float>(rotation * kSpinPerRotation);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
bool allocateHistory(WhipState& s) { return allocateBlock(s.history); }

void startWhip(ModuleContext& ctx, WhipState& s) {
    WhipParams& p = s.params;
    s.whipCount = startValue(ctx, kWhips);
    s.trailCalls = startValue(ctx, kTrailLength);
    p.speed = startValue(ctx, kSpeed);
    s.restartTime = durationDeadline(ctx);
    p.xTiling = startValue(ctx, kXTiling);
    p.yTiling = startValue(ctx, kYTiling);
    p.tileType = startValue(ctx, kTileType);
    p.symmetry = startValue(ctx, kSymmetry);
    p.sweep = startValue(ctx, kSweep);
    s.angularity = startValue(ctx, kAngularity);
    s.density = startValue(ctx, kDensity);
    p.frequency = static_cast<float>(startValue(ctx, kFrequency) * kFrequencyUnit);
    p.offset = static_cast<float>(startValue(ctx, kOffset) * kOffsetUnit);

    std::array<int32_t, 3> vertices{}, sizes{};
    std::array<float, 3> spins{};
    for (std::size_t k = 0; k < 3; ++k) {
        vertices[k] = startValue(ctx, kSidesSlots[k]);
        sizes[k] = startValue(ctx, kDiameterSlots[k]);
        spins[k] = static_cast<float>(startValue(ctx, kRotationSlots[k]) * kSpinPerRotation);
    }
    shapeBrushInit(p.brush, ctx.dc, vertices, startValue(ctx, kType), s.density, sizes, spins);

    p.pulsePhase = kFirstPulsePhase;
    s.pointCount = 2 * s.whipCount + 4;
    s.cx = ctx.width >> 1;
    s.cy = ctx.height >> 1;
    s.xMax = ctx.width + kBounceMargin;
    s.xMin = -kBounceMargin;
    s.yMax = ctx.height + kBounceMargin;
    s.yMin = -kBounceMargin;
    scatterBezierPoints(std::span(s.points).first(s.pointCount), std::span(s.velocities).first(s.pointCount),
                        ctx.width, ctx.height);
    s.erasePoints = s.points;
    s.eraseVelocities = s.velocities;

    Trail::begin(s);
    s.colour = 0;
    s.colourStep = 1;
}

int32_t drawStep(ModuleContext& ctx, WhipState& s) {
    if (Trail::restarting(ctx, s)) return 0;
    WhipParams& p = s.params;
    stepWhipColour(s.colour, s.colourStep);
    readLiveControls(ctx, s);
    for (std::size_t k = 0; k < 3; ++k) {
        s.spinTotals[k] += p.brush.spin[k];
        p.brush.angle[k] = s.spinTotals[k];
    }

    (*s.history)[static_cast<std::size_t>(s.historyWrite)] = p;
    movePoints(s, s.points, s.velocities, p.speed);
    drawFigure(ctx, s, p, s.points, s.colour, s.colourStep, false);
    s.historyWrite = (s.historyWrite + 1) % kWhipHistorySlots;

    Trail::afterDrawing(ctx, s);

    if (durationOver(ctx, s.restartTime)) Trail::restartWhenErased(ctx, s);
    return 0;
}

} // namespace

const ModuleOperations kWhipOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<WhipState, drawStep>,
    .allocate = allocateWith<WhipState, allocateHistory>,
    .start = startWith<WhipState, startWhip>,
    .free = freeWith<WhipState, Trail::eraseAtFree>,
};

} // namespace lumio
