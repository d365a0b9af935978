#pragma once
// The Effect module's control slots, named once for its control table, its
// drawing and its tests; and the two pieces of its drawing that others use:
// the index blob (the Sphere module renders its sprites with it) and the
// clock's text.
#include <cstdint>
#include <string>

#include "framework/module_kit.h"
#include "gfx/painter.h"
#include "platform/clock.h"

namespace lumio {

namespace effect_slot {
enum : int {
    kRectangle = 0, kEllipse = 1, kRedraw = 2, kBlocks = 3, kTimeOfDay = 4, kChecker = 5, kXStrength = 6,
    kYStrength = 7, kDuration = kDurationSlot, kStrength = kStrengthSlot, kDrawStart = kDrawStartSlot,
    kDrawStop = kDrawStopSlot,
};
} // namespace effect_slot

// The module's private record, visible so that tests can watch the bursts' settings.
struct EffectState final : ModuleState {
    int32_t lastColumn = 0, lastRow = 0;  // frame width - 1, height - 1
    int32_t halfWidth = 0, halfHeight = 0;
    int32_t rectangleMode = 0, ellipseMode = 0, redrawMode = 0, blocksMode = 0;
    int32_t xStrength = 0, yStrength = 0; // "X Strength", "Y Strength"
    uint32_t nextEffect = 0;              // tick of the next burst
    int32_t durationMs = 0;
    int32_t clockText = 0;                // "Time of day"
    int32_t checker = 0;
};

// What an index blob looks like: "Blocks" 1..4 draw shapes 0..3, and the
// Sphere's "Type" picks its sprites' shape from the same four.
enum BlobShape : int32_t {
    kBlobDiscs = 0,          // concentric discs
    kBlobSquares = 1,        // concentric squares
    kBlobVerticalBars = 2,   // 3-pixel columns sweeping left to right
    kBlobHorizontalBars = 3, // 3-pixel rows sweeping top to bottom
};

// An index blob about (x, y): with n = size / 2 + 1 (an arithmetic shift),
// n + 1 shapes drawn with the null pen and solid brushes of logical indices
// index, index + 1, ... (modulo 236), each one pixel smaller all round than the
// last, so discs and squares shade inward from the rim and bars sweep across.
// A disc k steps in fills Ellipse(x - n + k, y - n + k, x + n - k, y + n - k); a
// square is the same box drawn with Rectangle (the null pen leaves out its last
// column and row); vertical bar k covers the three columns from x - n + 3k - 1
// on the rows y - n - 1 .. y + n - 1 (horizontal bars: x and y exchanged). The
// Sphere's sprite of size S centred at (a, a) is drawIndexBlob(sprite, a, a, k, S + 2, shape).
// Shapes outside 0..3 draw nothing. The painter's pen and brush come back as they were.
void drawIndexBlob(gfx::Painter& dc, int32_t x, int32_t y, int32_t index, int32_t size, int32_t shape);

// The clock's text for a time of day: "h:mm AM" below noon (the hour after
// midnight is hour 0), "h:mm PM" from noon (12 for its first hour, then 1..11).
std::string clockText(TimeOfDay time);

} // namespace lumio
