/*
 * Repeats a module's picture over a grid of tiles, either by copying pixels inside the frame or by
 * drawing a vector figure again in each tile. Both ways take the tile type's two rules from
 * tileAdmitted and tileMirrored. The pixel way runs through a visitor that hands out one blit at a
 * time, which is either collected into a plan or executed at once, so a plan lists the same blits
 * in the same order as the drawing. The vector way first makes the rotated symmetry copies, then
 * scales each into a tile and places it.
 */
#include "framework/tiling.h"

#include <cmath>

#include "base/trig.h"

#include "base/numeric.h"
#include "gfx/painter.h"

namespace lumio {

// Types 1 and 2 are the two halves of a checkerboard. Tile (0, 0) has an even sum, so type 1
// leaves it out and type 2 keeps it; other types fill the whole grid.
bool tileAdmitted(int32_t n, int32_t i, int32_t tileType) {
    const bool odd = ((n + i) & 1) != 0;
    if (tileType == 1) return odd;
    if (tileType == 2) return !odd;
    return true;
}

// Answers whether odd tiles along the axis are flipped. Types 0, 1 and 2 reach the default and
// mirror on both axes.
bool tileMirrored(TileAxis axis, int32_t tileType) {
    switch (tileType) {
    case 3: return false;
    case 4: return axis == TileAxis::Rows;
    case 5: return axis == TileAxis::Columns;
    default: return true;
    }
}

// The division drops the remainder: a width of 800 in 3 columns gives tiles of 266 and leaves 2
// pixels at the right uncovered. A count of 0 or less gives size 0 instead of a division by zero.
TileSize tileSize(int32_t width, int32_t height, int32_t cx, int32_t cy) {
    return {cx > 0 ? width / cx : 0, cy > 0 ? height / cy : 0};
}

namespace {

// The copy rules, visited one blit at a time so the drawing path allocates nothing.
template <typename F>
void visitTileBlits(int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType, F&& emit) {
    int32_t sx = 0;
    // Taken before the type can change below: a single-column type 1 goes on as type 2 but must
    // still skip its source tile.
    bool skipFirst = tileType == 1;
    if (tileType == 1) {
        // Type 1 does not admit tile (0, 0), so its source is the first admitted tile, column 1 of
        // row 0. With one column there is no such tile, and the source stays at the left edge.
        if (cx > 1) sx = tw;
        else tileType = 2;
    }
    const bool mirrorCols = tileMirrored(TileAxis::Columns, tileType);
    const bool mirrorRows = tileMirrored(TileAxis::Rows, tileType);
    bool first = true;
    for (int32_t i = 0; i < cy; ++i) {
        for (int32_t n = 0; n < cx; ++n) {
            if (!tileAdmitted(n, i, tileType)) continue;
            if (first) {
                first = false;
                if (skipFirst) continue; // the source itself
            }
            const int32_t x = n * tw;
            TileBlit b;
            b.stretch = true;
            b.sx = sx;
            b.sy = 0;
            b.sw = tw;
            b.sh = th;
            const bool flipX = mirrorCols && (n & 1);
            const bool flipY = mirrorRows && (i & 1);
            // A flipped tile starts at its last pixel and runs backwards: column 1 with tw 100
            // gets dx 199 and dw -100, covering 199 down to 100.
            b.dx = flipX ? x + tw - 1 : x;
            b.dw = flipX ? -tw : tw;
            b.dy = flipY ? (i + 1) * th - 1 : i * th;
            b.dh = flipY ? -th : th;
            emit(b);
        }
    }
}

template <typename F>
void visitRingBlits(int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType, int32_t ringW, int32_t ringH,
                    int32_t L, int32_t T, int32_t R, int32_t B, int32_t L0, int32_t T0, int32_t R0, int32_t B0,
                    F&& emit) {
    const bool mirrorCols = tileMirrored(TileAxis::Columns, tileType);
    const bool mirrorRows = tileMirrored(TileAxis::Rows, tileType);
    // A nonzero L leaves out the first admitted tile; with L at 0 none is left out.
    bool skipFirst = L != 0;
    // A row of the source, ringW wide, to (x, y); mirrored with a negative width.
    const auto row = [&](int32_t srcRow, int32_t x, int32_t y, bool flip) {
        emit(TileBlit{flip, flip ? x + ringW - 1 : x, y, flip ? -ringW : ringW, 1, L, srcRow, ringW, 1});
    };
    const auto column = [&](int32_t srcCol, int32_t x, int32_t y, bool flip) {
        emit(TileBlit{flip, x, flip ? y + ringH - 1 : y, 1, flip ? -ringH : ringH, srcCol, T, 1, ringH});
    };
    for (int32_t i = 0; i < cy; ++i) {
        for (int32_t n = 0; n < cx; ++n) {
            if (!tileAdmitted(n, i, tileType)) continue;
            if (skipFirst) {
                skipFirst = false;
                continue;
            }
            const int32_t x = L0 + n * tw, y = T0 + i * th;
            const int32_t yb = B0 + i * th, xr = R0 + n * tw;
            const bool flipX = mirrorCols && (n & 1);
            const bool flipY = mirrorRows && (i & 1);
            // Mirroring swaps opposite edges as well as reversing the strips: in a tile flipped
            // vertically the upper row comes from source row B and the lower one from T.
            const int32_t rowA = flipY ? B : T, rowB = flipY ? T : B;
            const int32_t colA = flipX ? R : L, colB = flipX ? L : R;
            row(rowA, x, y, flipX);
            row(rowB, x, yb, flipX);
            column(colA, x, y, flipY);
            column(colB, xr, y, flipY);
        }
    }
}

// The frame is both source and target. The surface is dereferenced unchecked, so callers test it
// first.
void execute(gfx::Painter& p, const TileBlit& b) {
    const gfx::Surface& frame = *p.surface();
    if (b.stretch) p.StretchBlt(b.dx, b.dy, b.dw, b.dh, frame, b.sx, b.sy, b.sw, b.sh);
    else p.BitBlt(b.dx, b.dy, b.dw, b.dh, frame, b.sx, b.sy);
}

} // namespace

std::vector<TileBlit> planReplicateTiles(int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType) {
    std::vector<TileBlit> blits;
    visitTileBlits(cx, cy, tw, th, tileType, [&](const TileBlit& b) { blits.push_back(b); });
    return blits;
}

std::vector<TileBlit> planReplicateRing(int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType,
                                        int32_t ringW, int32_t ringH, int32_t L, int32_t T, int32_t R, int32_t B,
                                        int32_t L0, int32_t T0, int32_t R0, int32_t B0) {
    std::vector<TileBlit> blits;
    visitRingBlits(cx, cy, tw, th, tileType, ringW, ringH, L, T, R, B, L0, T0, R0, B0,
                   [&](const TileBlit& b) { blits.push_back(b); });
    return blits;
}

void replicateTiles(gfx::Painter* painter, int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType) {
    if (!painter || !painter->surface()) return;
    visitTileBlits(cx, cy, tw, th, tileType, [&](const TileBlit& b) { execute(*painter, b); });
}

void replicateRing(gfx::Painter* painter, int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType,
                   int32_t ringW, int32_t ringH, int32_t L, int32_t T, int32_t R, int32_t B, int32_t L0, int32_t T0,
                   int32_t R0, int32_t B0) {
    if (!painter || !painter->surface()) return;
    visitRingBlits(cx, cy, tw, th, tileType, ringW, ringH, L, T, R, B, L0, T0, R0, B0,
                   [&](const TileBlit& b) { execute(*painter, b); });
}

void resetClip(gfx::Painter* painter) {
    if (painter) painter->SelectClipRgn(nullptr);
}

std::vector<VectorTile> vectorTiles(int32_t cx, int32_t cy, int32_t tw, int32_t th, int32_t tileType) {
    std::vector<VectorTile> tiles;
    const bool mirrorCols = tileMirrored(TileAxis::Columns, tileType);
    const bool mirrorRows = tileMirrored(TileAxis::Rows, tileType);
    // Goes column by column, while the blits go row by row. No tile is skipped as a source, since
    // the figure itself is drawn in each one.
    for (int32_t n = 0; n < cx; ++n) {
        for (int32_t i = 0; i < cy; ++i) {
            if (!tileAdmitted(n, i, tileType)) continue;
            tiles.push_back({n, i, n * tw, i * th, (n + 1) * tw, (i + 1) * th, mirrorCols && (n & 1) != 0,
                             mirrorRows && (i & 1) != 0});
        }
    }
    return tiles;
}

IntPoint scaleIntoTile(IntPoint p, int32_t cx, int32_t cy) { return {idiv(p.x, cx), idiv(p.y, cy)}; }

// A mirrored point is measured back from the tile's far edge: in column 1 with tw 100, an x of 30
// lands on 170, or on 130 without mirroring.
IntPoint placeInTile(const VectorTile& tile, IntPoint s, int32_t tw, int32_t th) {
    return {tile.mirrorX ? (tile.n + 1) * tw - s.x : s.x + tile.n * tw,
            tile.mirrorY ? (tile.i + 1) * th - s.y : s.y + tile.i * th};
}

void drawTiledFigure(gfx::Painter* painter, std::span<const IntPoint> figure, int32_t cx, int32_t cy, int32_t tw,
                     int32_t th, int32_t tileType, bool clipTiles, const FigureDraw& draw) {
    // Scaling is done once for all tiles. `placed` is overwritten for each tile, so `draw` must
    // not keep a reference to its points after it returns.
    std::vector<IntPoint> scaled(figure.size()), placed(figure.size());
    for (std::size_t k = 0; k < figure.size(); ++k) scaled[k] = scaleIntoTile(figure[k], cx, cy);
    for (const VectorTile& tile : vectorTiles(cx, cy, tw, th, tileType)) {
        if (clipTiles && painter) painter->IntersectClipRect(tile.left, tile.top, tile.right, tile.bottom);
        for (std::size_t k = 0; k < scaled.size(); ++k) placed[k] = placeInTile(tile, scaled[k], tw, th);
        draw(placed);
        // IntersectClipRect can only narrow the clip, so without this reset the next tile would be
        // clipped to nothing. It runs even when clipTiles is off, so a clip the caller had set
        // does not last.
        resetClip(painter);
    }
}

void drawSymmetricFigure(gfx::Painter* painter, const std::vector<IntPoint>& figure, int32_t symmetry,
                         int32_t sweep, IntPoint centre, int32_t cx, int32_t cy, int32_t tw, int32_t th,
                         int32_t tileType, bool clipTiles, const FigureDraw& draw) {
    // Copies are turned in frame coordinates before tiling, so each tile shows the whole symmetric
    // picture. Symmetry 3 on a full 2 by 2 grid calls `draw` 12 times.
    for (const auto& copy : symmetryCopies(figure, symmetry, sweep, centre))
        drawTiledFigure(painter, copy, cx, cy, tw, th, tileType, clipTiles, draw);
}

// Turns the point about the origin; a small positive theta moves a point on the right towards
// smaller y. Only the cosine is rounded to float, and changing that precision can shift a result
// by a pixel.
void rotatePointInt(IntPoint& p, float theta) {
    const auto x = static_cast<double>(static_cast<float>(p.x));
    const auto y = static_cast<double>(static_cast<float>(p.y));
    double s = 0.0, cosine = 0.0;
    portableSinCos(static_cast<double>(theta), s, cosine);
    const auto c = static_cast<double>(static_cast<float>(cosine));
    p.x = ftol(x * c + y * s);
    p.y = ftol(y * c - x * s);
}

// The angle between neighbouring copies in radians: a sweep of 360 with 4 copies gives about
// 1.571. Dividing by the number of copies stops the last one a step short of the sweep, so a full
// circle does not draw it over the first.
float symmetryStep(int32_t sweep, int32_t symmetry) {
    if (symmetry < 1) return 0.0f;
    return static_cast<float>(sweep) * 0.0027777778f * 6.283f / static_cast<float>(symmetry);
}

IntPoint symmetryCentre(int32_t xCenter, int32_t yCenter, int32_t width, int32_t height) {
    // Multiplying first keeps the precision: 33 percent of 640 is 21120 / 100, about 211, while 33
    // / 100 in integers would already be 0.
    return {idiv(xCenter * width, 100), idiv(yCenter * height, 100)};
}

std::vector<std::vector<IntPoint>> symmetryCopies(const std::vector<IntPoint>& figure, int32_t symmetry,
                                                  int32_t sweep, IntPoint centre) {
    if (symmetry <= 1) return {figure};
    const float step = symmetryStep(sweep, symmetry);
    std::vector<std::vector<IntPoint>> copies;
    copies.reserve(static_cast<std::size_t>(symmetry));
    for (int32_t k = 0; k < symmetry; ++k) {
        const float theta = static_cast<float>(k) * step;
        // Each copy is turned from the original figure and not from the previous copy, so rounding
        // errors do not add up.
        std::vector<IntPoint> copy = figure;
        for (IntPoint& p : copy) {
            IntPoint r{p.x - centre.x, p.y - centre.y};
            rotatePointInt(r, theta);
            p = {r.x + centre.x, r.y + centre.y};
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

} // namespace lumio
