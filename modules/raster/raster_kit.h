#pragma once
// The pieces the ring-drawn raster kinds share (Pattern, Stain, Wave, Ray):
// the unit random draw, the noisy wave shape, the two coordinate warps and
// their start-time parameters, the "Diffuse" noise, and the drawing of one-pixel
// rings (plain or folded) with their copies to the other tiles.
//
// A ring is a rectangle outline one pixel wide. Its four edges are computed as
// runs (the top row, the bottom row, the left column, the right column) and
// shown upside down: the value computed for row y lands on row T + B - y, as a
// bottom-up DIB shows them. docs/MODULES.md ("Raster helpers") walks through it.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/module.h"
#include "gfx/colour.h"
#include "gfx/painter.h"
#include "palette/wave.h"

namespace lumio {

// DIB_PAL_COLORS table: value v shows logical palette entry v.
extern const std::array<uint16_t, gfx::kLogicalEntries> kIdentityPaletteIndices;

// One draw of the process generator divided by 32767: a 32-bit float in 0..1.
float randomUnit();

// ---------------------------------------------------------------------------
// Wave shape
// ---------------------------------------------------------------------------
// A rough triangle: one draw discarded, a triangle with a random step of
// 35..95, every entry above 0 lowered and every other raised by up to 19658
// (one draw each, in index order), then 30 smoothing passes.
void BuildNoisyTriangleWave(WaveTable table);

// ---------------------------------------------------------------------------
// Coordinate warps
// ---------------------------------------------------------------------------
// The parameters of both warps. The tables are what the turbulence types 1, 2
// and 4 read (the Pattern's own column and row tables, or SineTable for the
// others); a read past a table's end gives 0.
struct WarpParams {
    float angleWeightX = 0.0f, angleWeightY = 0.0f;
    float turbulenceScale = 0.0f; // S
    int32_t centreColumn = 0, centreRow = 0;
    int32_t spanColumns = 0, spanRows = 0; // Ws, Hs
    std::span<const int32_t> columnTable, rowTable;
};

// Polar: x becomes the direction seen from the centre, weighted by the angle
// weights and spread over 0..Ws - 1; y the distance from the centre, % Hs.
void ParametricWarp(const WarpParams& warp, int32_t& x, int32_t& y);

// Turbulence of type 0..4 (another type leaves the point alone). Types 0, 1,
// 2 and 4 scale both coordinates by a sine factor of magnitude below 1, so
// neither grows; type 3 scales by the squared distance from the middle and
// wraps into 0..Ws - 1 and 0..Hs - 1. Any scale S, 0 included, gives
// coordinates of that kind.
void TurbulenceWarp(const WarpParams& warp, int32_t type, int32_t& x, int32_t& y);

// Which warps a kind applies to its pixel coordinates.
struct WarpSwitches {
    bool parametric = false;
    bool turbulent = false;
    int32_t turbulenceType = 0;
};
// The parametric warp if switched on, then the turbulence warp if switched on.
inline void applyWarps(const WarpParams& warp, const WarpSwitches& on, int32_t& x, int32_t& y) {
    if (on.parametric) ParametricWarp(warp, x, y);
    if (on.turbulent) TurbulenceWarp(warp, on.turbulenceType, x, y);
}

inline constexpr int32_t kTurbulenceTypes = 5;

// The turbulence of a new picture from "Turbulence" (0..100) and "Turbulence
// Type" (0..4; 5 draws one): on above 0; "Turbulence" 100 warps one picture in
// three with a random strength. The scale S = (1 - strength) x the type's
// constant, in single precision.
struct TurbulenceChoice {
    bool turbulent = false;
    int32_t type = 0;
    float scale = 0.0f;
};
TurbulenceChoice chooseTurbulence(int32_t turbulence, int32_t turbulenceType);

// The parametric warp's weights: two draws, each u x 1.9999 - 0.99.
void drawAngleWeights(WarpParams& warp);

// ---------------------------------------------------------------------------
// "Diffuse" noise
// ---------------------------------------------------------------------------
// `count` values `step` bytes apart each gain rand mod amount (one draw each,
// in order), stopping at 235. Nothing, and no draw, for an amount of 0 or less.
void AddDiffuseNoise(std::span<uint8_t> values, int32_t count, int32_t step, int32_t amount);

// ---------------------------------------------------------------------------
// Rings
// ---------------------------------------------------------------------------
// A ring in surface coordinates, all four inclusive.
struct RingRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left + 1; }
    int32_t height() const { return bottom - top + 1; }
    bool empty() const { return right < left || bottom < top; }
    // The next ring inward (by > 0) or outward (by < 0).
    void shrink(int32_t by) {
        left += by;
        top += by;
        right -= by;
        bottom -= by;
    }
    bool operator==(const RingRect&) const = default;
};

// Where a ring's values come from: runs along a row or down a column, each
// value 0..235 written `stride` bytes after the previous one.
class RingValues {
public:
    // out[i * stride] = the value at (x0 + i, y) for i = 0..count - 1.
    virtual void row(int32_t x0, int32_t y, int32_t count, uint8_t* out, int32_t stride) = 0;
    // out[i * stride] = the value at (x, y0 + i) for i = 0..count - 1.
    virtual void column(int32_t x, int32_t y0, int32_t count, uint8_t* out, int32_t stride) = 0;

protected:
    ~RingValues() = default;
};

// RingValues for a kind that computes pixel by pixel: value(x, y) -> 0..235.
template <typename PixelValue>
class PixelRingValues final : public RingValues {
public:
    explicit PixelRingValues(PixelValue value) : value_(value) {}
    void row(int32_t x0, int32_t y, int32_t count, uint8_t* out, int32_t stride) override {
        for (int32_t i = 0; i < count; ++i) out[i * stride] = static_cast<uint8_t>(value_(x0 + i, y));
    }
    void column(int32_t x, int32_t y0, int32_t count, uint8_t* out, int32_t stride) override {
        for (int32_t i = 0; i < count; ++i) out[i * stride] = static_cast<uint8_t>(value_(x, y0 + i));
    }

private:
    PixelValue value_;
};

// The working memory of ring drawing, allocated with a kind's state: one row,
// or one column at a stride of 4 bytes (a one-pixel-wide DIB's), and the
// folded path's scratch run. Both hold a ring somewhat larger than the
// surface (a stain's last ring reaches one pixel past it).
struct RingBuffers {
    std::unique_ptr<uint8_t[]> line;
    std::unique_ptr<uint8_t[]> scratch;
    int32_t lineValues = 0;    // values the line holds as a row, and as a column
    int32_t scratchValues = 0; // values the scratch run holds

    // Nothrow; false (and nothing kept) when memory is short.
    bool allocate(int32_t surfaceWidth, int32_t surfaceHeight);
    bool ready() const { return line && scratch; }
    // The first `count` + 10 scratch values set to 0 (the scratch run of a
    // folded ring whose longer edge repeats every `count` values).
    std::span<uint8_t> clearedScratch(int32_t count);
    std::span<uint8_t> lineSpan() const { return {line.get(), static_cast<std::size_t>(lineValues) * 4}; }
};

// A row of the DIB `values` (sourceWidth wide) stretched onto (x, y, width x 1),
// and a column (sourceHeight high, a stride of 4, bottom-up) onto (x, y, 1 x
// height): StretchDIBits with the identity palette indices, COLORONCOLOR.
void showRow(gfx::Painter* painter, const uint8_t* values, int32_t sourceWidth, int32_t x, int32_t y, int32_t width);
void showColumn(gfx::Painter* painter, const uint8_t* values, int32_t sourceHeight, int32_t x, int32_t y,
                int32_t height);

// One ring computed in full: the values of row T shown on row B, of row B on
// row T, of column L and column R each shown bottom-up; every edge gets its
// noise after its values. Nothing without a painter or for a ring larger
// than the buffers.
void drawRing(gfx::Painter* painter, const RingRect& ring, RingValues& values, RingBuffers& buffers, int32_t diffuse);

// A folded ring repeats few values back and forth: `across` values along the
// rows and `down` along the columns, period fold F; `longest` is the larger.
struct FoldLayout {
    int32_t across = 0, down = 0, longest = 0;
};
FoldLayout foldLayout(const RingRect& ring, int32_t fold);

// Where the two copied edges of a folded ring come from, relative to the
// ring: the top row is copied from row B starting at column L + topFrom to
// column L + topTo; the right column from column L + rightFromX starting at
// row T + rightFromY. The default is the Pattern's.
struct FoldCopies {
    int32_t topFrom = 1, topTo = 0;
    int32_t rightFromX = 0, rightFromY = 1;
};

// The folded ring from a scratch run already filled: noise over the first
// `longest` values, then the bottom row (value k: scratch[k % across], or
// scratch[across - k % across] on every second pass) shown at (L, B) and
// copied to the top, then the left column likewise (period `down`) shown at
// (L, T) and copied to the right. Nothing without a painter.
void paintFoldedRing(gfx::Painter* painter, const RingRect& ring, const FoldLayout& layout, RingBuffers& buffers,
                     int32_t diffuse, const FoldCopies& copies);

// The folded ring of a kind whose values are computed: the scratch run takes
// the values of row T from column L on (fewer than R - L of them) and then of
// column R from row T on (fewer than B - T), at most longest + 1 in all; then
// paintFoldedRing.
void drawFoldedRing(gfx::Painter* painter, const RingRect& ring, int32_t fold, RingValues& values,
                    RingBuffers& buffers, int32_t diffuse, const FoldCopies& copies = {});

// ---------------------------------------------------------------------------
// Rings over tiles
// ---------------------------------------------------------------------------
struct RingTiling {
    int32_t xTiling = 1, yTiling = 1, tileType = 0;
    int32_t tileWidth = 0, tileHeight = 0; // surface size / tiling
    bool replicates() const { return xTiling + yTiling > 2; }
};
RingTiling ringTiling(int32_t surfaceWidth, int32_t surfaceHeight, int32_t xTiling, int32_t yTiling,
                      int32_t tileType);

// A ring kept in surface coordinates, divided by the tiling into tile (0, 0).
RingRect ringInFirstTile(const RingRect& ringRect, const RingTiling& tiling);

// "Tile Type" 1 leaves tile (0, 0) empty: the ring moves one tile right, or
// with one tile column one tile down; with a single tile there is nowhere to
// draw, so the ring is made empty (L = R + 1) and the answer is false.
bool moveToFirstAdmittedTile(RingRect& ring, const RingTiling& tiling);

// replicateRing for a ring drawn at `drawn`, which is `inFirstTile` before
// the move above; only when the tiling has more than one tile.
void replicateRingToTiles(gfx::Painter* painter, const RingTiling& tiling, const RingRect& drawn,
                          const RingRect& inFirstTile);

enum class RingPass { Drawing, Complete };

// One draw call of a picture painted from the tile's edge inward (Pattern,
// Wave, Ray): the ring of `ringRect` in the first tile, moved for "Tile Type"
// 1; `ringRect` moves `rings` rings inward for the next call; then up to
// `rings` rings, each drawn by drawOne(ring) and replicated, the next one a
// pixel further in. Complete as soon as a ring is empty: the kind then
// restarts. A stop of the display loop ends the call after the ring in hand.
template <typename DrawOne>
RingPass drawInwardRings(const ModuleContext& ctx, RingRect& ringRect, const RingTiling& tiling, int32_t rings,
                         DrawOne&& drawOne) {
    RingRect ring = ringInFirstTile(ringRect, tiling);
    RingRect inFirstTile = ring;
    moveToFirstAdmittedTile(ring, tiling);
    ringRect.left += rings * tiling.xTiling;
    ringRect.top += rings * tiling.yTiling;
    ringRect.right -= rings * tiling.xTiling;
    ringRect.bottom -= rings * tiling.yTiling;
    for (int32_t k = 0; k < rings; ++k) {
        if (ring.empty()) return RingPass::Complete;
        if (k > 0 && !ctx.running()) break;
        drawOne(ring);
        replicateRingToTiles(ctx.dc, tiling, ring, inFirstTile);
        ring.shrink(1);
        inFirstTile.shrink(1);
    }
    return RingPass::Drawing;
}

} // namespace lumio
