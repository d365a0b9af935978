// Ray: one strip of palette indices as long as the surface perimeter, rotated
// and rippled every call and painted as concentric scaled rings.
#include "modules/raster/ray.h"

#include <algorithm>
#include <new>

#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "base/ticks.h"
#include "base/trig.h"
#include "modules/kinds.h"

namespace lumio {
using namespace ray_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot         reg  name           min   max   lo    hi  value  source     sense  mod
    {kFrequency,    0, "Frequency",     1,  200,    1,  200,    50, kSourceSet,    10,   1},  // Fq
    {kAmplitude,    1, "Amplitude",     1,  200,    1,  200,    12, kSourceSet,    10,   1},  // A
    {kDensity,      2, "Density",       1,  500,    1,  500,     1, kSourceSet,    10,   0},  // slope of the initial strip
    {kFolding,      3, "Folding",       0,   20,    0,   20,     2, kSourceSet,    10,   1},  // F = 2 x value
    {kShiftRate,    4, "Shift Rate", -500,  500, -500,  500,     3, kSourceSet,    10,   1},  // S
    {kRayType,      5, "Ray Type",      0,    3,    0,    3,     0, kSourceSet,    10,   0},  // wave used on the strip
    durationRow().withRegistrySlot(6).withLimits(0, 1000).withValue(20),  // seconds between the end of one pattern and the next
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    {kDiffuse,     14, "Diffuse",       0,   64,    0,   64,     0, kSourceSet,    10,   1},  // noise
    drawStartRow(),
    drawStopRow(),
};

// ---------------------------------------------------------------------------
// Algorithms (the state, RayState, is in the header)
// ---------------------------------------------------------------------------
constexpr int32_t kPaletteSize = gfx::kLogicalEntries;
constexpr int32_t kStripValues = 256; // what a strip byte can hold
constexpr int32_t kSineMask = kSineTableSize - 1;
// The ramp turns back once its value reaches this.
constexpr int32_t kRampCeiling = 237;
constexpr double kRampTop = 235.0;
constexpr double kSineTableUnit = 6.103888e-05; // about 1 / 16383

int32_t intoPalette(int32_t v) {
    const int32_t r = v % kPaletteSize;
    return r < 0 ? r + kPaletteSize : r;
}

// The wave's term of the ripple at strip position `at` (for wave 1: for the value `at`).
int32_t rippleTerm(int32_t rayType, double fq, int32_t a, int32_t at) {
    const double amplitude = a;
    switch (rayType) {
    case 1: return ftol(amplitude * portableSin(at / fq));
    case 2: {
        // k grows by ftol(Fq) per position; only k mod 2048 matters.
        const int64_t k = int64_t{at} * ftol(fq);
        return (a * SineTable[static_cast<std::size_t>(k & kSineMask)]) >> 12;
    }
    case 3:
        return ftol(amplitude * SineTable[static_cast<std::size_t>(ftol(at / fq * 2048.0) & kSineMask)] *
                    kSineTableUnit);
    default: return ftol(portableSin(at / fq) * amplitude);
    }
}

// The terms for the ripple about to run, made anew only when the wave, Fq or
// A changed since the last call.
void prepareRippleTerms(RayState& s) {
    const RayState::RippleKey key{s.rayType, s.amplitude, s.frequency};
    if (key == s.rippleKey) return;
    const int32_t count = s.rayType == 1 ? kStripValues : s.stripLength;
    for (int32_t at = 0; at < count; ++at)
        s.rippleTerms[static_cast<std::size_t>(at)] = rippleTerm(s.rayType, s.frequency, s.amplitude, at);
    s.rippleKey = key;
}

// A live "Frequency" is Fq itself, untruncated (kept inside its limits).
void readLiveFrequency(ModuleContext& ctx, double& fq) {
    ControlSlot& c = ctx.control(kFrequency);
    if (!isLiveSource(c.source)) return;
    const double v = evaluateSource(c.source, c.oscPhase, c.sense, c.rangeLo, c.rangeHi);
    fq = std::clamp(v, static_cast<double>(c.absMin), static_cast<double>(std::max(c.absMin, c.absMax)));
}

// The strip around the perimeter: the top from index 0, the right side from
// SW; the bottom and the left side are read backwards from their far end.
void drawScaledRing(gfx::Painter* painter, const RingRect& ring, RayState& s) {
    const int32_t sw = s.lastColumn + 1, sh = s.lastRow + 1, rw = ring.width(), rh = ring.height();
    if (sw > s.ring.lineValues || sh > s.ring.lineValues || rw > sw || rh > sh) return;
    const uint8_t* strip = s.strip.get();
    uint8_t* line = s.ring.line.get();
    const std::span<uint8_t> all = s.ring.lineSpan();
    std::copy(strip, strip + sw, line);
    AddDiffuseNoise(all, rw, 1, s.diffuse);
    showRow(painter, line, sw, ring.left, ring.bottom, rw);
    for (int32_t j = 0; j < sw; ++j) line[j] = strip[2 * sw + sh - j];
    AddDiffuseNoise(all, rw, 1, s.diffuse);
    showRow(painter, line, sw, ring.left, ring.top, rw);
    // The left side starts one past the strip's end, which is the loop's start.
    for (int32_t j = 0; j < sh; ++j) line[4 * j] = strip[(2 * (sh + sw) - j) % s.stripLength];
    AddDiffuseNoise(all, rh, 4, s.diffuse);
    showColumn(painter, line, sh, ring.left, ring.top, rh);
    for (int32_t j = 0; j < sh; ++j) line[4 * j] = strip[sw + j];
    AddDiffuseNoise(all, rh, 4, s.diffuse);
    showColumn(painter, line, sh, ring.right, ring.top, rh);
}

// The folded ring's few values straight from the strip: from its start for
// the row, then from rw further on for the column.
void drawFoldedStripRing(gfx::Painter* painter, const RingRect& ring, RayState& s) {
    const FoldLayout layout = foldLayout(ring, s.folding);
    if (layout.longest + 1 > s.ring.scratchValues) return;
    const std::span<uint8_t> scratch = s.ring.clearedScratch(layout.longest);
    const int32_t room = layout.longest + 1;
    const int32_t across = std::clamp(ring.right - ring.left, 0, room);
    const int32_t down = std::clamp(ring.bottom - ring.top, 0, room - across);
    // A ring inside the surface reads no further than the strip's end.
    if (across + down + ring.width() > s.stripLength) return;
    const uint8_t* strip = s.strip.get();
    std::copy(strip, strip + across, scratch.begin());
    std::copy(strip + across + ring.width(), strip + across + down + ring.width(), scratch.begin() + across);
    // The copies to the top row and the right column are not shifted.
    paintFoldedRing(painter, ring, layout, s.ring, s.diffuse, FoldCopies{0, 0, 0, 0});
}

} // namespace

bool allocateRayBuffers(RayState& s, int32_t surfaceWidth, int32_t surfaceHeight) {
    if (surfaceWidth < 1 || surfaceHeight < 1) return true; // no frame: nothing to draw on
    const int32_t length = 2 * (surfaceWidth + surfaceHeight);
    s.strip.reset(new (std::nothrow) uint8_t[static_cast<std::size_t>(length)]());
    s.rippleTerms.reset(new (std::nothrow) int32_t[static_cast<std::size_t>(std::max(length, kStripValues))]());
    if (!s.strip || !s.rippleTerms || !s.ring.allocate(surfaceWidth, surfaceHeight)) {
        s.strip.reset();
        s.rippleTerms.reset();
        return false;
    }
    s.stripLength = length;
    s.lastColumn = surfaceWidth - 1;
    s.lastRow = surfaceHeight - 1;
    return true;
}

void fillRayStrip(RayState& s) {
    double v = 0.0, step = s.density * 0.05;
    for (int32_t i = 0; i < s.stripLength; ++i) {
        v = v + step;
        if (ftol(v) >= kRampCeiling) {
            v = kRampTop;
            step = -step;
        } else if (v < 0.0) {
            v = 0.0;
            step = -step;
        }
        s.strip[static_cast<std::size_t>(i)] = static_cast<uint8_t>(ftol(v));
    }
}

void rotateRayStrip(RayState& s) {
    if (s.stripLength < 1) return;
    uint8_t* first = s.strip.get();
    uint8_t* last = first + s.stripLength;
    const int32_t turn = s.shiftRate % s.stripLength; // 0 stays, -S turns right
    std::rotate(first, turn >= 0 ? first + turn : last + turn, last);
}

void rippleRayStrip(RayState& s) {
    prepareRippleTerms(s);
    const int32_t* terms = s.rippleTerms.get();
    uint8_t* strip = s.strip.get();
    const int32_t lift = s.amplitude + 1;
    // Wave 1 reads its term by the value, the others by the position.
    const bool byValue = s.rayType == 1;
    for (int32_t i = 0; i < s.stripLength; ++i)
        strip[i] = static_cast<uint8_t>(intoPalette(strip[i] + lift + terms[byValue ? strip[i] : i]));
}

void drawRayRing(gfx::Painter* painter, const RingRect& ring, RayState& s) {
    if (!painter || !s.ready() || ring.empty()) return;
    if (s.folding > 0)
        drawFoldedStripRing(painter, ring, s);
    else
        drawScaledRing(painter, ring, s);
}

namespace {

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
int32_t allocateRays(ModuleContext& ctx) {
    RayState* s = allocateState<RayState>(ctx);
    if (!s) return 0;
    // "Could not allocate buffers": the module is left without a state.
    if (!allocateRayBuffers(*s, ctx.width, ctx.height)) {
        ctx.state.reset();
        return 0;
    }
    s->nextStart = ctx.ticks();
    return 0;
}

void startRays(ModuleContext& ctx, RayState& s) {
    if (!s.ready()) return;
    s.frequency = static_cast<double>(rand() % 6 + startValue(ctx, kFrequency));
    s.amplitude = rand() % 6 + startValue(ctx, kAmplitude);
    s.density = rand() % 6 + startValue(ctx, kDensity);
    s.folding = 2 * startValue(ctx, kFolding);
    s.shiftRate = startValue(ctx, kShiftRate);
    s.rayType = startValue(ctx, kRayType);
    s.durationMs = static_cast<int32_t>(durationMs(ctx));
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);
    s.diffuse = startValue(ctx, kDiffuse);
    s.ringRect = {0, 0, s.lastColumn, s.lastRow};
    if (ctx.dc) ctx.dc->SetStretchBltMode(gfx::StretchMode::ColorOnColor);
    fillRayStrip(s);
}

int32_t drawRays(ModuleContext& ctx, RayState& s) {
    if (!s.ready()) return 0;
    const uint32_t now = ctx.ticks();
    // Between two patterns the finished one stands: nothing is drawn.
    if (!tickAtOrAfter(now, s.nextStart)) return kDrawWindowClosed;
    readLiveFrequency(ctx, s.frequency);
    readLiveControl(ctx, kAmplitude, s.amplitude);
    readLiveControl(ctx, kDensity, s.density);
    readLiveControl(ctx, kFolding, s.folding); // a live value is the period itself, not doubled
    readLiveControl(ctx, kShiftRate, s.shiftRate);
    readLiveControl(ctx, kXTiling, s.xTiling);
    readLiveControl(ctx, kYTiling, s.yTiling);
    readLiveControl(ctx, kDiffuse, s.diffuse);

    rotateRayStrip(s);
    rippleRayStrip(s);
    const RingTiling tiling = ringTiling(ctx.width, ctx.height, s.xTiling, s.yTiling, s.tileType);
    const RingPass pass = drawInwardRings(ctx, s.ringRect, tiling, kRayRingsPerDraw,
                                          [&](const RingRect& ring) { drawRayRing(ctx.dc, ring, s); });
    if (pass == RingPass::Complete) {
        s.nextStart = now + static_cast<uint32_t>(s.durationMs);
        restartModule(ctx);
    }
    return 0;
}

} // namespace

const ModuleOperations kRayOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<RayState, drawRays>,
    .allocate = AllocateOperation{allocateRays},
    .start = startWith<RayState, startRays>,
    .free = kFreeState,
};

} // namespace lumio
