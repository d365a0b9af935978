// Wave: a cosine or lattice-noise texture of palette indices, two texture
// functions in a chequerboard of cells, painted as rings inward.
#include "modules/raster/wave.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "base/checks.h"
#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "base/ticks.h"
#include "base/trig.h"
#include "modules/kinds.h"

namespace lumio {
using namespace wave_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot              reg  name                min   max   lo    hi  value  source        sense  mod
    {kTypeI,             0, "Type I",             0,   13,    0,   13,     9, kSourceRandom,    10,   0},  // texture function on odd cells
    {kTypeII,            1, "Type II",            0,   13,    0,   13,     7, kSourceRandom,    10,   0},  // texture function on even cells
    {kTextureType,       2, "Texture Type",       0,    1,    0,    1,     0, kSourceSet,       10,   0},  // 0 cosine texture, 1 lattice noise
    {kXDensity,          3, "X Density",          0,  100,    0,  100,    50, kSourceSet,       10,   0},  // horizontal texture scale
    {kYDensity,          4, "Y Density",          0,  100,    0,  100,    50, kSourceSet,       10,   0},  // vertical texture scale
    {kTurbulence,        5, "Turbulence",         0,  100,    0,  100,     0, kSourceSet,       10,   0},  // as in Pattern
    {kTurbulenceType,    6, "Turbulence Type",    0,    5,    0,    5,     1, kSourceSet,       10,   0},  // as in Pattern
    {kParametric,        8, "Parametric",         0,    1,    0,    1,     0, kSourceSet,       10,   0},  // parametric warp of the texture functions
    durationRow().withRegistrySlot(7).withLimits(0, 1000),  // seconds between the end of one texture and the next
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    symmetryRow().withLimits(0, 20),  // fold period 2 x value; 0 = none
    {kDiffuse,          15, "Diffuse",            0,   64,    0,   64,     0, kSourceSet,       10,   1},  // noise
    {kBanding,          16, "Banding",            0, 1000,    0, 1000,  1000, kSourceSet,       10,   0},  // bandDivisor
    {kPolarPixel,       17, "Polar Pixel",        0,    1,    0,    1,     0, kSourceSet,       10,   0},  // warp the chequerboard
    {kXPelSize,         18, "X PEL Size",         1,  100,    1,  100,     1, kSourceSet,       10,   0},  // cell width
    {kYPelSize,         19, "Y PEL Size",         1,  100,    1,  100,     1, kSourceSet,       10,   0},  // cell height
    drawStartRow(),
    drawStopRow(),
};

// ---------------------------------------------------------------------------
// Algorithms (the state, WaveState, is in the header)
// ---------------------------------------------------------------------------
constexpr int32_t kPaletteSize = gfx::kLogicalEntries;
// The mask wraps a sum of hashes into the table in place of a remainder, which only works while
// kWaveLatticeSize is a power of two.
constexpr int32_t kLatticeMask = kWaveLatticeSize - 1;
constexpr float kLatticeGain = 5.7e9f; // brings the scaled lattice values near 1
// Functions read the texture at 4x and at x + 235 for an x up to W.
constexpr int32_t kTextureReach = 4;
// Function 6 adds a texture value, at most 235, to a coordinate, so even a surface one pixel wide
// needs entries beyond its own last column.
constexpr int32_t kTextureOffsetReach = kPaletteSize + 1;

float sineOf(double v) { return static_cast<float>(portableSin(v)); }
float cosineOf(float v) { return static_cast<float>(portableCos(static_cast<double>(v))); }

// Keeps what ftol drops, in single precision like the rest of the lattice arithmetic.
float fractionOf(float v) { return v - static_cast<float>(ftol(v)); }

// Multiplicative hashing: the fraction of n times a constant is spread over the multiplier's
// range, so neighbouring lattice points land far apart in the table. n = 0 hashes to 0 whatever
// the multiplier.
int32_t latticeHash(int32_t n, int32_t multiplier) {
    return ftol(fractionOf(static_cast<float>(n) * kGoldenFraction) * static_cast<float>(multiplier));
}

// Table length for one axis. With 236 palette entries, a last column of 639 gives 4 * 639 + 237 =
// 2793 entries.
int32_t entriesFor(int32_t last) { return kTextureReach * last + kTextureOffsetReach; }

// What the texture reads, held in locals so the inner loops keep them close.
struct WaveField {
    // The pointers borrow from the WaveState, so a field must not outlive it or be kept across a
    // new allocation. The scalars are copies, fixed when the field is built.
    const float* lattice;
    const std::array<std::array<float, 3>, kWaveVectorSlots>* vectors;
    const LatticeAxis* columnLattice;
    const LatticeAxis* rowLattice;
    const float* columnCosines;
    const float* rowCosines;
    int32_t columnEntries, rowEntries;
    LatticeAxis depthLattice;
    // At depth 0 the third weight is 0, so two terms are enough and a noise sample takes 18
    // products instead of 27.
    int32_t depthTerms; // the depth weights past these are 0
    std::array<float, kWaveMostVectors> depthCosines;
    int32_t vectorCount, textureType;
    int32_t noiseScaleX, noiseScaleY, cosineScaleX, cosineScaleY;
    int32_t lastColumn, lastRow, bandDivisor, xorDivisor, pelWidth, pelHeight, typeOne, typeTwo;
    float columnFactor, rowFactor;
    const WarpParams* warp;
    const WarpParams* pelWarp;
    WarpSwitches on;
    bool polarPixel;

    // Scales, divisors and cell sizes are raised to at least 1 here, so the divisions in the
    // methods below need no zero checks of their own. The vector count is held to the size of the
    // cosine arrays.
    explicit WaveField(const WaveState& s)
        : lattice(s.tables->lattice.data()), vectors(&s.tables->vectors), columnLattice(s.columnLattice.get()),
          rowLattice(s.rowLattice.get()), columnCosines(s.columnCosines.get()), rowCosines(s.rowCosines.get()),
          columnEntries(s.columnEntries), rowEntries(s.rowEntries), depthLattice(s.depthLattice),
          depthTerms(s.depthLattice.weights[2] == 0.0f ? 2 : 3), depthCosines(s.depthCosines),
          vectorCount(std::clamp(s.tables->vectorCount, 1, kWaveMostVectors)), textureType(s.textureType),
          noiseScaleX(std::max(s.noiseScaleX, 1)), noiseScaleY(std::max(s.noiseScaleY, 1)),
          cosineScaleX(std::max(s.cosineScaleX, 1)), cosineScaleY(std::max(s.cosineScaleY, 1)),
          lastColumn(s.lastColumn), lastRow(s.lastRow), bandDivisor(std::max(s.bandDivisor, 1)),
          xorDivisor(std::max(s.xorDivisor, 1)), pelWidth(std::max(s.pelWidth, 1)),
          pelHeight(std::max(s.pelHeight, 1)), typeOne(s.typeOne), typeTwo(s.typeTwo), columnFactor(s.columnFactor),
          rowFactor(s.rowFactor), warp(&s.warp), pelWarp(&s.pelWarp), on(s.warps), polarPixel(s.polarPixel) {}

    // The unsigned comparison also rejects a negative x, which a warp or a mirror may give. Such a
    // point is computed with the formula that filled the table, so the texture has no seam where
    // the table ends.
    LatticeAxis columnAxis(int32_t x) const {
        if (static_cast<uint32_t>(x) < static_cast<uint32_t>(columnEntries)) return columnLattice[x];
        return latticeAxis(static_cast<float>(x) / static_cast<float>(noiseScaleX), kColumnHash);
    }
    // Rows have their own scale and hash multiplier, so equal column and row numbers do not simply
    // share their hashes.
    LatticeAxis rowAxis(int32_t y) const {
        if (static_cast<uint32_t>(y) < static_cast<uint32_t>(rowEntries)) return rowLattice[y];
        return latticeAxis(static_cast<float>(y) / static_cast<float>(noiseScaleY), kRowHash);
    }
    // The quadratic B-spline over 27 lattice points, summed i, j, k in order;
    // the depth terms of weight 0 add nothing and are left out.
    float latticeNoise(int32_t x, int32_t y) const {
        const LatticeAxis ax = columnAxis(x), ay = rowAxis(y);
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Weights multiply across the axes while hashes add. Both parts are independent of
                // depth, so they are worked out once for each column and row pair.
                const float wxy = ax.weights[static_cast<std::size_t>(i)] * ay.weights[static_cast<std::size_t>(j)];
                const int32_t hxy = ax.hashes[static_cast<std::size_t>(i)] + ay.hashes[static_cast<std::size_t>(j)];
                for (int k = 0; k < depthTerms; ++k)
                    sum += wxy * depthLattice.weights[static_cast<std::size_t>(k)] *
                           lattice[(hxy + depthLattice.hashes[static_cast<std::size_t>(k)]) & kLatticeMask];
            }
        return sum;
    }
    // cos(v k) of every vector along one axis, from the table when it holds v.
    const float* axisCosines(const float* table, int32_t entries, int32_t p, int32_t scale, int axis,
                             std::array<float, kWaveMostVectors>& spare) const {
        // The table holds kWaveMostVectors cosines for each coordinate, even when fewer vectors
        // are in use, hence the fixed step. Off the table the result points into the caller's
        // spare array and lives only as long as that does.
        if (static_cast<uint32_t>(p) < static_cast<uint32_t>(entries)) return table + p * kWaveMostVectors;
        const float v = static_cast<float>(p) / static_cast<float>(scale);
        for (int32_t n = 0; n < vectorCount; ++n)
            spare[static_cast<std::size_t>(n)] =
                cosineOf(v * (*vectors)[static_cast<std::size_t>(n)][static_cast<std::size_t>(axis)]);
        return spare.data();
    }
    float cosineTexture(int32_t x, int32_t y) const {
        std::array<float, kWaveMostVectors> spareX{}, spareY{};
        // Each axis needs its own spare array, because both coordinates can lie outside their
        // tables at once and both results are read together below.
        const float* cx = axisCosines(columnCosines, columnEntries, x, cosineScaleX, 0, spareX);
        const float* cy = axisCosines(rowCosines, rowEntries, y, cosineScaleY, 1, spareY);
        float total = 0.0f;
        for (int32_t n = 0; n < vectorCount; ++n)
            total += std::fabs(cx[n] + cy[n] + depthCosines[static_cast<std::size_t>(n)]);
        // Each term is the size of a sum of three cosines, so it lies in 0..3. Dividing by the
        // count keeps the mean in that range however many vectors were drawn.
        return total / static_cast<float>(vectorCount);
    }
    // T(x, y): the low 8 bits of the scaled texture, % 236.
    int32_t texture(int32_t x, int32_t y) const {
        const float v = textureType == 1 ? latticeNoise(x, y) * kLatticeGain * static_cast<float>(kPaletteSize)
                                         : cosineTexture(x, y) * static_cast<float>(kPaletteSize);
        // The mask makes negative values non-negative before the remainder is taken. Values
        // 236..255 then fold onto 0..19: a scaled value of 500 gives 500 AND 255 = 244, and 244 %
        // 236 = 8.
        return (ftol(v) & 0xff) % kPaletteSize;
    }
    void warpPoint(int32_t& x, int32_t& y) const { applyWarps(*warp, on, x, y); }
    // By band ((a / B) AND 3): 1 mirrors both, 2 the row only, 3 the column only, 0 keeps a.
    int32_t banded(int32_t a, int32_t x, int32_t y) const {
        // With B = 63, a = 130 falls in band 130 / 63 = 2 and is replaced by the texture at the
        // mirrored row. With B = 1 the low two bits of a choose, so the bands become very fine.
        switch ((a / bandDivisor) & 3) {
        case 1: return texture(lastColumn - x, lastRow - y);
        case 2: return texture(x, lastRow - y);
        case 3: return texture(lastColumn - x, y);
        default: return a;
        }
    }
};

// The coordinates are passed by value, so warping them here leaves the caller's point alone.
// waveRun and waveFunction clamp the type to the known range before it gets here.
int32_t textureFunction(const WaveField& f, int32_t type, int32_t x, int32_t y) {
    const int32_t rawY = y;
    if (type != 3) f.warpPoint(x, y); // type 3 ignores the warps
    switch (type) {
    case 0: return f.texture(x, y);
    case 1: return f.texture(f.lastColumn - x, f.lastRow - y);
    case 2: return f.texture(f.lastColumn - x, y);
    case 3: return f.texture(x, f.lastRow - y);
    case 4: return f.banded(f.texture(x, y), x, y);
    case 5: {
        // t is taken before the warp (from the raw row).
        const int32_t t = ftol(static_cast<float>(rawY) * f.rowFactor) % kPaletteSize;
        // Example: x * fx = 50 and t = 20 give 50 XOR 20 = 38. With a divisor of 2 that is 19, and
        // a texture value of 70 adds 70 AND 31 = 6, giving 25. The XOR of two values below 236 can
        // reach 255, so the sum needs another remainder.
        const int32_t v = (f.texture(x, y) & 31) +
                          ((ftol(static_cast<float>(x) * f.columnFactor) % kPaletteSize) ^ t) / f.xorDivisor;
        return v % kPaletteSize;
    }
    case 6: {
        const int32_t a = f.texture(x, y);
        // The texture displaces its own lookup: the first value moves the second sample along the
        // diagonal by up to 235 pixels.
        return f.texture(a + x, a + y);
    }
    // Only the value that picks the band is read at four times the coordinates. The mirrored
    // samples replacing it are read at normal scale.
    case 7: return f.banded(f.texture(kTextureReach * x, kTextureReach * y), x, y);
    case 8: {
        // The inner functions warp their coordinates again themselves.
        const int32_t a = f.texture(x, y);
        switch ((a / f.bandDivisor) & 3) {
        // Function 3 skips the warps, so this band is warped once, while the bands handed to
        // functions 4 and 5 are warped twice. None of the three calls function 8, so the recursion
        // ends after one level.
        case 1: return textureFunction(f, 3, f.lastColumn - x, f.lastRow - y);
        case 2: return textureFunction(f, 4, x, f.lastRow - y);
        case 3: return textureFunction(f, 5, f.lastColumn - x, y);
        default: return a;
        }
    }
    case 9: return x % kPaletteSize;
    case 10: return y % kPaletteSize;
    case 11: return (x + y) % kPaletteSize;
    case 12:
        // This warp runs whether or not the "Parametric" switch is on, and comes on top of
        // whatever warpPoint has already done.
        ParametricWarp(*f.warp, x, y);
        return (x + y) % kPaletteSize;
    default: {
        LUMIO_EXPECT(type == 13);
        const int32_t a = f.texture(x, y);
        int32_t v = a;
        // The texture serves as a stencil here: band 0 shows it, and the other bands show plain
        // ramps along x, y or the diagonal. The ramps can pass 235, hence the remainder at the
        // end.
        switch ((a / f.bandDivisor) & 3) {
        case 1: v = x; break;
        case 2: v = y; break;
        case 3: v = x + y; break;
        default: break;
        }
        return v % kPaletteSize;
    }
    }
}

// Function one on odd cells of the chequerboard (warped when "Polar Pixel"
// says so), function two on even ones; both at the unwarped point.
int32_t pixelValue(const WaveField& f, int32_t x, int32_t y) {
    // Only these copies are warped for the cell test, so "Polar Pixel" bends the borders between
    // the cells and not the texture inside them.
    int32_t cellX = x, cellY = y;
    if (f.polarPixel) ParametricWarp(*f.pelWarp, cellX, cellY);
    // With cells of 8 by 8, the point (20, 9) gives 1 + 2 = 3, which is odd, so function one draws
    // it. Comparing with 0 instead of 1 also catches the remainder -1 of a negative odd sum.
    const bool odd = (cellY / f.pelHeight + cellX / f.pelWidth) % 2 != 0;
    return textureFunction(f, odd ? f.typeOne : f.typeTwo, x, y);
}

// Keeps a type within the cases textureFunction handles. A new function needs a case there and a
// higher limit on both type controls.
int32_t clampedType(int32_t type) { return std::clamp(type, 0, kWaveFunctions - 1); }

// The ring's values through the chequerboard of the two functions.
class WaveValues final : public RingValues {
public:
    // Keeps a reference, so the state must outlive this object. Each run builds a fresh field and
    // so sees the state as it is at that moment.
    explicit WaveValues(const WaveState& s) : s_(s) {}
    void row(int32_t x0, int32_t y, int32_t count, uint8_t* out, int32_t stride) override {
        waveRun(s_, x0, y, false, count, out, stride);
    }
    void column(int32_t x, int32_t y0, int32_t count, uint8_t* out, int32_t stride) override {
        waveRun(s_, x, y0, true, count, out, stride);
    }

private:
    const WaveState& s_;
};

} // namespace

WaveTables& waveTables() {
    // One set per thread, shared by the Wave modules running on it. Each module draws from its own
    // copy and compares generations to learn that the copy is out of date.
    thread_local WaveTables tables;
    return tables;
}

// The pair number picks the lattice and the wave vectors together. vectorCount is not set here, so
// the caller chooses it first. Some pairs draw random numbers, so the order of calls affects what
// later draws return.
void buildWaveTables(WaveTables& t, int32_t pair) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    for (int32_t i = 0; i < kWaveLatticeSize; ++i) {
        float value = 0.0f;
        switch (pair) {
        case 0: value = sineOf(static_cast<double>(i) * kTurn / kWaveLatticeSize); break;
        case 1: {
            const float sine = sineOf(static_cast<double>(i) * kTurn / kWaveLatticeSize);
            value = sine * sine;
            break;
        }
        case 2: value = static_cast<float>(i) / static_cast<float>(kWaveLatticeSize); break;
        // Even entries are raised by 1 and odd ones are not, so the lattice alternates between
        // high and low values with a little jitter.
        case 3: value = i % 2 ? randomUnit() * 0.2f : randomUnit() * 0.2f + 1.0f; break;
        // A sawtooth that climbs from 0 to 0.95 over 20 entries and then starts again.
        case 4: value = static_cast<float>(i % 20) * 0.05f; break;
        default: value = randomUnit() + 0.2f; break;
        }
        // Stored values are scaled here and scaled back by kLatticeGain in texture(), so the two
        // constants have to change together.
        t.lattice[static_cast<std::size_t>(i)] = value * kLatticeScale;
    }
    for (int32_t i = 0; i < kWaveVectorSlots; ++i) {
        std::array<float, 3>& k = t.vectors[static_cast<std::size_t>(i)];
        const float fi = static_cast<float>(i);
        switch (pair) {
        // The offset of 10 keeps slot 0 from being a zero vector: its components are sin(0.2),
        // about 0.2.
        case 0: k.fill(sineOf(static_cast<double>(i + 10) / 50.0)); break;
        case 1: {
            const float sine = sineOf(static_cast<double>(i + 10) / 50.0);
            k.fill(sine * sine);
            break;
        }
        // Slot 0 is the zero vector, whose cosines are all 1, so it adds a constant 3 to the sum
        // in cosineTexture. The components differ by factors of two, so rows vary twice as fast as
        // columns at equal scales.
        case 2: k = {0.157f * fi, 0.314f * fi, 0.628f * fi}; break;
        case 3: k.fill(static_cast<float>(i % 2 ? -i : i) * 0.03f); break;
        case 4: k.fill(fi * 0.01f * static_cast<float>(i & 7)); break;
        default:
            for (float& component : k) component = randomUnit() * 0.1f;
            break;
        }
    }
    // Marks the copies held by other modules as stale; drawRings then refreshes them before
    // painting.
    ++t.generation;
}

// Gives the three lattice points around v and their weights, which add up to 1 for any fraction.
// For v = 2.5 the points are 2, 3 and 4 with weights 0.125, 0.75 and 0.125; at a whole number the
// third weight is 0.
LatticeAxis latticeAxis(float v, int32_t hashMultiplier) {
    // Taking the magnitude mirrors the noise about 0, so -2.5 gives the same points and weights as
    // 2.5.
    const float magnitude = std::fabs(v);
    const int32_t n = ftol(magnitude);
    const float f = magnitude - static_cast<float>(n);
    const float rest = 1.0f - f;
    LatticeAxis a;
    for (int32_t i = 0; i < 3; ++i) a.hashes[static_cast<std::size_t>(i)] = latticeHash(n + i, hashMultiplier);
    a.weights = {rest * rest / 2.0f, 0.5f + f - f * f, f * f / 2.0f};
    return a;
}

bool allocateWaveBuffers(WaveState& s, int32_t surfaceWidth, int32_t surfaceHeight) {
    if (surfaceWidth < 1 || surfaceHeight < 1) return true; // no frame: nothing to draw on
    const int32_t columns = entriesFor(surfaceWidth - 1), rows = entriesFor(surfaceHeight - 1);
    auto axes = [](int32_t n) {
        // The nothrow form returns null when memory is short, so the check below can handle it
        // without exceptions. The trailing parentheses clear the entries.
        return std::unique_ptr<LatticeAxis[]>(new (std::nothrow) LatticeAxis[static_cast<std::size_t>(n)]());
    };
    auto cosines = [](int32_t n) {
        return std::unique_ptr<float[]>(new (std::nothrow) float[static_cast<std::size_t>(n) * kWaveMostVectors]());
    };
    s.columnLattice = axes(columns);
    s.rowLattice = axes(rows);
    s.columnCosines = cosines(columns);
    s.rowCosines = cosines(rows);
    const bool tables = allocateBlock(s.tables) && s.columnLattice && s.rowLattice && s.columnCosines && s.rowCosines;
    // The ring buffers are requested only once all the tables exist. If anything is missing, the
    // tables are released together, so no half-filled set remains.
    if (!tables || !s.ring.allocate(surfaceWidth, surfaceHeight)) {
        s.tables.reset();
        s.columnLattice.reset();
        s.rowLattice.reset();
        s.columnCosines.reset();
        s.rowCosines.reset();
        return false;
    }
    // The counts are recorded only after success, because the lookups take them as proof that the
    // tables hold that many entries.
    s.columnEntries = columns;
    s.rowEntries = rows;
    s.lastColumn = surfaceWidth - 1;
    s.lastRow = surfaceHeight - 1;
    return true;
}

// Takes a private copy of the shared tables, generation included, and derives the axis tables from
// it. The texture type and scales must be set beforehand, and a change to them needs another call.
void prepareWaveTextures(WaveState& s) {
    if (!s.ready()) return;
    *s.tables = waveTables();
    const WaveTables& t = *s.tables;
    const int32_t vectorCount = std::clamp(t.vectorCount, 1, kWaveMostVectors);
    // The depth is fixed at 0, which gives weights 0.5, 0.5 and 0 and makes each depth cosine
    // below 1.
    s.depthLattice = latticeAxis(0.0f, kDepthHash);
    for (int32_t n = 0; n < vectorCount; ++n)
        s.depthCosines[static_cast<std::size_t>(n)] = cosineOf(0.0f * t.vectors[static_cast<std::size_t>(n)][2]);
    // Only the pieces the texture type reads.
    auto fill = [&](int32_t entries, int32_t noiseScale, int32_t cosineScale, int32_t hash, int axis,
                    LatticeAxis* lattice, float* cosines) {
        for (int32_t p = 0; p < entries; ++p) {
            if (s.textureType == 1) {
                // This must stay the same formula as the fallback in columnAxis and rowAxis, or
                // the texture would jump at the end of the table. The same holds for the cosines
                // below and axisCosines.
                lattice[p] = latticeAxis(static_cast<float>(p) / static_cast<float>(noiseScale), hash);
                continue;
            }
            const float v = static_cast<float>(p) / static_cast<float>(cosineScale);
            for (int32_t n = 0; n < vectorCount; ++n)
                cosines[p * kWaveMostVectors + n] =
                    cosineOf(v * t.vectors[static_cast<std::size_t>(n)][static_cast<std::size_t>(axis)]);
        }
    };
    fill(s.columnEntries, std::max(s.noiseScaleX, 1), std::max(s.cosineScaleX, 1), kColumnHash, 0,
         s.columnLattice.get(), s.columnCosines.get());
    fill(s.rowEntries, std::max(s.noiseScaleY, 1), std::max(s.cosineScaleY, 1), kRowHash, 1, s.rowLattice.get(),
         s.rowCosines.get());
}

// Builds a whole field for one point, which suits single lookups. Runs of pixels go through
// waveRun, which builds it once.
int32_t waveTexture(const WaveState& s, int32_t x, int32_t y) { return WaveField(s).texture(x, y); }

int32_t waveFunction(const WaveState& s, int32_t type, int32_t x, int32_t y) {
    return textureFunction(WaveField(s), clampedType(type), x, y);
}

int32_t wavePixel(const WaveState& s, int32_t x, int32_t y) { return pixelValue(WaveField(s), x, y); }

void waveRun(const WaveState& s, int32_t x0, int32_t y0, bool down, int32_t count, uint8_t* out, int32_t stride) {
    WaveField f(s);
    // The clamping is done on the local field, so the types in the state stay as they were set.
    f.typeOne = clampedType(f.typeOne);
    f.typeTwo = clampedType(f.typeTwo);
    if (down) {
        // The functions give palette indices below 236 for points on the surface, so they fit a
        // byte. A count of zero or less writes nothing.
        for (int32_t i = 0; i < count; ++i) out[i * stride] = static_cast<uint8_t>(pixelValue(f, x0, y0 + i));
    } else {
        for (int32_t i = 0; i < count; ++i) out[i * stride] = static_cast<uint8_t>(pixelValue(f, x0 + i, y0));
    }
}

namespace {

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
int32_t allocateWave(ModuleContext& ctx) {
    WaveState* s = allocateState<WaveState>(ctx);
    if (!s) return 0;
    // Without its buffers the module is left without a state (nothing is reported).
    if (!allocateWaveBuffers(*s, ctx.width, ctx.height)) {
        ctx.state.reset();
        return 0;
    }
    // Setting the start to the current tick lets the first texture begin without waiting out a
    // duration.
    s->nextStart = ctx.ticks();
    return 0;
}

void startWave(ModuleContext& ctx, WaveState& s) {
    // Without buffers, as on an empty surface, this returns before any random number is drawn.
    if (!s.ready()) return;
    s.typeOne = startValue(ctx, kTypeI);
    s.typeTwo = startValue(ctx, kTypeII);
    s.textureType = startValue(ctx, kTextureType);
    // Density 50 gives a noise scale of 408 and a cosine scale of (408 >> 5) + 1 = 13; density 0
    // gives 8 and 1. Coordinates are divided by these, so a higher density stretches the texture.
    s.noiseScaleX = 8 * startValue(ctx, kXDensity) + 8;
    s.noiseScaleY = 8 * startValue(ctx, kYDensity) + 8;
    s.cosineScaleX = (s.noiseScaleX >> 5) + 1;
    s.cosineScaleY = (s.noiseScaleY >> 5) + 1;
    const int32_t turbulence = startValue(ctx, kTurbulence);
    const int32_t turbulenceType = startValue(ctx, kTurbulenceType);
    s.warps.parametric = startValue(ctx, kParametric) != 0;
    s.durationMs = static_cast<int32_t>(durationMs(ctx));
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);
    s.folding = 2 * startValue(ctx, kSymmetry);
    s.diffuse = startValue(ctx, kDiffuse);
    // "Banding" 1000 gives 1000 / 16 + 1 = 63, which splits the values 0..235 into four broad
    // bands. Settings below 16 give 1.
    s.bandDivisor = startValue(ctx, kBanding) / 16 + 1;
    s.polarPixel = startValue(ctx, kPolarPixel) != 0;
    s.pelWidth = startValue(ctx, kXPelSize);
    s.pelHeight = startValue(ctx, kYPelSize);

    // The corners are inclusive, since lastColumn and lastRow are the size less one.
    s.ringRect = {0, 0, s.lastColumn, s.lastRow};
    if (ctx.dc) ctx.dc->SetStretchBltMode(gfx::StretchMode::ColorOnColor);
    WaveTables& tables = waveTables();
    // Between 2 and kWaveMostVectors vectors. The count is set before prepareWaveTextures copies
    // the tables, so the copy carries it.
    tables.vectorCount = 2 + rand() % (kWaveMostVectors - 1);
    buildWaveTables(tables, rand() % kWaveTablePairs);
    // The added 0.05 keeps both factors above 0, so function 5 still varies along each axis when
    // the random part is tiny.
    s.columnFactor = randomUnit() + 0.05f;
    s.rowFactor = randomUnit() + 0.05f;

    drawAngleWeights(s.warp);
    // The parametric warp's spans stay inside the sine table the turbulence reads.
    s.warp.spanColumns = std::min(s.lastColumn, kSineTableSize);
    s.warp.spanRows = std::min(s.lastRow, kSineTableSize);
    s.warp.centreColumn = imod(rand(), s.warp.spanColumns);
    s.warp.centreRow = imod(rand(), s.warp.spanRows);
    s.warp.columnTable = SineTable;
    s.warp.rowTable = SineTable;
    const TurbulenceChoice t = chooseTurbulence(turbulence, turbulenceType);
    s.warps.turbulent = t.turbulent;
    s.warps.turbulenceType = t.type;
    s.warp.turbulenceScale = t.scale;

    // Copied once the main warp is complete, so both share angles, tables and spans. About one
    // start in three then moves the chequerboard's centre, drawn from the whole surface and not
    // the limited span.
    s.pelWarp = s.warp;
    if (rand() % 3 == 0) {
        s.pelWarp.centreColumn = imod(rand(), s.lastColumn);
        s.pelWarp.centreRow = imod(rand(), s.lastRow);
    }
    s.xorDivisor = 1 + rand() % 12;
    // Comes last because it reads the type, the scales and the shared tables set above.
    prepareWaveTextures(s);
}

int32_t drawRings(ModuleContext& ctx, WaveState& s) {
    if (!s.ready()) return 0;
    const uint32_t now = ctx.ticks();
    // Between two textures the finished one stands: nothing is drawn.
    if (!tickAtOrAfter(now, s.nextStart)) return kDrawWindowClosed;
    // These settings take effect while a texture is being painted. The functions, densities and
    // warps are read only at start and stay fixed for the whole texture.
    readLiveControl(ctx, kXTiling, s.xTiling);
    readLiveControl(ctx, kYTiling, s.yTiling);
    readLiveControl(ctx, kDiffuse, s.diffuse);
    // -1 lies outside the control's range of 0..20, so it marks that no value was read and the
    // current fold period stays.
    int32_t symmetry = -1;
    readLiveControl(ctx, kSymmetry, symmetry);
    if (symmetry >= 0) s.folding = 2 * symmetry; // doubled, as at start
    // Another Wave module of the display may have built new shared tables.
    if (s.tables->generation != waveTables().generation) prepareWaveTextures(s);

    WaveValues values(s);
    // The folded top row comes from the bottom one a pixel further left.
    constexpr FoldCopies kWaveFoldCopies{0, -1, 0, 1};
    const RingTiling tiling = ringTiling(ctx.width, ctx.height, s.xTiling, s.yTiling, s.tileType);
    // The rectangle lives in the state, so painting can resume in a later draw; startWave sets it
    // back to the full surface. The fold choice is made for each ring from the current period.
    const RingPass pass = drawInwardRings(ctx, s.ringRect, tiling, kWaveRingsPerDraw, [&](const RingRect& ring) {
        if (s.folding > 0)
            drawFoldedRing(ctx.dc, ring, s.folding, values, s.ring, s.diffuse, kWaveFoldCopies);
        else
            drawRing(ctx.dc, ring, values, s.ring, s.diffuse);
    });
    if (pass == RingPass::Complete) {
        // startWave does not touch nextStart, so the pause set here survives the restart and holds
        // back the next texture. Unsigned addition lets the tick count wrap without overflow.
        s.nextStart = now + static_cast<uint32_t>(s.durationMs);
        restartModule(ctx);
    }
    return 0;
}

} // namespace

const ModuleOperations kWaveOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<WaveState, drawRings>,
    .allocate = AllocateOperation{allocateWave},
    .start = startWith<WaveState, startWave>,
    .free = kFreeState,
};

} // namespace lumio
