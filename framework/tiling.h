#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace lumio {
namespace gfx {
class Painter;
}

// Tiling and symmetry shared by the module kinds. A frame W x H split into
// cx columns and cy rows has tiles tw = W / cx wide and th = H / cy high;
// tile (n, i) is column n, row i, covering n*tw..(n+1)*tw by i*th..(i+1)*th.
// Pixels right of cx*tw and below cy*th are never touched by tiling.
//
// "Tile Type":   admitted tiles               odd columns mirrored  odd rows mirrored
//   0            all                          yes                   yes
//   1            n + i odd (tile (0,0) empty) yes                   yes
//   2            n + i even                   yes                   yes
//   3            all                          no                    no
//   4            all                          no                    yes
//   5            all                          yes                   no
// Any other value behaves as 0.

enum class TileAxis { Columns, Rows };

bool tileAdmitted(int32_t n, int32_t i, int32_t tileType);
// Whether odd columns (left-right) or odd rows (top-bottom) show the picture mirrored.
bool tileMirrored(TileAxis axis, int32_t tileType);

struct TileSize {
    int32_t tw = 0, th = 0;
};
// tw = width / cx, th = height / cy (a count below 1 gives a size of 0).
TileSize tileSize(int32_t width, int32_t height, int32_t cx, int32_t cy);

// One copy inside the frame, with the blit functions' arguments: a plain
// copy (`stretch` false, positive extents) or a stretched one whose negative
// destination extent mirrors, the origin then being the far edge.
struct TileBlit {
    bool stretch = false;
    int32_t dx = 0, dy = 0, dw = 0, dh = 0; // destination origin and extents
    int32_t sx = 0, sy = 0, sw = 0, sh = 0; // source rectangle
    bool operator==(const TileBlit&) const = default;
};

// The copies that spread the source tile over every other admitted tile.
// The source is tile (0, 0), or for type 1 with more than one column tile
// (1, 0), its first admitted tile, which is then not copied onto itself;
// type 1 with one column behaves as type 2. Rows outer, columns inner.
std::vector<TileBlit> planReplicateTiles(int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType);

// The copies that spread a one-pixel ring just drawn at (L, T, R, B) to the
// matching place of every admitted tile; (L0, T0, R0, B0) is the same ring
// relative to tile (0, 0). Four one-pixel lines per tile: top and bottom
// rows, left and right columns, mirrored where the tile type says.
std::vector<TileBlit> planReplicateRing(int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType,
                                        int32_t ringW, int32_t ringH, int32_t L, int32_t T, int32_t R, int32_t B,
                                        int32_t L0, int32_t T0, int32_t R0, int32_t B0);

// Raster modules draw one tile (or one ring) and let these fill the rest of
// the frame by copies within it. Callers call them only when cx + cy > 2.
// Nothing happens without a painter (the configuration program has no frame).
void replicateTiles(gfx::Painter* painter, int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType);
void replicateRing(gfx::Painter* painter, int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType,
                   int32_t ringW, int32_t ringH, int32_t L, int32_t T, int32_t R, int32_t B, int32_t L0, int32_t T0,
                   int32_t R0, int32_t B0);

// Back to the whole frame as the clip, after a tile's drawing was clipped to the tile.
void resetClip(gfx::Painter* painter);

// ---------------------------------------------------------------------------
// Vector figures.
// ---------------------------------------------------------------------------
struct IntPoint {
    int32_t x = 0, y = 0;
    bool operator==(const IntPoint&) const = default;
};

// One admitted tile of a vector figure: its rectangle (for "Clip Tiles") and
// whether the figure is mirrored in it.
struct VectorTile {
    int32_t n = 0, i = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool mirrorX = false, mirrorY = false;
};

// The admitted tiles in drawing order: each column n, and within it each row i.
std::vector<VectorTile> vectorTiles(int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType);

// A figure point scaled into one tile: (x / cx, y / cy), truncating.
IntPoint scaleIntoTile(IntPoint p, int32_t cx, int32_t cy);
// A scaled point placed into a tile: x = (n + 1) * tw - xs where the tile is
// mirrored left-right, else xs + n * tw; the same for y with rows.
IntPoint placeInTile(const VectorTile& tile, IntPoint scaled, int32_t tw, int32_t th);

// The common vector pattern: the figure scaled into one tile and drawn once
// per admitted tile (columns outer), clipped to the tile when `clipTiles` is
// set, with resetClip after every tile. `draw` receives the placed points.
using FigureDraw = std::function<void(std::span<const IntPoint>)>;
void drawTiledFigure(gfx::Painter* painter, std::span<const IntPoint> figure, int32_t cx, int32_t cy, int32_t tw,
                     int32_t th, int32_t tileType, bool clipTiles, const FigureDraw& draw);

// Rotates (x, y) about the origin by theta: with x, y and cos theta in single
// precision, x' = x cos + y sin and y' = y cos - x sin, truncated toward zero.
void rotatePointInt(IntPoint& point, float theta);

// The angle between symmetry copies: "Sweep" x 0.0027777778 x 6.283 / s,
// in single precision (6.283, not 2 pi: a sweep of 360 ends a little short
// of a full turn). 0 for s < 1.
float symmetryStep(int32_t sweep, int32_t symmetry);

// The symmetry centre: X Center * W / 100, Y Center * H / 100 (integers).
IntPoint symmetryCentre(int32_t xCenter, int32_t yCenter, int32_t width, int32_t height);

// The symmetry copies of a figure: with s = 1 the figure as it is; otherwise
// copy k = 0..s-1 has every point turned by k * step about the centre.
std::vector<std::vector<IntPoint>> symmetryCopies(const std::vector<IntPoint>& figure, int32_t symmetry,
                                                  int32_t sweep, IntPoint centre);

// Symmetry wrapped round tiling: every symmetry copy of the figure is tiled.
// The centre and the sweep play no part when symmetry is 1.
void drawSymmetricFigure(gfx::Painter* painter, const std::vector<IntPoint>& figure, int32_t symmetry,
                         int32_t sweep, IntPoint centre, int32_t cx, int32_t cy, int32_t tw, int32_t th,
                         int32_t tileType, bool clipTiles, const FigureDraw& draw);

} // namespace lumio
