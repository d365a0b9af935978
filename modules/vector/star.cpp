// Star: a field of 3-D points flying towards the viewer, each drawn as the streak
// from its last to its current screen place with a shape brush, the field turning
// about three axes, with rotated copies about the frame centre and tiles. With no
// stars it is a tunnel of points born on a ring. Nothing is erased.
#include "modules/vector/star.h"

#include <algorithm>

#include "base/random.h"
#include "base/trig.h"
#include "gfx/painter.h"
#include "modules/kinds.h"

namespace lumio {
using namespace star_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot         reg  name              min   max   lo    hi  value  source     sense  mod
    {kStars,        0, "Stars",            0,   99,    0,   99,    20, kSourceSet,    10,   0},
    {kSpeed,        2, "Speed",            1,   60,    1,   60,     4, kSourceSet,    10,   1},
    {kXRevolve,     3, "X Revolve",      -99,   99,  -99,   99,     0, kSourceSet,    10,   1},
    {kYRevolve,     4, "Y Revolve",      -99,   99,  -99,   99,     0, kSourceSet,    10,   1},
    {kZRevolve,     5, "Z Revolve",      -99,   99,  -99,   99,     0, kSourceSet,    10,   1},
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withRegistrySlot(13).withLimits(1, 128),
    {kType,         8, "Type",             0,   17,    0,   17,     0, kSourceSet,    10,   0},
    {kDiameter,     1, "Diameter",         1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation,     6, "Rotation",      -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides,        7, "Sides",            1,   10,    1,   10,     1, kSourceSet,    10,   0},
    {kDiameter2,   14, "Diameter (2)",     1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation2,   15, "Rotation  (2)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides2,      16, "Sides (2)",        1,   10,    1,   10,     1, kSourceSet,    10,   0},
    {kDiameter3,   17, "Diameter (3)",     1,  320,    1,  320,     1, kSourceSet,    10,   1},
    {kRotation3,   18, "Rotation  (3)", -100,  100, -100,  100,    10, kSourceSet,    10,   1},
    {kSides3,      19, "Sides (3)",        1,   10,    1,   10,     1, kSourceSet,    10,   0},
    drawStartRow(),
    drawStopRow(),
};

// The field's controls re-read every draw call while their source moves,
// in the order they are evaluated; the tiles, the copies and the brush's
// follow in that order.
struct LiveControl {
    int slot;
    int32_t StarState::*field;
};
constexpr LiveControl kLiveControls[] = {
    {kSpeed, &StarState::speed},
    {kXRevolve, &StarState::xRevolve},
    {kYRevolve, &StarState::yRevolve},
    {kZRevolve, &StarState::zRevolve},
};

// Each level's "Diameter" and "Rotation", in the order they are re-read.
struct BrushLevelControls {
    int diameter, rotation;
};
constexpr BrushLevelControls kBrushLevels[] = {
    {kDiameter, kRotation}, {kDiameter2, kRotation2}, {kDiameter3, kRotation3}};

constexpr double kRandUnit = 0.000030518509; // 1 / 32767: rand() as 0..1
constexpr double kRevolveUnit = 0.0004;      // radians per call per "Revolve" step
constexpr double kSpinUnit = 0.007;          // radians per stamp per "Rotation" step
constexpr double kFullTurn = 6.2832;         // the copies' turn

// The tunnel's ring and depths.
constexpr double kTunnelRadius = 90.0;
constexpr double kTunnelNear = 200.0, kTunnelDepth = 150.0;

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, StarState, is in the header)
// ---------------------------------------------------------------------------
float brushSpinOf(int32_t rotation) { return static_cast<float>(rotation * kSpinUnit); }

void placeStarPoint(const StarState& s, Point3D& p) {
    if (s.tunnel) {
        const auto a = static_cast<float>(rand() * kRandUnit * 6.28);
        double sine = 0.0, cosine = 1.0;
        portableSinCos(a, sine, cosine);
        p.x = sine * kTunnelRadius;
        p.y = cosine * kTunnelRadius;
        p.z = rand() * kRandUnit * kTunnelDepth + kTunnelNear;
        return;
    }
    const double r1 = rand() * kRandUnit, r2 = rand() * kRandUnit, r3 = rand() * kRandUnit;
    p.x = r1 * (4 * s.frameW) - 4 * s.halfW;
    p.y = r2 * (4 * s.frameH) - 4 * s.halfH;
    p.z = r3 * (4 * s.frameW);
}

void drawTiledStroke(const ModuleContext& ctx, const ShapeBrush& brush, const StrokeTiling& t, IntPoint from,
                     IntPoint to) {
    if (!ctx.dc) return;
    const TileSize size = tileSize(ctx.width, ctx.height, t.xTiling, t.yTiling);
    ShapeBrush shrunk = brush;
    // The stamps shrink with the tiles, by the mean of the two counts (halved as integers).
    const auto divisor = static_cast<float>(std::max<int32_t>(1, (t.xTiling + t.yTiling) / 2));
    for (float& radius : shrunk.size) radius /= divisor;
    const IntPoint scaledFrom = scaleIntoTile(from, t.xTiling, t.yTiling);
    const IntPoint scaledTo = scaleIntoTile(to, t.xTiling, t.yTiling);
    const bool mirrorColumns = tileMirrored(TileAxis::Columns, t.tileType);
    const bool mirrorRows = tileMirrored(TileAxis::Rows, t.tileType);
    for (int32_t n = 0; n < t.xTiling; ++n) {
        for (int32_t i = 0; i < t.yTiling; ++i) {
            if (!tileAdmitted(n, i, t.tileType)) continue;
            if (!ctx.keepDrawing()) return;
            const VectorTile tile{n, i, 0, 0, 0, 0, mirrorColumns && (n & 1) != 0, mirrorRows && (i & 1) != 0};
            const IntPoint a = placeInTile(tile, scaledTo, size.tw, size.th);
            const IntPoint b = placeInTile(tile, scaledFrom, size.tw, size.th);
            shapeBrushStroke(shrunk, a.x, a.y, b.x, b.y);
        }
    }
}

void drawStrokeCopies(const ModuleContext& ctx, const ShapeBrush& brush, const StrokeTiling& tiling, IntPoint centre,
                      int32_t copies, float step, IntPoint from, IntPoint to) {
    auto turned = [centre](IntPoint p, float angle) {
        IntPoint r{p.x - centre.x, p.y - centre.y};
        rotatePointInt(r, angle);
        return IntPoint{r.x + centre.x, r.y + centre.y};
    };
    for (int32_t j = 0; j < copies; ++j) {
        const float angle = static_cast<float>(j) * step;
        drawTiledStroke(ctx, brush, tiling, turned(from, angle), turned(to, angle));
    }
}

void readLiveBrushControls(ModuleContext& ctx, ShapeBrush& brush, std::array<int32_t, 3>& diameters) {
    for (std::size_t level = 0; level < 3; ++level) {
        const BrushLevelControls& c = kBrushLevels[level];
        if (isLiveSource(ctx.control(c.diameter).source)) {
            readLiveControl(ctx, c.diameter, diameters[level]);
            brush.size[level] = static_cast<float>(diameters[level]);
        }
        if (isLiveSource(ctx.control(c.rotation).source)) {
            int32_t rotation = 0;
            readLiveControl(ctx, c.rotation, rotation);
            brush.spin[level] = brushSpinOf(rotation);
        }
    }
}

namespace {

float copyStepFor(int32_t symmetry) { return static_cast<float>(kFullTurn / std::max<int32_t>(1, symmetry)); }

void applyRevolve(StarState& s) {
    s.revolveX = s.xRevolve * kRevolveUnit;
    s.revolveY = s.yRevolve * kRevolveUnit;
    s.revolveZ = s.zRevolve * kRevolveUnit;
}

// A point's screen place, (0, 0) when the camera rejects it; answers whether it did.
bool projectStarPoint(const StarState& s, StarPoint& p) {
    return projectPoint(s.camera, p.position, p.sx, p.sy) != 0;
}

// The streak of one point, from its old to its new place: once, or as the
// symmetry's copies turned about the frame centre.
void drawStreak(const ModuleContext& ctx, const StarState& s, IntPoint from, IntPoint to) {
    if (s.symmetry < 2)
        drawTiledStroke(ctx, s.brush, s.tiling, from, to);
    else
        drawStrokeCopies(ctx, s.brush, s.tiling, {s.halfW, s.halfH}, s.symmetry, s.copyStep, from, to);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
int32_t allocateStar(ModuleContext& ctx) {
    StarState* s = allocateState<StarState>(ctx);
    if (!s) return 0;
    s->camera = createCamera();
    setViewport(s->camera, {0, 0, ctx.width, ctx.height});
    return 0;
}

void startStar(ModuleContext& ctx, StarState& s) {
    s.starCount = startValue(ctx, kStars);
    for (const LiveControl& live : kLiveControls) s.*live.field = startValue(ctx, live.slot);
    applyRevolve(s);
    s.tiling = {startValue(ctx, kXTiling), startValue(ctx, kYTiling), startValue(ctx, kTileType)};
    s.symmetry = startValue(ctx, kSymmetry);
    for (std::size_t level = 0; level < 3; ++level) {
        s.diameters[level] = startValue(ctx, kBrushLevels[level].diameter);
        s.spins[level] = brushSpinOf(startValue(ctx, kBrushLevels[level].rotation));
    }
    s.sides = {startValue(ctx, kSides), startValue(ctx, kSides2), startValue(ctx, kSides3)};
    s.copyStep = copyStepFor(s.symmetry);
    s.tunnel = s.starCount == 0;
    if (s.tunnel) s.starCount = kStarTunnelPoints;

    // The stamps spread out as the stars speed up.
    shapeBrushInit(s.brush, ctx.dc, s.sides, startValue(ctx, kType), s.speed / 3 + 3, s.diameters, s.spins);
    s.brush.runFlag = ctx.displayRunning;

    setViewport(s.camera, {0, 0, ctx.width, ctx.height});
    s.frameW = ctx.width;
    s.frameH = ctx.height;
    s.halfW = ctx.width >> 1;
    s.halfH = ctx.height >> 1;
    s.colour = 0;
    for (int32_t k = s.starCount - 1; k >= 0; --k) {
        StarPoint& p = s.points[static_cast<std::size_t>(k)];
        placeStarPoint(s, p.position);
        projectStarPoint(s, p);
    }
}

int32_t drawStep(ModuleContext& ctx, StarState& s) {
    s.colour = s.colour + 1 >= gfx::kLogicalEntries ? 0 : s.colour + 1;
    const ScopedShapeBrush selection(s.brush, gfx::paletteIndex(s.colour));

    for (const LiveControl& live : kLiveControls) readLiveControl(ctx, live.slot, s.*live.field);
    applyRevolve(s);
    readLiveControl(ctx, kXTiling, s.tiling.xTiling);
    readLiveControl(ctx, kYTiling, s.tiling.yTiling);
    if (isLiveSource(ctx.control(kSymmetry).source)) {
        readLiveControl(ctx, kSymmetry, s.symmetry);
        s.copyStep = copyStepFor(s.symmetry);
    }
    readLiveBrushControls(ctx, s.brush, s.diameters);

    const Rotation3D turn = makeRotation3D(s.revolveX, s.revolveY, s.revolveZ);
    for (int32_t k = 0; k < s.starCount; ++k) {
        StarPoint& p = s.points[static_cast<std::size_t>(k)];
        p.position.z -= s.speed;
        const IntPoint old{p.sx, p.sy};
        rotatePoint3D(p.position, turn);
        if (projectStarPoint(s, p)) {
            // Past the camera: born again, drawn from the next call on.
            placeStarPoint(s, p.position);
            projectStarPoint(s, p);
            continue;
        }
        // A streak starts only from a place strictly inside the frame.
        if (old.x > 0 && old.x < s.frameW && old.y > 0 && old.y < s.frameH) drawStreak(ctx, s, old, {p.sx, p.sy});
    }

    // The stamps turn from one call to the next.
    for (std::size_t level = 0; level < 3; ++level) s.brush.angle[level] += s.brush.spin[level];
    return 0;
}

void releaseCamera(ModuleContext&, StarState& s) { freeCamera(s.camera); }

} // namespace

const ModuleOperations kStarOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<StarState, drawStep>,
    .allocate = AllocateOperation{allocateStar},
    .start = startWith<StarState, startStar>,
    .free = freeWith<StarState, releaseCamera>,
};

} // namespace lumio
