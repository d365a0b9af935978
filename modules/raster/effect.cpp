// Effect: no picture of its own: every "Duration" seconds one burst of
// full-surface operations on what the lower kinds have painted.
#include "modules/raster/effect.h"

#include <algorithm>
#include <cstdio>

#include "base/numeric.h"
#include "base/random.h"
#include "base/ticks.h"
#include "framework/tiling.h"
#include "gfx/selection.h"
#include "modules/kinds.h"
#include "palette/engine.h"

namespace lumio {
using namespace effect_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot         reg  name            min   max   lo    hi  value  source     sense  mod
    {kRectangle,   -1, "Rectangle",      0,    2,    0,    2,     0, kSourceSet,    10,   0},  // nested inverted rectangles: 0 off, 1 once, 2 twice
    {kEllipse,     -1, "Ellipse",        0,    2,    0,    2,     0, kSourceSet,    10,   0},  // nested inverted ellipse outlines: 0 off, 1 once, 2 twice
    {kRedraw,      -1, "Redraw",         0,   13,    0,   13,     0, kSourceSet,    10,   0},  // mirror fold; 0 off
    {kBlocks,      -1, "Blocks",         0,    4,    0,    4,     0, kSourceSet,    10,   0},  // blob shape 1..4; 0 off
    {kTimeOfDay,   -1, "Time of day",    0,    1,    0,    1,     0, kSourceSet,    10,   0},  // clock text
    {kChecker,     -1, "Checker",        0,    1,    0,    1,     0, kSourceSet,    10,   0},  // inverting chequer
    {kXStrength,   -1, "X Strength",    10,  500,   10,  500,   100, kSourceSet,    10,   0},  // XS: horizontal step, column width, blob count
    {kYStrength,   -1, "Y Strength",    10,  500,   10,  500,    80, kSourceSet,    10,   0},  // YS: vertical step, row height, blob size
    durationRow().withRegistrySlot(3).withLimits(0, 1000).withValue(8),  // seconds between bursts; 0: every call
    strengthRow(),
    drawStartRow(),
    drawStopRow(),
};

// ---------------------------------------------------------------------------
// Algorithms (the state, EffectState, is in the header)
// ---------------------------------------------------------------------------
// Nested rectangles from the frame's corner inward, each inverted once; the
// next one is `a` narrower and `b` shorter on every side.
void invertNest(gfx::Painter& dc, const EffectState& s, int32_t a, int32_t b) {
    for (int32_t x = 0, y = 0, w = s.lastColumn, h = s.lastRow; w > 0 && h > 0; x += a, y += b, w -= 2 * a, h -= 2 * b)
        dc.PatBlt(x, y, w, h, gfx::Rop::DstInvert);
}

// Nested ellipse outlines, each inverting what lies under it (the pen's colour
// does not matter under R2_NOT).
void ellipseNest(gfx::Painter& dc, const EffectState& s, int32_t a, int32_t b) {
    const gfx::Rop2 previousRop = dc.SetROP2(gfx::Rop2::Not);
    {
        gfx::ScopedPen pen(dc, gfx::CreatePen(gfx::PenStyle::Solid, (a + b) / 3, gfx::kWhite));
        gfx::ScopedBrush brush(dc, gfx::kNullBrush);
        for (int32_t left = 0, top = 0, right = s.lastColumn, bottom = s.lastRow; left < right && top < bottom;
             left += a, right -= a, top += b, bottom -= b)
            dc.Ellipse(left, top, right, bottom);
    }
    dc.SetROP2(previousRop);
}

// The top-left quarter of (0, 0) .. (x, y) mirrored into the top-right one,
// then the top half mirrored into the bottom one. Every level of depth above 1
// folds the top-left quarter first, so the corner is repeated 4^depth times.
void mirrorFold(gfx::Painter& dc, int32_t x, int32_t y, int32_t depth) {
    const int32_t hx = x >> 1, hy = y >> 1;
    if (depth > 1) mirrorFold(dc, hx, hy, depth - 1);
    const gfx::Surface& frame = *dc.surface();
    dc.StretchBlt(x, 0, -(hx + 1), hy + 1, frame, 0, 0, hx, hy);
    dc.StretchBlt(0, y, x + 1, -(hy + 1), frame, 0, 0, x, hy);
}

// Every odd column of width `a` inverted over the full height, then every odd
// row of height `b` over the full width; the last band that would reach the
// frame's edge is left out.
void invertChecker(gfx::Painter& dc, int32_t a, int32_t b) {
    const int32_t width = dc.width(), height = dc.height();
    for (int32_t k = 0; k * a < width - a; ++k)
        if (k & 1) dc.PatBlt(k * a, 0, a, height, gfx::Rop::DstInvert);
    for (int32_t k = 0; k * b < height - b; ++k)
        if (k & 1) dc.PatBlt(0, k * b, width, b, gfx::Rop::DstInvert);
}

// The logical index nearest to the colour a frame value shows, as
// GetNearestPaletteIndex answers for GetPixel's colour. Without a palette the
// colours are unknown: a logical value stands for its own entry, the other
// static colours for entry 0.
class NearestIndex {
public:
    explicit NearestIndex(const PaletteEngine* palette) : known_(palette != nullptr) {
        if (!palette) return;
        entries_ = ShownPaletteEntries(*palette);
        colours_ = gfx::makeColourTable(entries_);
    }
    int32_t operator()(int frameValue) const {
        if (frameValue < 0) frameValue = 0; // outside the clip: black
        if (known_) return gfx::nearestPaletteIndex(entries_, colours_[static_cast<std::size_t>(frameValue)]);
        const int32_t entry = frameValue - gfx::kFirstLogicalValue;
        return entry >= 0 && entry < gfx::kLogicalEntries ? entry : 0;
    }

private:
    bool known_;
    PaletteEntries entries_{};
    gfx::ColourTable colours_{};
};

// "X Strength" blobs of "Y Strength" pixels, each over a pixel drawn at random
// (never on the last column or row) in the logical index nearest to that
// pixel's colour. A stop is not held up by a long burst.
void stampBlocks(ModuleContext& ctx, const EffectState& s) {
    gfx::Painter& dc = *ctx.dc;
    const NearestIndex nearest(ctx.palette);
    for (int32_t k = 0; k < s.xStrength && ctx.running(); ++k) {
        const int32_t x = imod(rand(), s.lastColumn);
        const int32_t y = imod(rand(), s.lastRow);
        drawIndexBlob(dc, x, y, nearest(dc.GetPixel(x, y)), s.yStrength, s.blocksMode - 1);
    }
}

// The point size of the clock's font: from 1 in steps of 20 the last that is no
// wider than the frame, or 401 when every size up to 381 fits. The smallest
// size stays even where it does not fit.
int32_t clockPointSize(int32_t frameWidth, const std::string& text) {
    int32_t points = 1;
    for (;;) {
        if (gfx::Font("Arial", -gfx::mulDiv(points, 96, 72)).textExtent(text).cx > frameWidth) {
            points -= 20;
            break;
        }
        points += 20;
        if (points >= 400) break;
    }
    return std::max(points, 1);
}

// The time of day in letters as large as fit across the frame, centred: the
// letters inverted (the text's path as the clip), then outlined with the pen
// the painter holds.
void drawClock(ModuleContext& ctx, const EffectState& s) {
    gfx::Painter& dc = *ctx.dc;
    const std::string text = clockText(ctx.timeOfDay());
    gfx::ScopedFont font(dc, gfx::Font("Arial", -gfx::mulDiv(clockPointSize(dc.width(), text), 96, 72)));
    const gfx::Size extent = dc.GetTextExtentPoint32A(text);
    const int32_t x = s.halfWidth - extent.cx / 2, y = s.halfHeight - extent.cy / 2;
    dc.BeginPath();
    dc.TextOutA(x, y, text);
    dc.EndPath();
    dc.SelectClipPath(gfx::RegionOp::Copy);
    dc.PatBlt(x, y, extent.cx, extent.cy, gfx::Rop::DstInvert);
    resetClip(&dc);
    dc.BeginPath();
    dc.TextOutA(x, y, text);
    dc.EndPath();
    dc.StrokePath();
}

void runBurst(ModuleContext& ctx, const EffectState& s) {
    gfx::Painter& dc = *ctx.dc;
    if (s.rectangleMode >= 1) invertNest(dc, s, s.xStrength, s.yStrength);
    if (s.rectangleMode >= 2) invertNest(dc, s, s.yStrength, s.xStrength);
    if (s.ellipseMode >= 1) ellipseNest(dc, s, s.xStrength, s.yStrength);
    if (s.ellipseMode >= 2) ellipseNest(dc, s, s.yStrength, s.xStrength);
    // "Redraw" 1..6 fold to depths 0..5, 7..13 to depths 0..6 (0 and 1 are both one fold).
    if (s.redrawMode > 0) mirrorFold(dc, s.lastColumn, s.lastRow, s.redrawMode - (s.redrawMode <= 6 ? 1 : 7));
    if (s.checker) invertChecker(dc, s.xStrength, s.yStrength);
    if (s.blocksMode > 0) stampBlocks(ctx, s);
    if (s.clockText) drawClock(ctx, s);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
void startEffect(ModuleContext& ctx, EffectState& s) {
    s.lastColumn = ctx.width - 1;
    s.lastRow = ctx.height - 1;
    s.halfWidth = ctx.width / 2;
    s.halfHeight = ctx.height / 2;
    s.rectangleMode = startValue(ctx, kRectangle);
    s.ellipseMode = startValue(ctx, kEllipse);
    s.redrawMode = startValue(ctx, kRedraw);
    s.blocksMode = startValue(ctx, kBlocks);
    s.clockText = startValue(ctx, kTimeOfDay);
    s.checker = startValue(ctx, kChecker);
    s.xStrength = startValue(ctx, kXStrength);
    s.yStrength = startValue(ctx, kYStrength);
    s.durationMs = static_cast<int32_t>(durationMs(ctx));
    s.nextEffect = ctx.ticks() + static_cast<uint32_t>(s.durationMs);
    if (ctx.dc) ctx.dc->SetStretchBltMode(gfx::StretchMode::ColorOnColor);
}

// Between bursts nothing changes; after one the controls are read again (a
// "Random" control gives the next burst a new value).
int32_t drawStep(ModuleContext& ctx, EffectState& s) {
    if (!tickAtOrAfter(ctx.ticks(), s.nextEffect)) return 0;
    if (ctx.dc && ctx.dc->surface()) runBurst(ctx, s);
    restartModule(ctx);
    return 0;
}

} // namespace

void drawIndexBlob(gfx::Painter& dc, int32_t x, int32_t y, int32_t index, int32_t size, int32_t shape) {
    if (shape < kBlobDiscs || shape > kBlobHorizontalBars) return;
    gfx::ScopedPen pen(dc, gfx::kNullPen);
    gfx::ScopedBrush brush(dc, gfx::kWhiteBrush);
    int32_t n = (size >> 1) + 1;
    const int32_t e = n + 1;
    for (int32_t left = x - n, right = x + n, k = 0; n >= 0; --n, ++left, --right, ++index, k += 2) {
        dc.SelectObject(gfx::CreateSolidBrush(gfx::paletteIndex(index % gfx::kLogicalEntries)));
        switch (shape) {
        case kBlobDiscs: dc.Ellipse(left, y - n, right, y + n); break;
        case kBlobSquares: dc.Rectangle(left, y - n, right, y + n); break;
        case kBlobVerticalBars: dc.Rectangle(x + k - n - 1, y - e, x + k - n + 3, y + e); break;
        default: dc.Rectangle(x - e, y + k - n - 1, x + e, y + k - n + 3); break;
        }
    }
}

std::string clockText(TimeOfDay time) {
    const bool morning = time.hour < 12;
    const int hour = time.hour > 12 ? time.hour - 12 : time.hour;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d %s", hour, time.minute, morning ? "AM" : "PM");
    return text;
}

const ModuleOperations kEffectOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<EffectState, drawStep>,
    .allocate = allocateWith<EffectState>,
    .start = startWith<EffectState, startEffect>,
    .free = kFreeState,
};

} // namespace lumio
