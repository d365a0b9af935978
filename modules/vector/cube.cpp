// Cube: a block of spinning wire-frame boxes on a 3-D grid, the whole block
// spinning too, projected through the module's camera and drawn in a walking
// palette index, with copies about the view axis, clipped tiles and a black
// trail.
#include "modules/vector/cube.h"

#include <span>
#include <utility>

#include "framework/tiling.h"
#include "gfx/painter.h"
#include "gfx/selection.h"
#include "modules/kinds.h"

namespace lumio {
using namespace cube_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot            reg  name               min   max   lo    hi  value  source        sense  mod
    {kXCubes,          0, "X Cubes",           1,   20,    1,   20,     2, kSourceSet,       10,   1},
    {kYCubes,          1, "Y Cubes",           1,   20,    1,   20,     2, kSourceSet,       10,   1},
    {kZCubes,          2, "Z Cubes",           1,   20,    1,   20,     2, kSourceSet,       10,   1},
    {kCubeXRotate,     3, "Cube X Rotate",     0,  100,   10,   20,     9, kSourceRandom,    10,   1},
    {kCubeYRotate,     4, "Cube Y Rotate",     0,  100,   10,   20,    14, kSourceRandom,    10,   1},
    {kCubeZRotate,     5, "Cube Z Rotate",     0,  100,   10,   20,    11, kSourceRandom,    10,   1},
    {kCubeSize,        6, "Cube Size",         0,  100,    0,  100,    90, kSourceSet,       10,   1},
    durationRow().withRegistrySlot(16),
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withValue(3),
    sweepRow(),
    {kWidth,          15, "Width",             1,   50,    1,   50,     1, kSourceSet,       10,   0},
    {kTrailLength,     8, "Trail Length",      1,  300,    1,  300,     2, kSourceSet,       10,   0},
    {kBlockXRotate,   20, "Block X Rotate",    0,  100,   10,   20,     9, kSourceRandom,    10,   1},
    {kBlockYRotate,   21, "Block Y Rotate",    0,  100,   10,   20,    14, kSourceRandom,    10,   1},
    {kBlockZRotate,   22, "Block Z Rotate",    0,  100,   10,   20,    11, kSourceRandom,    10,   1},
    {kBlockSize,      23, "Block Size",        0,  100,    0,  100,    30, kSourceSet,       10,   1},
    drawStartRow(),
    drawStopRow(),
};

// The controls re-read every draw call while their source moves, in the
// order they are evaluated, and where each lands.
struct LiveControl {
    int slot;
    int32_t CubeControls::*field;
};
constexpr LiveControl kLiveControls[] = {
    {kXCubes, &CubeControls::xCubes},
    {kYCubes, &CubeControls::yCubes},
    {kZCubes, &CubeControls::zCubes},
    {kCubeXRotate, &CubeControls::cubeXRotate},
    {kCubeYRotate, &CubeControls::cubeYRotate},
    {kCubeZRotate, &CubeControls::cubeZRotate},
    {kCubeSize, &CubeControls::cubeSize},
    {kXTiling, &CubeControls::xTiling},
    {kYTiling, &CubeControls::yTiling},
    {kSymmetry, &CubeControls::symmetry},
    {kSweep, &CubeControls::sweep},
    {kBlockXRotate, &CubeControls::blockXRotate},
    {kBlockYRotate, &CubeControls::blockYRotate},
    {kBlockZRotate, &CubeControls::blockZRotate},
    {kBlockSize, &CubeControls::blockSize},
};

// A rotate control's value in radians per draw call, and a size control's
// value in half frame widths: the products in double, kept in single.
float spinOf(int32_t rotate) { return static_cast<float>(rotate * 0.00033333333); }
float sizeOf(int32_t size) { return static_cast<float>(size * 0.025); }

constexpr float kCameraDistance = 3000.0f;

} // namespace

// ---------------------------------------------------------------------------
// Algorithms (the state, CubeState, is in the header)
// ---------------------------------------------------------------------------
Point3D CubeGeometry::cellCentre(int32_t i, int32_t j, int32_t k) const {
    return {(i - xCubes * 0.5) * spacingX + spacingX * 0.5, (j - yCubes * 0.5) * spacingY + spacingY * 0.5,
            (k - zCubes * 0.5) * spacingZ};
}

CubeGeometry cubeGeometry(const CubeParams& p, int32_t halfW) {
    CubeGeometry g;
    g.xCubes = p.xCubes;
    g.yCubes = p.yCubes;
    g.zCubes = p.zCubes;
    const float side = static_cast<float>(halfW) * p.cubeSize;
    const double hx = side / static_cast<float>(p.xCubes), hy = side / static_cast<float>(p.yCubes),
                 hz = side / static_cast<float>(p.zCubes);
    g.corners = {Point3D{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz},
                 {-hx, hy, hz},          {hx, hy, hz},   {hx, -hy, hz}, {-hx, -hy, hz}};
    // Every box turns alike about its own centre.
    const Rotation3D boxTurn = makeRotation3D(p.cubeAngleX, p.cubeAngleY, p.cubeAngleZ);
    for (Point3D& corner : g.corners) rotatePoint3D(corner, boxTurn);
    const float extent = static_cast<float>(halfW) * p.blockSize;
    g.spacingX = extent / static_cast<float>(p.xCubes);
    g.spacingY = extent / static_cast<float>(p.yCubes);
    g.spacingZ = extent / static_cast<float>(p.zCubes);
    g.blockTurn = makeRotation3D(p.blockAngleX, p.blockAngleY, p.blockAngleZ);
    g.copyStep = symmetryStep(p.sweep, p.symmetry);
    return g;
}

std::array<gfx::Point, 8> cubeBoxPoints(const CubeGeometry& g, const Camera3D& camera, int32_t i, int32_t j,
                                        int32_t k, int32_t copy) {
    const Point3D centre = g.cellCentre(i, j, k);
    const float copyAngle = static_cast<float>(copy) * g.copyStep;
    std::array<gfx::Point, 8> screen;
    for (std::size_t c = 0; c < 8; ++c) {
        Point3D p{g.corners[c].x + centre.x, g.corners[c].y + centre.y, g.corners[c].z + centre.z};
        rotatePoint3D(p, g.blockTurn);
        rotatePointXY(p, copyAngle);
        projectPoint(camera, p, screen[c]);
    }
    return screen;
}

namespace {

// Twelve edges: the polyline c0 .. c7 gives seven, five more close the box.
constexpr std::array<std::pair<int, int>, 5> kClosingEdges{{{0, 3}, {7, 4}, {6, 1}, {7, 0}, {5, 2}}};

void drawBox(gfx::Painter& dc, const CubeParams& p, const TileSize& tile, const std::array<gfx::Point, 8>& box) {
    std::array<IntPoint, 8> figure;
    for (std::size_t c = 0; c < 8; ++c) figure[c] = {box[c].x, box[c].y};
    drawTiledFigure(&dc, figure, p.xTiling, p.yTiling, tile.tw, tile.th, p.tileType, true,
                    [&dc](std::span<const IntPoint> placed) {
                        std::array<gfx::Point, 8> points;
                        for (std::size_t c = 0; c < 8; ++c) points[c] = {placed[c].x, placed[c].y};
                        dc.Polyline(points);
                        for (const auto& [from, to] : kClosingEdges) {
                            dc.MoveToEx(points[from].x, points[from].y);
                            dc.LineTo(points[to].x, points[to].y);
                        }
                    });
}

// Copies outermost, then the grid with i outermost and k innermost. A stop
// of the display ends the pass between two boxes.
void drawBlock(ModuleContext& ctx, const CubeState& s, const CubeParams& p) {
    const CubeGeometry geometry = cubeGeometry(p, s.halfW);
    const TileSize tile = tileSize(ctx.width, ctx.height, p.xTiling, p.yTiling);
    for (int32_t copy = 0; copy < p.symmetry; ++copy)
        for (int32_t i = 0; i < p.xCubes; ++i)
            for (int32_t j = 0; j < p.yCubes; ++j)
                for (int32_t k = 0; k < p.zCubes; ++k) {
                    if (!ctx.running()) return;
                    drawBox(*ctx.dc, p, tile, cubeBoxPoints(geometry, s.camera, i, j, k, copy));
                }
}

void strokeBlock(ModuleContext& ctx, const CubeState& s, const CubeParams& p, gfx::Colour colour) {
    if (!ctx.dc) return;
    const gfx::ScopedPen pen(ctx.dc, gfx::CreatePen(gfx::PenStyle::Solid, s.penWidth, colour));
    drawBlock(ctx, s, p);
}

// The eraser draws the block of trailFrames calls earlier in black (RGB 0,
// not a palette entry, so the palette never lights it).
void eraseStep(ModuleContext& ctx, CubeState& s) {
    strokeBlock(ctx, s, (*s.history)[static_cast<std::size_t>(s.historyErase)], gfx::kBlack);
    s.historyErase = (s.historyErase + 1) % kCubeHistorySlots;
}

// Erases what is left of a finite trail, stopping as soon as the display ends.
void flushTrail(ModuleContext& ctx, CubeState& s) {
    if (s.trailFrames >= kCubeEndlessTrail) return;
    while (s.historyErase != s.historyWrite && ctx.running()) eraseStep(ctx, s);
}

// The grid, tiling, copies, spins and sizes from the controls as last read.
void applyControls(CubeState& s) {
    const CubeControls& c = s.controls;
    CubeParams& p = s.params;
    p.xCubes = c.xCubes;
    p.yCubes = c.yCubes;
    p.zCubes = c.zCubes;
    s.cubeSpin = {spinOf(c.cubeXRotate), spinOf(c.cubeYRotate), spinOf(c.cubeZRotate)};
    p.cubeSize = sizeOf(c.cubeSize);
    p.xTiling = c.xTiling;
    p.yTiling = c.yTiling;
    p.symmetry = c.symmetry;
    p.sweep = c.sweep;
    s.blockSpin = {spinOf(c.blockXRotate), spinOf(c.blockYRotate), spinOf(c.blockZRotate)};
    p.blockSize = sizeOf(c.blockSize);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
int32_t allocateCube(ModuleContext& ctx) {
    CubeState* s = allocateState<CubeState>(ctx);
    if (!s) return 0;
    if (!allocateBlock(s->history)) {
        ctx.state.reset();
        return 0;
    }
    s->camera = createCamera();
    setViewport(s->camera, {0, 0, ctx.width, ctx.height});
    return 0;
}

void startCube(ModuleContext& ctx, CubeState& s) {
    for (const LiveControl& live : kLiveControls) s.controls.*live.field = startValue(ctx, live.slot);
    applyControls(s);
    s.restartTime = durationDeadline(ctx);
    s.params.tileType = startValue(ctx, kTileType);
    s.penWidth = startValue(ctx, kWidth);
    s.trailFrames = startValue(ctx, kTrailLength);
    s.trailFill = 0;
    s.halfW = ctx.width >> 1;
    s.camera.camZ = -kCameraDistance;
    s.camera.focal = kCameraDistance;
    // The boxes start unturned; the block keeps its orientation across restarts.
    s.params.cubeAngleX = s.params.cubeAngleY = s.params.cubeAngleZ = 0.0f;
    const int32_t slot = s.trailFrames < kCubeEndlessTrail ? s.trailFrames : 0;
    s.historyWrite = s.historyErase = slot;
    s.colour = 0;
    s.colourStep = 1;
}

int32_t drawStep(ModuleContext& ctx, CubeState& s) {
    s.colour += s.colourStep;
    if (s.colour == gfx::kLogicalEntries - 1 || s.colour == 0) s.colourStep = -s.colourStep;

    for (const LiveControl& live : kLiveControls) readLiveControl(ctx, live.slot, s.controls.*live.field);
    applyControls(s);

    CubeParams& p = s.params;
    p.cubeAngleX += s.cubeSpin[0];
    p.cubeAngleY += s.cubeSpin[1];
    p.cubeAngleZ += s.cubeSpin[2];
    p.blockAngleX += s.blockSpin[0];
    p.blockAngleY += s.blockSpin[1];
    p.blockAngleZ += s.blockSpin[2];

    (*s.history)[static_cast<std::size_t>(s.historyWrite)] = p;
    strokeBlock(ctx, s, p, gfx::paletteIndex(s.colour));

    if (s.trailFrames >= kCubeEndlessTrail || s.trailFill < s.trailFrames)
        ++s.trailFill;
    else
        eraseStep(ctx, s);
    s.historyWrite = (s.historyWrite + 1) % kCubeHistorySlots;

    if (durationOver(ctx, s.restartTime)) {
        flushTrail(ctx, s);
        restartModule(ctx);
    }
    return 0;
}

void releaseCube(ModuleContext& ctx, CubeState& s) {
    flushTrail(ctx, s);
    freeCamera(s.camera);
}

} // namespace

const ModuleOperations kCubeOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<CubeState, drawStep>,
    .allocate = AllocateOperation{allocateCube},
    .start = startWith<CubeState, startCube>,
    .free = freeWith<CubeState, releaseCube>,
};

} // namespace lumio
