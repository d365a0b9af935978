/*
 * Fills small byte buffers with the edges of one-pixel rings, adds noise and paints them upside
 * down, and supplies the random wave and coordinate warps that ring values can be built from. A
 * plain ring passes edge by edge from RingValues through the line buffer to the painter. A folded
 * ring computes one short run in the scratch buffer, paints two edges from it and copies those on
 * the surface for the other two. RingBuffers::allocate must have succeeded first, or no ring is
 * painted. The random draws share one generator, so adding, dropping or reordering a draw changes
 * the results of later ones.
 */
#include "modules/raster/raster_kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "base/checks.h"
#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "framework/tiling.h"

namespace lumio {

const std::array<uint16_t, gfx::kLogicalEntries> kIdentityPaletteIndices = [] {
    std::array<uint16_t, gfx::kLogicalEntries> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint16_t>(i);
    return t;
}();

// Stays within 0..1 only while rand() gives 0..32767; both ends can occur, so callers must allow
// for exactly 1.
float randomUnit() { return static_cast<float>(rand()) / 32767.0f; }

// ---------------------------------------------------------------------------
// Wave shape
// ---------------------------------------------------------------------------
void BuildNoisyTriangleWave(WaveTable table) {
    // The discarded draw still advances the generator; without it the step and all the noise below
    // would use different values.
    static_cast<void>(rand());
    BuildTriangleWave(table, randomUnit() * 60.0f + 35.0f);
    constexpr int32_t kRoughness = 19659;
    for (int32_t& entry : table) {
        // The noise pulls towards zero but can cross it: an entry of 100 may end anywhere from
        // -19558 to 100. An entry of exactly 0 is raised.
        if (entry > 0)
            entry -= rand() % kRoughness;
        else
            entry += rand() % kRoughness;
    }
    constexpr int kSmoothingPasses = 30;
    for (int pass = 0; pass < kSmoothingPasses; ++pass) SmoothWave(table);
}

// ---------------------------------------------------------------------------
// Coordinate warps
// ---------------------------------------------------------------------------
namespace {

// A sine table entry times this is at most 0.49997 in magnitude.
constexpr float kSineFactor = 1.0f / 32766.0f;
constexpr float kOneOverPi = 0.3184713f; // as the warp has always used it: 1 / 3.14
constexpr float kSmallestRadius = 0.0001f;

// The unsigned cast turns a negative index into a huge one, so a single comparison guards both
// ends of the table.
int32_t tableAt(std::span<const int32_t> table, int32_t i) {
    return static_cast<uint32_t>(i) < table.size() ? table[static_cast<std::size_t>(i)] : 0;
}

// The sine factor at ftol(v) AND 2047 (a value too large for ftol saturates,
// which masks to entry 0).
float sineFactorAt(float v) {
    // The mask works as a modulo because the table size is a power of two, and it also brings
    // negative angles into range: -1 reads entry 2047.
    return static_cast<float>(SineTable[static_cast<std::size_t>(ftol(v) & (kSineTableSize - 1))]) * kSineFactor;
}

// |v|, with |INT32_MIN| (a saturated ftol) kept in range.
int32_t magnitude(int32_t v) {
    // Negating INT32_MIN overflows, which is undefined, so it is mapped to the largest positive
    // value instead.
    if (v == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
    return v < 0 ? -v : v;
}

// Takes magnitudes, so a negative factor mirrors the point back to coordinates of 0 or more: x =
// 100 with m = -0.25 gives 25.
void scaleBoth(int32_t& x, int32_t& y, float m) {
    y = magnitude(ftol(static_cast<float>(y) * m));
    x = magnitude(ftol(static_cast<float>(x) * m));
}

// The squared distance from the middle of the spans (halves by shifting).
float squaredDistanceFromMiddle(const WarpParams& w, int32_t x, int32_t y) {
    // Squares in 64 bits: an offset of 50000 squares to 2500000000, which does not fit in an
    // int32_t.
    const int64_t ax = int64_t{x} - (w.spanColumns >> 1), ay = int64_t{y} - (w.spanRows >> 1);
    return static_cast<float>(ax * ax + ay * ay);
}

// Masks both coordinates to 0..2047 before the lookup, and the sine factor then at least halves
// them, so they leave here as 0..1023. Type 4 relies on this when it looks the results up again
// without masking.
void turbulenceOfTables(const WarpParams& w, int32_t& x, int32_t& y) {
    x &= kSineTableSize - 1;
    y &= kSineTableSize - 1;
    const float sum = static_cast<float>(tableAt(w.columnTable, x) + tableAt(w.rowTable, y));
    scaleBoth(x, y, sineFactorAt(sum / w.turbulenceScale * 2048.0f));
}

} // namespace

void ParametricWarp(const WarpParams& w, int32_t& x, int32_t& y) {
    const int64_t dx = int64_t{x} - w.centreColumn, dy = int64_t{y} - w.centreRow;
    // The unclamped root gives the distance and the clamped r is only the divisor. At the centre
    // itself this avoids 0 / 0, so g is 0 and the point maps to (0, 0).
    const float root = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    const float r = std::max(root, kSmallestRadius);
    // The weighted sum of the direction's sine and cosine. With dx = 3, dy = 4, weights X = 0.5
    // and Y = 1, and spans of 640 x 480, g = |0.8 + 0.3| = 1.1, so x = 1.1 x 0.3184713 x 640 = 224
    // and y = 5.
    const float g =
        std::fabs(w.angleWeightY * static_cast<float>(dy) / r + w.angleWeightX * static_cast<float>(dx) / r);
    x = imod(ftol(g * kOneOverPi * static_cast<float>(w.spanColumns)), w.spanColumns);
    y = imod(ftol(root), w.spanRows);
}

void TurbulenceWarp(const WarpParams& w, int32_t type, int32_t& x, int32_t& y) {
    const float s = w.turbulenceScale;
    switch (type) {
    // The factor is computed from the old x and y before scaleBoth changes them; both coordinates
    // share it.
    case 0: scaleBoth(x, y, sineFactorAt(squaredDistanceFromMiddle(w, x, y) / s * 2048.0f)); break;
    case 1: turbulenceOfTables(w, x, y); break;
    case 2: {
        x &= kSineTableSize - 1;
        y &= kSineTableSize - 1;
        // Unlike type 1, each table entry gets its own sine lookup and the two factors are added,
        // so m can come close to 1 instead of 0.5.
        const float m = sineFactorAt(static_cast<float>(tableAt(w.rowTable, y)) / s * 2048.0f) +
                        sineFactorAt(static_cast<float>(tableAt(w.columnTable, x)) / s * 2048.0f);
        scaleBoth(x, y, m);
        break;
    }
    case 3: {
        // This factor has no upper limit, so the coordinates can grow and must be wrapped
        // afterwards; both spans must be above 0 for that.
        scaleBoth(x, y, squaredDistanceFromMiddle(w, x, y) / s);
        x = imod(x, w.spanColumns);
        y = imod(y, w.spanRows);
        break;
    }
    case 4: {
        // Two rounds: the coordinates that the first one produces select the table entries of the
        // second.
        turbulenceOfTables(w, x, y);
        const float sum = static_cast<float>(tableAt(w.rowTable, y) + tableAt(w.columnTable, x));
        scaleBoth(x, y, sineFactorAt(sum / s * 2048.0f));
        break;
    }
    default: break;
    }
}

TurbulenceChoice chooseTurbulence(int32_t turbulence, int32_t turbulenceType) {
    // S per type, for a strength of 0.
    constexpr std::array<float, kTurbulenceTypes> kScales = {1100000.125f, 30000.0f, 50000.0f, 1100000.0f, 30000.0f};
    TurbulenceChoice c;
    float strength = static_cast<float>(turbulence) * 0.01f;
    // The thresholds sit just below whole settings to absorb float rounding: 1 gives about 0.01
    // and counts as on, while 99 does not pass the 0.99 test below.
    c.turbulent = strength > 0.009f;
    if (strength > 0.99f) {
        // Replacing the strength also keeps the scale from collapsing to about 0 at a setting of
        // 100. Both draws happen even when the picture turns out not to be turbulent.
        c.turbulent = rand() % 3 == 0;
        strength = randomUnit();
    }
    // A negative type becomes 0, so the type is a valid index into kScales whichever way it was
    // chosen.
    c.type = turbulenceType >= kTurbulenceTypes ? rand() % kTurbulenceTypes : std::max(turbulenceType, 0);
    // A higher strength gives a smaller S and so faster changing sine angles. Setting 40 with type
    // 1 gives 0.6 x 30000 = 18000.
    c.scale = (1.0f - strength) * kScales[static_cast<std::size_t>(c.type)];
    return c;
}

void drawAngleWeights(WarpParams& warp) {
    // Each weight lies in about -0.99..1.01. X must be drawn before Y to keep the sequence of
    // draws.
    warp.angleWeightX = randomUnit() * 1.9999f - 0.99f;
    warp.angleWeightY = randomUnit() * 1.9999f - 0.99f;
}

// ---------------------------------------------------------------------------
// "Diffuse" noise
// ---------------------------------------------------------------------------
void AddDiffuseNoise(std::span<uint8_t> values, int32_t count, int32_t step, int32_t amount) {
    // Must come before the check below, where a count of 0 would turn count - 1 into a huge
    // unsigned number.
    if (amount <= 0 || count <= 0) return;
    LUMIO_EXPECT(step > 0 && static_cast<std::size_t>(count - 1) * static_cast<std::size_t>(step) < values.size());
    constexpr int32_t kLastIndex = gfx::kLogicalEntries - 1;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t& v = values[static_cast<std::size_t>(i) * static_cast<std::size_t>(step)];
        // The sum is formed as an int and capped before narrowing, so it cannot wrap past 255. An
        // amount of 10 adds 0..9; an amount of 1 adds nothing but still uses a draw.
        v = static_cast<uint8_t>(std::min(v + rand() % amount, kLastIndex));
    }
}

// ---------------------------------------------------------------------------
// Rings
// ---------------------------------------------------------------------------
namespace {
// Room for a ring up to this much larger than the surface each way.
constexpr int32_t kRingMargin = 4;
// The folded scratch run's spare values past its longest edge.
constexpr int32_t kScratchSpare = 10;
} // namespace

bool RingBuffers::allocate(int32_t surfaceWidth, int32_t surfaceHeight) {
    line.reset();
    scratch.reset();
    // The sizes are zeroed before allocating, so after a failure they agree with the empty
    // buffers.
    lineValues = scratchValues = 0;
    const int32_t longest = std::max({surfaceWidth, surfaceHeight, 0}) + kRingMargin;
    const int32_t scratchLength = longest + kScratchSpare + 1;
    // Four bytes per value, because a column is stored as a DIB one pixel wide whose rows are
    // padded to 4 bytes. A 640 x 480 surface gives 644 values, 2576 line bytes and 655 scratch
    // bytes.
    line.reset(new (std::nothrow) uint8_t[static_cast<std::size_t>(longest) * 4]());
    scratch.reset(new (std::nothrow) uint8_t[static_cast<std::size_t>(scratchLength)]());
    if (!ready()) {
        line.reset();
        scratch.reset();
        return false;
    }
    lineValues = longest;
    scratchValues = scratchLength;
    return true;
}

std::span<uint8_t> RingBuffers::clearedScratch(int32_t count) {
    const int32_t length = std::clamp(count + kScratchSpare, 0, scratchValues);
    std::memset(scratch.get(), 0, static_cast<std::size_t>(length));
    // The span covers the whole scratch run, not just the cleared part; values beyond that part
    // are left from earlier rings.
    return {scratch.get(), static_cast<std::size_t>(scratchValues)};
}

void showRow(gfx::Painter* painter, const uint8_t* values, int32_t sourceWidth, int32_t x, int32_t y, int32_t width) {
    if (!painter) return;
    painter->StretchDIBits(x, y, width, 1, 0, 0, sourceWidth, 1, values,
                           gfx::DibInfo{sourceWidth, 1, kIdentityPaletteIndices});
}

void showColumn(gfx::Painter* painter, const uint8_t* values, int32_t sourceHeight, int32_t x, int32_t y,
                int32_t height) {
    if (!painter) return;
    painter->StretchDIBits(x, y, 1, height, 0, 0, 1, sourceHeight, values,
                           gfx::DibInfo{1, sourceHeight, kIdentityPaletteIndices});
}

namespace {
// One limit serves both directions, since the line has room for lineValues values even at the
// column stride of 4.
bool fits(const RingRect& ring, const RingBuffers& buffers) {
    return buffers.ready() && !ring.empty() && ring.width() <= buffers.lineValues &&
           ring.height() <= buffers.lineValues;
}
} // namespace

void drawRing(gfx::Painter* painter, const RingRect& ring, RingValues& values, RingBuffers& buffers, int32_t diffuse) {
    if (!painter || !fits(ring, buffers)) return;
    const int32_t rw = ring.width(), rh = ring.height();
    uint8_t* line = buffers.line.get();
    const std::span<uint8_t> all = buffers.lineSpan();
    // All four edges reuse the same line buffer, so each must be shown before the next is
    // computed. The columns come last and therefore decide the corner pixels.
    values.row(ring.left, ring.top, rw, line, 1);
    AddDiffuseNoise(all, rw, 1, diffuse);
    showRow(painter, line, rw, ring.left, ring.bottom, rw);
    values.row(ring.left, ring.bottom, rw, line, 1);
    AddDiffuseNoise(all, rw, 1, diffuse);
    showRow(painter, line, rw, ring.left, ring.top, rw);
    values.column(ring.left, ring.top, rh, line, 4);
    AddDiffuseNoise(all, rh, 4, diffuse);
    showColumn(painter, line, rh, ring.left, ring.top, rh);
    values.column(ring.right, ring.top, rh, line, 4);
    AddDiffuseNoise(all, rh, 4, diffuse);
    showColumn(painter, line, rh, ring.right, ring.top, rh);
}

FoldLayout foldLayout(const RingRect& ring, int32_t fold) {
    FoldLayout f;
    // The added 1 keeps the period at 1 or more for a ring that is not empty. A ring of 100 x 60
    // with fold 4 gives across = 99 / 4 + 1 = 25, down = 59 / 4 + 1 = 15 and longest = 25.
    f.across = idiv(ring.right - ring.left, fold) + 1;
    f.down = idiv(ring.bottom - ring.top, fold) + 1;
    f.longest = std::max(f.across, f.down);
    return f;
}

namespace {
// Value k of an edge that repeats `period` values back and forth.
uint8_t foldedValue(std::span<const uint8_t> scratch, int32_t k, int32_t period) {
    const int32_t phase = k % period;
    // The way back starts at scratch[period], one value past the period. With a period of 3 the
    // indices run 0, 1, 2, 3, 2, 1, 0, so the scratch run must hold period + 1 values.
    return scratch[static_cast<std::size_t>((k / period) & 1 ? period - phase : phase)];
}
} // namespace

void paintFoldedRing(gfx::Painter* painter, const RingRect& ring, const FoldLayout& layout, RingBuffers& buffers,
                     int32_t diffuse, const FoldCopies& copies) {
    // Besides the painter it needs a surface, as two edges are copied from it. The periods are
    // checked because foldedValue divides by them.
    if (!painter || !painter->surface() || !fits(ring, buffers) || layout.across < 1 || layout.down < 1 ||
        layout.longest + kScratchSpare > buffers.scratchValues)
        return;
    const int32_t rw = ring.width(), rh = ring.height();
    const std::span<uint8_t> scratch(buffers.scratch.get(), static_cast<std::size_t>(buffers.scratchValues));
    // Noise goes on once, before folding, so repeats of a value along the edges carry the same
    // noise.
    AddDiffuseNoise(scratch, layout.longest, 1, diffuse);
    const gfx::Surface& surface = *painter->surface();
    uint8_t* line = buffers.line.get();

    for (int32_t k = 0; k < rw; ++k) line[k] = foldedValue(scratch, k, layout.across);
    painter->SetDIBitsToDevice(ring.left, ring.bottom, rw, 1, 0, 0, 0, 1, line,
                               gfx::DibInfo{rw, 1, kIdentityPaletteIndices});
    // Copies pixels from the surface itself, so the bottom row has to be painted first; the same
    // holds for the left column and the right edge below.
    painter->BitBlt(ring.left + copies.topTo, ring.top, rw, 1, surface, ring.left + copies.topFrom, ring.bottom);

    for (int32_t k = 0; k < rh; ++k) line[4 * k] = foldedValue(scratch, k, layout.down);
    painter->SetDIBitsToDevice(ring.left, ring.top, 1, rh, 0, 0, 0, rh, line,
                               gfx::DibInfo{1, rh, kIdentityPaletteIndices});
    painter->BitBlt(ring.right, ring.top, 1, rh, surface, ring.left + copies.rightFromX, ring.top + copies.rightFromY);
}

void drawFoldedRing(gfx::Painter* painter, const RingRect& ring, int32_t fold, RingValues& values,
                    RingBuffers& buffers, int32_t diffuse, const FoldCopies& copies) {
    if (!painter || !fits(ring, buffers) || fold < 1) return;
    const FoldLayout layout = foldLayout(ring, fold);
    // Guarantees room for the longest + 1 values written below, and must precede any write to the
    // scratch run.
    if (layout.longest + kScratchSpare > buffers.scratchValues) return;
    // Clearing matters when the ring is too short to fill the run: what is not computed stays 0
    // instead of showing an earlier ring.
    const std::span<uint8_t> scratch = buffers.clearedScratch(layout.longest);
    // At most longest + 1 values: first along the top row, then down the right column.
    const int32_t room = layout.longest + 1;
    // R - L leaves out the corner, which the column run then supplies. A ring of 100 x 60 with
    // fold 1 has room for 101 values: 99 from the row and 2 from the column. With fold 4 the row
    // alone fills all 26 and the column is skipped.
    const int32_t across = std::min(ring.right - ring.left, room);
    values.row(ring.left, ring.top, across, scratch.data(), 1);
    const int32_t down = std::min(ring.bottom - ring.top, room - across);
    if (down > 0) values.column(ring.right, ring.top, down, scratch.data() + across, 1);
    paintFoldedRing(painter, ring, layout, buffers, diffuse, copies);
}

// ---------------------------------------------------------------------------
// Rings over tiles
// ---------------------------------------------------------------------------
RingTiling ringTiling(int32_t surfaceWidth, int32_t surfaceHeight, int32_t xTiling, int32_t yTiling,
                      int32_t tileType) {
    RingTiling t;
    // Tilings below 1 count as 1, which also protects the divisions here and in ringInFirstTile.
    t.xTiling = std::max(xTiling, 1);
    t.yTiling = std::max(yTiling, 1);
    t.tileType = tileType;
    t.tileWidth = surfaceWidth / t.xTiling;
    t.tileHeight = surfaceHeight / t.yTiling;
    return t;
}

RingRect ringInFirstTile(const RingRect& r, const RingTiling& t) {
    // Each edge is divided on its own, which is why drawInwardRings moves the surface ring by the
    // tiling factor for each one-pixel step in the tile. With 2 tiles across, a right edge of 639
    // becomes 319.
    return {r.left / t.xTiling, r.top / t.yTiling, r.right / t.xTiling, r.bottom / t.yTiling};
}

bool moveToFirstAdmittedTile(RingRect& ring, const RingTiling& t) {
    if (t.tileType != 1) return true;
    if (t.xTiling >= 2) {
        ring.left += t.tileWidth;
        ring.right += t.tileWidth;
    } else if (t.yTiling >= 2) {
        ring.top += t.tileHeight;
        ring.bottom += t.tileHeight;
    } else {
        // drawInwardRings ignores the returned false and relies on this empty ring to report
        // Complete.
        ring.left = ring.right + 1;
        return false;
    }
    return true;
}

void replicateRingToTiles(gfx::Painter* painter, const RingTiling& t, const RingRect& drawn,
                          const RingRect& inFirstTile) {
    // A 1 x 1 tiling ends here, since the ring already drawn is the whole picture's.
    if (!t.replicates()) return;
    replicateRing(painter, t.xTiling, t.yTiling, t.tileWidth, t.tileHeight, t.tileType, drawn.width(),
                  drawn.height(), drawn.left, drawn.top, drawn.right, drawn.bottom, inFirstTile.left,
                  inFirstTile.top, inFirstTile.right, inFirstTile.bottom);
}

} // namespace lumio
