#pragma once
// The Plasma module's control slots and private record (visible to tests) and
// the pixel effect filters it owns; the Bitmap module smooths its pictures
// with BlurPixels.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/module.h"
#include "framework/module_kit.h"
#include "gfx/painter.h"

namespace lumio {

// The control slots: the control table, the drawing and the tests name them from here.
namespace plasma_slot {
enum : int {
    kRoughness = 0, kUpdateInterval = 1, kEffect = 2, kDuration = kDurationSlot, kStrength = kStrengthSlot,
    kXTiling = kXTilingSlot, kYTiling = kYTilingSlot, kTileType = kTileTypeSlot,
    kDrawStart = kDrawStartSlot, kDrawStop = kDrawStopSlot,
};
} // namespace plasma_slot

inline constexpr int kPlasmaStackSlots = 49; // slots 1..49; slot 0 unused
inline constexpr int kPlasmaStepsPerDraw = 512;

struct PlasmaRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // inclusive corner columns and buffer rows
};

struct PlasmaState final : ModuleState {
    // The cloud, rowStride x tileHeight bytes, rows bottom-up (buffer row 0 is
    // the bottom line on screen). 0 marks a pixel not computed yet.
    std::unique_ptr<uint8_t[]> pixels;
    // The 8-bit bottom-up header with its 236 palette indices 0..235, so that
    // value v shows logical entry v. Valid while `pixels` is.
    gfx::DibInfo bitmapInfo{};
    int32_t effect = 0;
    int32_t lastColumn = 0, lastRow = 0;
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t xTiling = 0, yTiling = 0, tileType = 0;
    int32_t stackTop = 0; // rectangles waiting; 0: the cloud is complete
    uint32_t holdUntil = 0;
    int32_t durationMs = 0;
    int32_t rowStride = 0;
    int32_t updateIntervalMs = 0;
    uint32_t nextUpdate = 0;
    std::array<PlasmaRect, kPlasmaStackSlots + 1> rectStack{};
    int32_t holding = 0;
    float roughness = 0.0f;

    uint8_t& pixel(int32_t column, int32_t row) { return pixels[std::size_t(row) * std::size_t(rowStride) + std::size_t(column)]; }
    std::span<uint8_t> buffer() { return {pixels.get(), std::size_t(rowStride) * std::size_t(tileHeight)}; }
};

// Sets pixel (xm, ym) between the end points (xa, ya) and (xb, yb) unless a
// neighbouring rectangle did: their mean, displaced by up to half the
// roughness times their distance; out of range goes to 5 or 231, not the ends.
void DisplaceMidpoint(PlasmaState& s, int32_t xa, int32_t ya, int32_t xm, int32_t ym, int32_t xb, int32_t yb);

// The top-left-on-screen diagonal's filled length: 0 when its first pixel is
// still empty, else the first step i >= 1 that is empty, at most lastRow.
int32_t CountFilledDiagonal(const PlasmaState& s);

// ---------------------------------------------------------------------------
// Pixel effect filters over an 8-bit buffer whose rows lie `stride` bytes
// apart. The mirroring filters take the buffer's last column and last row,
// so that column lastColumn - j and row lastRow - i are the partners of
// column j and row i.
// ---------------------------------------------------------------------------
// 3 x 3 mean over columns 1..width-3 (outer) and rows 1..height-3 (inner), in
// place. The Bitmap passes its picture's size; the Plasma's finishing effect
// passes its last column and row, so its blur stops a pixel earlier.
void BlurPixels(std::span<uint8_t> buf, int32_t stride, int32_t width, int32_t height);
void CheckerSwapRotated(std::span<uint8_t> buf, int32_t stride, int32_t lastColumn, int32_t lastRow);
void CheckerSwapMirrored(std::span<uint8_t> buf, int32_t stride, int32_t lastColumn, int32_t lastRow);
void CheckerSwapFlipped(std::span<uint8_t> buf, int32_t stride, int32_t lastColumn, int32_t lastRow);
// Each pixel of 128 or more takes the value of its partner in `copy`.
void BrightFromRotated(std::span<uint8_t> buf, std::span<const uint8_t> copy, int32_t stride, int32_t lastColumn,
                       int32_t lastRow);
void BrightFromMirrored(std::span<uint8_t> buf, std::span<const uint8_t> copy, int32_t stride, int32_t lastColumn,
                        int32_t lastRow);
void BrightFromFlipped(std::span<uint8_t> buf, std::span<const uint8_t> copy, int32_t stride, int32_t lastColumn,
                       int32_t lastRow);

// The finishing effect e (0..20; 0 draws one of 0..19, above 10 smooths
// first, then applies e - 10). Effects 4..9 work from a copy of the buffer
// and are skipped when it cannot be had.
void ApplyPixelEffect(std::span<uint8_t> buf, int32_t stride, int32_t lastColumn, int32_t lastRow, int32_t e);

} // namespace lumio
