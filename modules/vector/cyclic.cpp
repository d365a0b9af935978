// Cyclic: a ring of objects on Lissajous-like paths about the frame centre, each
// step drawn with a shape brush, with reflections, rotated copies and tiles.
#include "modules/vector/cyclic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>

#include "base/numeric.h"
#include "base/random.h"
#include "base/trig.h"
#include "framework/tiling.h"
#include "gfx/painter.h"
#include "modules/kinds.h"
#include "platform/pointer.h"

namespace lumio {
using namespace cyclic_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
// "Symmetry", "Diameter", "Rotation" and "Sides" once shared registry slots
// 4, 3, 5 and 6 with "Type II", "Type I", "Use Mouse" and "Reflect", so the
// registry kept one set of values for each pair; they now have 20..23 of
// their own (settings files key controls by name and are not affected).
constexpr ControlDef kControls[] = {
  // slot           reg  name              min   max   lo    hi  value  source        sense  mod
    {kObjects,        0, "Objects",          1,   99,    1,   99,     4, kSourceSet,       10,   0},
    {kSpasticity,     1, "Spasticity",     -50,   50,  -50,   50,    25, kSourceSet,       10,   1},
    {kTrailLength,    2, "Trail Length",     1,  100,    1,  100,   100, kSourceSet,       10,   0},
    {kTypeI,          3, "Type I",           1,    8,    1,    8,     1, kSourceRandom,    10,   0},
    {kTypeII,         4, "Type II",          1,    8,    1,    8,     1, kSourceRandom,    10,   0},
    {kUseMouse,       5, "Use Mouse",        0,    1,    0,    1,     0, kSourceSet,       10,   0},
    {kReflect,        6, "Reflect",          1,   15,    1,   15,     1, kSourceSet,       10,   1},
    durationRow(),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    clipTilesRow(),
    symmetryRow().withRegistrySlot(20).withLimits(1, 32),
    sweepRow(),
    {kRadiusScale,   -1, "Radius Scale",     1,  100,    1,  100,   100, kSourceSet,       10,   1},
    {kType,           7, "Type",             0,   17,    0,   17,     0, kSourceSet,       10,   0},
    {kDiameter,      21, "Diameter",         0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {kRotation,      22, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {kSides,         23, "Sides",            1,   10,    1,   10,     1, kSourceSet,       10,   0},
    {kDiameter2,     14, "Diameter (2)",     0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {kRotation2,     15, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {kSides2,        16, "Sides (2)",        1,   10,    1,   10,     1, kSourceSet,       10,   0},
    {kDiameter3,     17, "Diameter (3)",     0,  320,    0,  320,   100, kSourceSet,       10,   1},
    {kRotation3,     18, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,       10,   1},
    {kSides3,        19, "Sides (3)",        1,   10,    1,   10,     1, kSourceSet,       10,   0},
    drawStartRow(),
    drawStopRow(),
};

// The brush's three levels, outermost first.
constexpr std::array<int, 3> kDiameterSlots{kDiameter, kDiameter2, kDiameter3};
constexpr std::array<int, 3> kRotationSlots{kRotation, kRotation2, kRotation3};
constexpr std::array<int, 3> kSidesSlots{kSides, kSides2, kSides3};

constexpr double kRandUnit = 0.000030518509; // 1 / 32767: rand() as 0..1
constexpr double kSpinPerRotation = 0.007;   // a "Rotation" step in radians per stamp
constexpr float kRingTurn = 6.283184f;       // the ring's spacing: one turn over the objects

bool isLive(const ModuleContext& ctx, int slot) { return isLiveSource(ctx.control(slot).source); }

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, CyclicState, is in the header)
// ---------------------------------------------------------------------------
float cyclicSpasticityDivisor(int32_t spasticity) {
    return static_cast<float>(spasticity > 0 ? 51 - spasticity : 15 * std::abs(spasticity) + 1);
}

namespace {

// The phase increments, each from a new random draw, in the order A, B, C.
void drawPhaseIncrements(CyclicParams& p, float divisor) {
    const auto increment = [divisor](int32_t share) {
        return static_cast<float>((rand() * kRandUnit + 0.05) / (divisor * static_cast<float>(share)));
    };
    p.dA = increment(3);
    p.dB = increment(5);
    p.dC = increment(4);
}

// Every object at the centre, the phases at 0, the angles spread over a turn
// with the last object at 0.
void initialiseSet(CyclicObjectSet& set, const CyclicState& s) {
    set.phaseA = set.phaseB = set.phaseC = 0.0f;
    set.sinC = 0.0f;
    const float step = kRingTurn / static_cast<float>(s.objectCount);
    float angle = 0.0f;
    for (int32_t j = s.objectCount - 1; j >= 0; --j) {
        CyclicObject& o = set.objects[static_cast<std::size_t>(j)];
        o.x = s.cx;
        o.y = s.cy;
        o.angle = angle;
        angle += step;
    }
}

// The amplitude and the angle factor of one path type; false for a type
// outside 1..8, whose coordinate then stays where it is.
struct PathShape {
    double amplitude = 0.0, factor = 0.0;
};
bool pathShape(int32_t type, float a, float b, float s, PathShape& shape) {
    switch (type) {
    case 1: shape = {portableSin(a), portableCos(b)}; return true;
    case 2: shape = {portableSin(a), portableSin(a + b)}; return true;
    case 3: shape = {portableSin(a + b), portableSin(b)}; return true;
    case 4: shape = {portableSin(s + a), portableSin(s + b)}; return true;
    case 5: shape = {portableSin(a), portableSin(portableCos(b) + s)}; return true;
    case 6: shape = {portableSin(portableCos(a) + s), portableSin(a)}; return true;
    case 7: shape = {portableSin(s), portableSin(portableSin(s) + s)}; return true;
    case 8: shape = {portableSin(s + b), portableSin(s)}; return true;
    default: return false;
    }
}

// Object j of n in mouse mode: (j + 3) / (n + 3) of the way from the centre
// to the pointer, so the ring strings out along that line.
int32_t towardsPointer(int32_t j, int32_t n, int32_t pointer, int32_t centre) {
    return static_cast<int32_t>((int64_t{j + 3} * pointer + int64_t{n - j} * centre) / (n + 3));
}

// One call's move of an object set: prevX/prevY keep where each object was.
void advanceSet(CyclicObjectSet& set, const CyclicState& s, const CyclicParams& p) {
    const int32_t n = s.objectCount;
    auto objects = std::span(set.objects).first(static_cast<std::size_t>(n));
    if (s.useMouse) {
        for (int32_t j = n - 1; j >= 0; --j) {
            CyclicObject& o = objects[static_cast<std::size_t>(j)];
            o.prevX = o.x;
            o.prevY = o.y;
            o.x = towardsPointer(j, n, p.mouseX, s.cx);
            o.y = towardsPointer(j, n, p.mouseY, s.cy);
        }
        return;
    }
    PathShape shape;
    if (pathShape(s.typeX, set.phaseA, set.phaseB, set.sinC, shape)) {
        for (int32_t j = n - 1; j >= 0; --j) {
            CyclicObject& o = objects[static_cast<std::size_t>(j)];
            o.prevX = o.x;
            o.x = ftol(portableSin(shape.factor * o.angle) * shape.amplitude * p.radius) + s.cx;
        }
    }
    if (pathShape(s.typeY, set.phaseA, set.phaseB, set.sinC, shape)) {
        for (int32_t j = n - 1; j >= 0; --j) {
            CyclicObject& o = objects[static_cast<std::size_t>(j)];
            o.prevY = o.y;
            o.y = ftol(portableCos(shape.factor * o.angle) * shape.amplitude * p.radius) + s.cy;
        }
    }
    set.phaseA += p.dA;
    set.phaseB += p.dB;
    set.phaseC += p.dC;
    set.sinC = static_cast<float>(portableSin(set.phaseC));
    const double turn = portableSin(set.phaseA + set.phaseB) * 0.01;
    for (CyclicObject& o : objects) o.angle = static_cast<float>(o.angle + turn);
}

// One object's step from `was` to `now`, scaled into every admitted tile and
// drawn there once per reflection the mask asks for. Answers false once the
// display has stopped or the frame's drawing budget is spent.
bool strokeTiled(ModuleContext& ctx, const CyclicState& s, const CyclicParams& p, const ShapeBrush& brush,
                 IntPoint now, IntPoint was) {
    gfx::Painter& dc = *ctx.dc;
    const TileSize size = tileSize(ctx.width, ctx.height, p.xTiling, p.yTiling);
    const bool mirrorColumns = tileMirrored(TileAxis::Columns, p.tileType);
    const bool mirrorRows = tileMirrored(TileAxis::Rows, p.tileType);
    const IntPoint scaledNow = scaleIntoTile(now, p.xTiling, p.yTiling);
    const IntPoint scaledWas = scaleIntoTile(was, p.xTiling, p.yTiling);
    for (int32_t n = 0; n < p.xTiling; ++n) {
        for (int32_t i = 0; i < p.yTiling; ++i) {
            if (!ctx.keepDrawing()) return false;
            if (!tileAdmitted(n, i, p.tileType)) continue;
            const int32_t left = n * size.tw, right = left + size.tw, top = i * size.th, bottom = top + size.th;
            if (s.clipTiles) dc.IntersectClipRect(left, top, right, bottom);
            // Where the step lies inside the tile, mirrored as the tile type says.
            const bool flipX = mirrorColumns && (n & 1) != 0, flipY = mirrorRows && (i & 1) != 0;
            const int32_t x1 = flipX ? size.tw - scaledNow.x : scaledNow.x;
            const int32_t x2 = flipX ? size.tw - scaledWas.x : scaledWas.x;
            const int32_t y1 = flipY ? size.th - scaledNow.y : scaledNow.y;
            const int32_t y2 = flipY ? size.th - scaledWas.y : scaledWas.y;
            if (p.reflect & 1) shapeBrushStroke(brush, left + x1, top + y1, left + x2, top + y2);
            if (p.reflect & 2) shapeBrushStroke(brush, right - x1, top + y1, right - x2, top + y2);
            if (p.reflect & 4) shapeBrushStroke(brush, left + x1, bottom - y1, left + x2, bottom - y2);
            if (p.reflect & 8) shapeBrushStroke(brush, right - x1, bottom - y1, right - x2, bottom - y2);
            resetClip(&dc);
        }
    }
    return true;
}

// Every object's step, once or as rotated copies about the centre, with the
// brush shrunk to the tiles. The copies' angle runs on from one object to
// the next.
void strokeObjects(ModuleContext& ctx, const CyclicState& s, const CyclicParams& p, const CyclicObjectSet& set) {
    ShapeBrush inTile = p.brush;
    const auto shrink = static_cast<float>((p.xTiling + p.yTiling) / 2);
    for (float& size : inTile.size) size /= shrink;
    const float step = symmetryStep(p.sweep, p.symmetry);
    float theta = 0.0f;
    for (int32_t j = s.objectCount - 1; j >= 0; --j) {
        const CyclicObject& o = set.objects[static_cast<std::size_t>(j)];
        if (p.symmetry < 2) {
            if (!strokeTiled(ctx, s, p, inTile, {o.x, o.y}, {o.prevX, o.prevY})) return;
            continue;
        }
        for (int32_t copy = 0; copy < p.symmetry; ++copy) {
            IntPoint now{o.x - s.cx, o.y - s.cy}, was{o.prevX - s.cx, o.prevY - s.cy};
            rotatePointInt(now, theta);
            rotatePointInt(was, theta);
            if (!strokeTiled(ctx, s, p, inTile, {now.x + s.cx, now.y + s.cy}, {was.x + s.cx, was.y + s.cy}))
                return;
            theta += step;
        }
    }
}

// The strokes of one call, then the brush's levels turn by their spins
// (however much of the call the budget let through).
void drawSet(ModuleContext& ctx, const CyclicState& s, CyclicParams& p, const CyclicObjectSet& set) {
    if (ctx.dc) strokeObjects(ctx, s, p, set);
    for (std::size_t k = 0; k < 3; ++k) p.brush.angle[k] += p.brush.spin[k];
}

// In mouse mode the objects head for the pointer, held at the frame's right
// and bottom edges; without a mouse they gather at the centre.
void readPointer(const ModuleContext& ctx, CyclicState& s) {
    gfx::Point at{s.cx, s.cy};
    if (ctx.pointer)
        if (const std::optional<gfx::Point> position = ctx.pointer->position()) at = *position;
    s.params.mouseX = std::min(at.x, ctx.width);
    s.params.mouseY = std::min(at.y, ctx.height);
}

// The eraser replays the motion and strokes recorded trailFrames calls
// earlier in black (RGB 0, not a palette entry, so the palette never lights it).
void eraseStep(ModuleContext& ctx, CyclicState& s) {
    CyclicParams& recorded = (*s.history)[static_cast<std::size_t>(s.historyErase)];
    {
        const ScopedShapeBrush black(recorded.brush, gfx::kBlack);
        advanceSet(*s.eraserSet, s, recorded);
        drawSet(ctx, s, recorded, *s.eraserSet);
    }
    s.historyErase = (s.historyErase + 1) % kCyclicHistorySlots;
}

using Trail = ReplayTrail<CyclicState, eraseStep, &CyclicState::trailFrames, kCyclicEndlessTrail>;

// "Diameter" 0: the three sizes pulse, 70..140, 30..60 and 10..20.
void pulseSizes(CyclicState& s) {
    s.pulsePhase += s.pulseRate;
    std::array<float, 3>& size = s.params.brush.size;
    size[0] = static_cast<float>(std::fabs(portableSin(s.pulsePhase) * 70) + 70);
    size[1] = static_cast<float>(std::fabs(portableSin(2 * s.pulsePhase) * 30) + 30);
    size[2] = static_cast<float>(std::fabs(portableSin(3 * s.pulsePhase) * 10) + 10);
}

// The modulatable controls whose sources move, in their order of evaluation.
void readLiveControls(ModuleContext& ctx, CyclicState& s) {
    CyclicParams& p = s.params;
    if (isLive(ctx, kSpasticity)) {
        int32_t spasticity = 0;
        readLiveControl(ctx, kSpasticity, spasticity);
        s.spasticityDivisor = cyclicSpasticityDivisor(spasticity);
        drawPhaseIncrements(p, s.spasticityDivisor);
    }
    readLiveControl(ctx, kReflect, p.reflect);
    readLiveControl(ctx, kXTiling, p.xTiling);
    readLiveControl(ctx, kYTiling, p.yTiling);
    readLiveControl(ctx, kSymmetry, p.symmetry);
    readLiveControl(ctx, kSweep, p.sweep);
    float value = 0.0f;
    if (readLiveControlReal(ctx, kRadiusScale, value))
        p.radius = static_cast<float>(value * static_cast<float>(s.cx) * 0.01);
    for (std::size_t k = 0; k < 3; ++k) {
        readLiveControlReal(ctx, kDiameterSlots[k], p.brush.size[k]);
        if (readLiveControlReal(ctx, kRotationSlots[k], value))
            p.brush.spin[k] = static_cast<float>(value * kSpinPerRotation);
    }
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
bool allocateBlocks(CyclicState& s) {
    return allocateBlock(s.liveSet) && allocateBlock(s.eraserSet) && allocateBlock(s.history);
}

void startCyclic(ModuleContext& ctx, CyclicState& s) {
    CyclicParams& p = s.params;
    s.objectCount = startValue(ctx, kObjects);
    const int32_t spasticity = startValue(ctx, kSpasticity);
    s.spasticityDivisor = cyclicSpasticityDivisor(spasticity);
    s.trailFrames = 3 * startValue(ctx, kTrailLength);
    s.typeX = startValue(ctx, kTypeI);
    s.typeY = startValue(ctx, kTypeII);
    s.useMouse = startValue(ctx, kUseMouse);
    p.reflect = startValue(ctx, kReflect);
    s.restartTime = durationDeadline(ctx);
    p.xTiling = startValue(ctx, kXTiling);
    p.yTiling = startValue(ctx, kYTiling);
    p.tileType = startValue(ctx, kTileType);
    s.clipTiles = startValue(ctx, kClipTiles);
    p.symmetry = startValue(ctx, kSymmetry);
    p.sweep = startValue(ctx, kSweep);

    std::array<int32_t, 3> vertices{}, sizes{};
    std::array<float, 3> spins{};
    for (std::size_t k = 0; k < 3; ++k) {
        vertices[k] = startValue(ctx, kSidesSlots[k]);
        sizes[k] = startValue(ctx, kDiameterSlots[k]);
        spins[k] = static_cast<float>(startValue(ctx, kRotationSlots[k]) * kSpinPerRotation);
    }
    s.pulsePhase = 0.0f;
    const int32_t pulseDraw = rand();
    const int32_t pulseDivisorDraw = rand();
    s.pulseRate = static_cast<float>(pulseDraw * kRandUnit / (pulseDivisorDraw % 5 + 5));
    s.autoDiameter = sizes[0] == 0 ? 1 : 0;
    if (s.autoDiameter) sizes[0] = 80;
    shapeBrushInit(p.brush, ctx.dc, vertices, startValue(ctx, kType), (spasticity + 51) / 10 + 1, sizes, spins);
    drawPhaseIncrements(p, s.spasticityDivisor);

    s.cx = ctx.width / 2;
    s.cy = ctx.height / 2;
    p.radius = static_cast<float>(startValue(ctx, kRadiusScale) * s.cx * 0.01);
    if (s.useMouse) readPointer(ctx, s);
    // Both sets take their first step now, so prevX/prevY hold the centre.
    initialiseSet(*s.eraserSet, s);
    initialiseSet(*s.liveSet, s);
    advanceSet(*s.eraserSet, s, p);
    advanceSet(*s.liveSet, s, p);

    Trail::begin(s);
    s.colour = 0;
    s.colourStep = 1;
}

int32_t drawStep(ModuleContext& ctx, CyclicState& s) {
    if (Trail::restarting(ctx, s)) return 0;
    CyclicParams& p = s.params;
    if (s.autoDiameter) pulseSizes(s);
    readLiveControls(ctx, s);
    s.colour += s.colourStep;
    if (s.colour == gfx::kLogicalEntries - 1 || s.colour == 0) s.colourStep = -s.colourStep;
    if (s.useMouse) readPointer(ctx, s);

    (*s.history)[static_cast<std::size_t>(s.historyWrite)] = p;
    {
        const ScopedShapeBrush ink(p.brush, gfx::paletteIndex(s.colour));
        advanceSet(*s.liveSet, s, p);
        drawSet(ctx, s, p, *s.liveSet);
    }

    Trail::afterDrawing(ctx, s);
    s.historyWrite = (s.historyWrite + 1) % kCyclicHistorySlots;

    if (durationOver(ctx, s.restartTime)) Trail::restartWhenErased(ctx, s);
    return 0;
}

} // namespace

const ModuleOperations kCyclicOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<CyclicState, drawStep>,
    .allocate = allocateWith<CyclicState, allocateBlocks>,
    .start = startWith<CyclicState, startCyclic>,
    .free = freeWith<CyclicState, Trail::eraseAtFree>,
};

} // namespace lumio
