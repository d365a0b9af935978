// Plasma: a fractal cloud of palette indices grown by midpoint displacement in
// one tile, shown sharpening while it grows, then copied to the other tiles.
#include "modules/raster/plasma.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/numeric.h"
#include "base/random.h"
#include "framework/tiling.h"
#include "modules/kinds.h"
#include "modules/raster/raster_kit.h"

namespace lumio {
using namespace plasma_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot              reg  name               min   max   lo    hi  value  source         sense  mod
    {kRoughness,         0, "Roughness",         1,  100,   1,  100,    10, kSourceSet,       10,   0},  // displacement factor = value x 0.05; the value 100 means a new random value 20..79 for every cloud
    {kUpdateInterval,    1, "Update Interval",   1,   30,   1,   30,     5, kSourceSet,       10,   0},  // seconds between two pictures of a cloud in progress
    {kEffect,            2, "Effect",            0,   20,   0,   20,     0, kSourceRandom,    10,   0},  // finishing effect; being "Random" by default, a new value 0..20 is drawn for every cloud
    durationRow().withRegistrySlot(3),  // seconds for which a finished cloud is held
    strengthRow(),
    xTilingRow().withLimits(1, 16).withModulatable(0),
    yTilingRow().withLimits(1, 16).withModulatable(0),
    tileTypeRow(),  // 1 also mirrors the module's own tile
    drawStartRow(),
    drawStopRow(),
};

// ---------------------------------------------------------------------------
// Algorithms (the state, PlasmaState, is in the header)
// ---------------------------------------------------------------------------
void freeBuffers(PlasmaState& s) {
    s.pixels.reset();
    s.bitmapInfo = {};
}

void push(PlasmaState& s, const PlasmaRect& r) {
    // Depth-first splitting needs 1 + 3 x the halvings of the longer side:
    // 49 slots serve every side below 65536. Anything beyond is dropped
    // rather than written past the stack.
    if (s.stackTop >= kPlasmaStackSlots) return;
    s.rectStack[static_cast<std::size_t>(++s.stackTop)] = r;
}

void subdivide(PlasmaState& s) {
    const PlasmaRect r = s.rectStack[static_cast<std::size_t>(s.stackTop--)];
    if (r.x1 - r.x0 <= 1 && r.y1 - r.y0 <= 1) return;
    const int32_t xm = (r.x0 + r.x1) >> 1, ym = (r.y0 + r.y1) >> 1;
    DisplaceMidpoint(s, r.x0, r.y0, xm, r.y0, r.x1, r.y0);
    DisplaceMidpoint(s, r.x1, r.y0, r.x1, ym, r.x1, r.y1);
    DisplaceMidpoint(s, r.x0, r.y1, xm, r.y1, r.x1, r.y1);
    DisplaceMidpoint(s, r.x0, r.y0, r.x0, ym, r.x0, r.y1);
    s.pixel(xm, ym) = static_cast<uint8_t>(
        (s.pixel(r.x1, r.y0) + s.pixel(r.x0, r.y0) + s.pixel(r.x1, r.y1) + s.pixel(r.x0, r.y1)) / 4);
    // The quarter that is top-left on screen (high buffer rows) goes last, so it is taken next.
    push(s, {xm, r.y0, r.x1, ym});
    push(s, {r.x0, r.y0, xm, ym});
    push(s, {xm, ym, r.x1, r.y1});
    push(s, {r.x0, ym, xm, r.y1});
}

// Shows the finished top-left part of the cloud (or all of it) stretched
// over the tile, then spreads the tile over the others.
void showTile(ModuleContext& ctx, PlasmaState& s, int32_t srcW, int32_t srcH) {
    if (!ctx.dc) return;
    int32_t xDest = 0, destW = s.tileWidth;
    if (s.tileType == 1) {
        // Mirrored left to right into the tile column that ends at
        // tileWidth x min(xTiling, 2): the first admitted tile of the top row
        // (or the only column). A negative extent's origin is the far pixel
        // itself, one left of where the column ends.
        xDest = s.tileWidth * std::min(s.xTiling, 2) - 1;
        destW = -s.tileWidth;
    }
    ctx.dc->StretchDIBits(xDest, 0, destW, s.tileHeight, 0, s.tileHeight - srcH, srcW, srcH, s.pixels.get(),
                          s.bitmapInfo);
    if (s.xTiling + s.yTiling > 2)
        replicateTiles(ctx.dc, s.xTiling, s.yTiling, s.tileWidth, s.tileHeight, s.tileType);
}

// Pixel (i, j) of the filters: buffer row i, column j.
struct Grid {
    std::span<uint8_t> buf;
    int32_t stride;
    uint8_t& at(int32_t i, int32_t j) const { return buf[std::size_t(i) * std::size_t(stride) + std::size_t(j)]; }
};

// The chequer rule shared by the swaps: the flag turns once per row and once
// per column, and the pair is exchanged where it is set.
template <typename Partner>
void checkerSwap(Grid g, int32_t rows, int32_t columns, Partner partner) {
    bool flag = false;
    for (int32_t i = 0; i < rows; ++i) {
        flag = !flag;
        for (int32_t j = 0; j < columns; ++j) {
            flag = !flag;
            if (!flag) continue;
            const auto [pi, pj] = partner(i, j);
            std::swap(g.at(i, j), g.at(pi, pj));
        }
    }
}

template <typename Partner>
void brightFrom(Grid g, std::span<const uint8_t> copy, int32_t lastRow, int32_t lastColumn, Partner partner) {
    for (int32_t i = 0; i < lastRow; ++i)
        for (int32_t j = 0; j < lastColumn; ++j) {
            if (g.at(i, j) < 128) continue;
            const auto [pi, pj] = partner(i, j);
            g.at(i, j) = copy[std::size_t(pi) * std::size_t(g.stride) + std::size_t(pj)];
        }
}

} // namespace

void DisplaceMidpoint(PlasmaState& s, int32_t xa, int32_t ya, int32_t xm, int32_t ym, int32_t xb, int32_t yb) {
    uint8_t& m = s.pixel(xm, ym);
    if (m != 0) return;
    const int32_t d = std::abs(xa - xb) + std::abs(ya - yb);
    const int32_t mean = (s.pixel(xa, ya) + s.pixel(xb, yb)) / 2;
    const double r = static_cast<double>(rand()) * static_cast<double>(1.0f / 32767.0f);
    int32_t v = ftol((r - 0.5) * static_cast<double>(s.roughness) * d + mean);
    // Out of range goes a little inside, not to the ends.
    if (v < 0) v = 5;
    if (v > 235) v = 231;
    m = static_cast<uint8_t>(v);
}

int32_t CountFilledDiagonal(const PlasmaState& s) {
    if (!s.pixels || s.lastRow < 0) return 0;
    auto at = [&](int32_t i) { return s.pixels[std::size_t(s.lastRow - i) * std::size_t(s.rowStride) + std::size_t(i)]; };
    if (at(0) == 0) return 0;
    for (int32_t i = 1; i < s.lastRow; ++i)
        if (at(i) == 0) return i;
    return s.lastRow;
}

void BlurPixels(std::span<uint8_t> buf, int32_t stride, int32_t width, int32_t height) {
    const Grid g{buf, stride};
    for (int32_t x = 1; x <= width - 3; ++x)
        for (int32_t y = 1; y <= height - 3; ++y) {
            int32_t sum = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) sum += g.at(y + dy, x + dx);
            g.at(y, x) = static_cast<uint8_t>(sum / 9);
        }
}

void CheckerSwapRotated(std::span<uint8_t> buf, int32_t stride, int32_t lastColumn, int32_t lastRow) {
    checkerSwap(Grid{buf, stride}, lastRow, lastColumn / 2 + 1,
                [&](int32_t i, int32_t j) { return std::pair{lastRow - i, lastColumn - j}; });
}

void CheckerSwapMirrored(std::span<uint8_t> buf, int32_t stride, int32_t lastColumn, int32_t lastRow) {
    checkerSwap(Grid{buf, stride}, lastRow, lastColumn / 2 + 1,
                [&](int32_t i, int32_t j) { return std::pair{i, lastColumn - j}; });
}

void CheckerSwapFlipped(std::span<uint8_t> buf, int32_t stride, int32_t lastColumn, int32_t lastRow) {
    if (lastRow / 2 == 0) return;
    checkerSwap(Grid{buf, stride}, lastRow / 2, lastColumn - 1,
                [&](int32_t i, int32_t j) { return std::pair{lastRow - i, j}; });
}

void BrightFromRotated(std::span<uint8_t> buf, std::span<const uint8_t> copy, int32_t stride, int32_t lastColumn,
                       int32_t lastRow) {
    brightFrom(Grid{buf, stride}, copy, lastRow, lastColumn,
               [&](int32_t i, int32_t j) { return std::pair{lastRow - i, lastColumn - j}; });
}

void BrightFromMirrored(std::span<uint8_t> buf, std::span<const uint8_t> copy, int32_t stride, int32_t lastColumn,
                        int32_t lastRow) {
    brightFrom(Grid{buf, stride}, copy, lastRow, lastColumn,
               [&](int32_t i, int32_t j) { return std::pair{i, lastColumn - j}; });
}

void BrightFromFlipped(std::span<uint8_t> buf, std::span<const uint8_t> copy, int32_t stride, int32_t lastColumn,
                       int32_t lastRow) {
    brightFrom(Grid{buf, stride}, copy, lastRow, lastColumn,
               [&](int32_t i, int32_t j) { return std::pair{lastRow - i, j}; });
}

void ApplyPixelEffect(std::span<uint8_t> buf, int32_t stride, int32_t lastColumn, int32_t lastRow, int32_t e) {
    if (e == 0) e = rand() % 20;
    if (e > 10) {
        BlurPixels(buf, stride, lastColumn, lastRow);
        e -= 10;
    }
    std::unique_ptr<uint8_t[]> copy;
    if (e >= 4 && e <= 9) {
        copy.reset(new (std::nothrow) uint8_t[buf.size()]);
        if (!copy) return;
        std::copy(buf.begin(), buf.end(), copy.get());
    }
    const std::span<const uint8_t> from(copy.get(), copy ? buf.size() : 0);
    switch (e) {
    case 1: CheckerSwapRotated(buf, stride, lastColumn, lastRow); break;
    case 2: CheckerSwapMirrored(buf, stride, lastColumn, lastRow); break;
    case 3: CheckerSwapFlipped(buf, stride, lastColumn, lastRow); break;
    case 4: BrightFromRotated(buf, from, stride, lastColumn, lastRow); break;
    case 5: BrightFromMirrored(buf, from, stride, lastColumn, lastRow); break;
    case 6: BrightFromFlipped(buf, from, stride, lastColumn, lastRow); break;
    case 7:
        BrightFromRotated(buf, from, stride, lastColumn, lastRow);
        CheckerSwapRotated(buf, stride, lastColumn, lastRow);
        break;
    case 8:
        BrightFromMirrored(buf, from, stride, lastColumn, lastRow);
        CheckerSwapRotated(buf, stride, lastColumn, lastRow);
        break;
    case 9:
        BrightFromFlipped(buf, from, stride, lastColumn, lastRow);
        CheckerSwapRotated(buf, stride, lastColumn, lastRow);
        break;
    case 10: BlurPixels(buf, stride, lastColumn, lastRow); break;
    default: break;
    }
}

namespace {

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
void startCloud(ModuleContext& ctx, PlasmaState& s) {
    int32_t r = startValue(ctx, kRoughness);
    if (r == 100) r = 20 + rand() % 60;
    s.roughness = static_cast<float>(r * 0.05);
    s.updateIntervalMs = startValue(ctx, kUpdateInterval) * 1000;
    s.effect = startValue(ctx, kEffect);
    s.durationMs = static_cast<int32_t>(durationMs(ctx));
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);

    s.tileWidth = idiv(ctx.width, s.xTiling);
    s.tileHeight = idiv(ctx.height, s.yTiling);
    s.lastColumn = s.tileWidth - 1;
    s.lastRow = s.tileHeight - 1;
    s.rowStride = gfx::DibInfo::strideFor(s.tileWidth);
    freeBuffers(s);
    s.stackTop = 0;
    s.holding = 0;
    // A frame smaller than the tile grid has no tile to grow: the module stays idle.
    if (s.tileWidth < 1 || s.tileHeight < 1) return;
    s.pixels.reset(new (std::nothrow) uint8_t[std::size_t(s.rowStride) * std::size_t(s.tileHeight)]());
    if (!s.pixels) return; // "Could not allocate buffers": idle until started again
    s.bitmapInfo = {s.tileWidth, s.tileHeight, kIdentityPaletteIndices};

    if (ctx.dc) ctx.dc->SetStretchBltMode(gfx::StretchMode::ColorOnColor);
    push(s, {0, 0, s.lastColumn, s.lastRow});
    // Seeding order: bottom-left, top-left, bottom-right, top-right (buffer rows count from the bottom).
    s.pixel(0, 0) = static_cast<uint8_t>(rand() % 236);
    s.pixel(0, s.lastRow) = static_cast<uint8_t>(rand() % 236);
    s.pixel(s.lastColumn, 0) = static_cast<uint8_t>(rand() % 236);
    s.pixel(s.lastColumn, s.lastRow) = static_cast<uint8_t>(rand() % 236);
    s.nextUpdate = ctx.ticks() + 500u;
}

int32_t drawStep(ModuleContext& ctx, PlasmaState& s) {
    if (!s.pixels) return 0;
    const uint32_t now = ctx.ticks();
    if (s.holding) {
        if (tickAfter(now, s.holdUntil)) s.holding = 0;
        if (s.holding) return 0;
    }
    for (int k = 0; k < kPlasmaStepsPerDraw; ++k)
        if (s.stackTop > 0) subdivide(s);

    const int32_t filled = CountFilledDiagonal(s);
    const bool complete = s.stackTop == 0;
    if (!complete && filled <= std::min(s.tileWidth, s.tileHeight) / 8 + 2) return 0;
    if (!tickAfter(now, s.nextUpdate)) return 0;

    if (complete) {
        ApplyPixelEffect(s.buffer(), s.rowStride, s.lastColumn, s.lastRow, s.effect);
        showTile(ctx, s, s.tileWidth, s.tileHeight);
        freeBuffers(s);
        restartModule(ctx);
        s.holding = 1;
        s.holdUntil = now + static_cast<uint32_t>(s.durationMs);
    } else {
        showTile(ctx, s, std::min(s.tileWidth, filled), std::min(s.tileHeight, filled));
        s.nextUpdate = now + static_cast<uint32_t>(s.updateIntervalMs);
    }
    return 0;
}

} // namespace

const ModuleOperations kPlasmaOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<PlasmaState, drawStep>,
    .allocate = allocateWith<PlasmaState>,
    .start = startWith<PlasmaState, startCloud>,
    .free = kFreeState,
};

} // namespace lumio
