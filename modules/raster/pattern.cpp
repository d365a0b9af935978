// Pattern: an interference pattern of palette indices painted as one-pixel rings
// from the tile edge inward, from column and row wave tables.
#include "modules/raster/pattern.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "base/checks.h"
#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "base/ticks.h"
#include "modules/kinds.h"

namespace lumio {
using namespace pattern_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot              reg  name                min   max   lo    hi  value  source     sense  mod
    {kWaves,             0, "Waves",              2,   30,    2,   30,     2, kSourceSet,    10,   0},  // N, waves summed per table entry
    {kTurbulence,        1, "Turbulence",         0,  100,    0,  100,     0, kSourceSet,    10,   0},  // strength of the turbulence warp; 0 = off, 100 = random
    {kType,              2, "Type",               0,   21,    0,   21,    21, kSourceSet,    10,   0},  // pixel function 0..20; 21 = random function and random wave count
    {kParametric,        8, "Parametric",         0,    1,    0,    1,     0, kSourceSet,    10,   0},  // polar warp on/off
    {kTurbulenceType,    4, "Turbulence Type",    0,    5,    0,    5,     1, kSourceSet,    10,   0},  // turbulence warp 0..4; 5 = random
    {kPatternDensity,    5, "Pattern Density",    0,  100,    0,  100,    50, kSourceSet,    10,   0},  // shortens the wavelengths
    {kWaveType,          6, "Wave Type",          0,    6,    0,    6,     0, kSourceSet,    10,   0},  // wave shape 1..6; 0 = random
    {kFolding,           7, "Folding",            0,   20,    0,   20,     0, kSourceSet,    10,   1},  // F = 2 x value; 0 = off
    durationRow().withRegistrySlot(3).withLimits(0, 1000),  // seconds between the end of a pattern and the next
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    {kDiffuse,          14, "Diffuse",            0,   64,    0,   64,     0, kSourceSet,    10,   1},  // noise added to every value
    {kBanding,          15, "Banding",            0, 1000,    0, 1000,     0, kSourceSet,    10,   0},  // B = 20 x value + 2048; 0 = random
    drawStartRow(),
    drawStopRow(),
};

// ---------------------------------------------------------------------------
// Algorithms (the state, PatternState, is in the header)
// ---------------------------------------------------------------------------
constexpr int32_t kPaletteSize = gfx::kLogicalEntries;

// The wave table at ftol(v) % 2048 for the non-negative v of the tables
// (unsigned, so no value can index before the table).
int32_t waveAt(const int32_t* wave, float v) {
    // The remainder wraps a long walk back to the table's start: v = 2050 reads entry 2.
    return wave[static_cast<uint32_t>(ftol(v)) % static_cast<uint32_t>(kWaveTableSize)];
}

// The state's tables and parameters as the pixel functions read them, held
// in locals so the inner loops keep them in registers.
struct Field {
    // These pointers borrow the state's buffers, so a Field must not outlive the PatternState it
    // was built from or survive a reallocation of its tables.
    const int32_t* columnTable;
    const int32_t* rowTable;
    const int32_t* columnTerms;
    const int32_t* rowTerms;
    // termsPerPosition is the spacing of the term tables and is 0 for functions that use no terms;
    // waves is the loop count of waveSum. The two agree when the terms were built for functions
    // 6..8.
    int32_t termsPerPosition, waves, lastColumn, lastRow, banding, xorDivisor, shift;
    float columnFactor, rowFactor;
    const WarpParams* warp;
    WarpSwitches on;

    // The lower limits of 1 keep the divisions by waves, banding and xorDivisor defined even for a
    // state whose parameters were not set: waves and banding start at 0 in PatternState.
    explicit Field(const PatternState& st)
        : columnTable(st.columnTable.get()), rowTable(st.rowTable.get()), columnTerms(st.columnWaveTerms.get()),
          rowTerms(st.rowWaveTerms.get()), termsPerPosition(st.waveTerms),
          waves(std::clamp(st.waves, 1, kPatternMaxWaves)), lastColumn(st.lastColumn), lastRow(st.lastRow),
          banding(std::max(st.banding, 1)), xorDivisor(std::max(st.xorDivisor, 1)), shift(st.shift),
          columnFactor(st.columnFactor), rowFactor(st.rowFactor), warp(&st.warp), on(st.warps) {}

    // Moves the point in place. The table reads that follow have no bounds check of their own, so
    // the warped point has to be inside the frame here.
    void warpPoint(int32_t& x, int32_t& y) const {
        applyWarps(*warp, on, x, y);
        LUMIO_EXPECT(x >= 0 && x <= lastColumn && y >= 0 && y <= lastRow);
    }
    int32_t column(int32_t x) const { return columnTable[x]; }
    int32_t row(int32_t y) const { return rowTable[y]; }
    // Mirrors about the frame's last column, not the end of the table, which can be longer: on a
    // 640-wide frame column 0 reads entry 639.
    int32_t mirroredColumn(int32_t x) const { return columnTable[lastColumn - x]; }
    int32_t mirroredRow(int32_t y) const { return rowTable[lastRow - y]; }
    int32_t sum(int32_t x, int32_t y) const { return column(x) + row(y); }
    int32_t mirroredSum(int32_t x, int32_t y) const { return mirroredColumn(x) + mirroredRow(y); }
    // By band ((v / B) AND 3): 1 mirrors both, 2 the row only, 3 the column only, 0 keeps v.
    int32_t banded(int32_t v, int32_t x, int32_t y) const {
        // With B = 2048, v = 5000 falls in band 2 and takes the mirrored row with the direct
        // column; v = 8200 is band 4, which wraps to 0 and keeps v.
        switch ((v / banding) & 3) {
        case 1: return mirroredRow(y) + mirroredColumn(x);
        case 2: return mirroredRow(y) + column(x);
        case 3: return mirroredColumn(x) + row(y);
        default: return v;
        }
    }
    // The absolute value is needed because functions 4 and 7 use signed tables, where a mirrored
    // sum can be negative even though the v that chose the band is not. The replacement comes from
    // the column and row tables even when v was a wave sum.
    int32_t bandedMagnitude(int32_t v, int32_t x, int32_t y) const {
        return (v / banding) & 3 ? std::abs(banded(v, x, y)) : v;
    }
    // The mean over N waves of |T(x / cd[k]) + T(y / rd[k])|, from the terms.
    int32_t waveSum(int32_t x, int32_t y) const {
        // Terms lie together by position: with 3 waves, column 4 owns entries 12..14. This holds
        // only if buildWaveTerms ran for a function that uses wave sums, so that the spacing
        // equals the wave count.
        const int32_t* ct = columnTerms + static_cast<std::ptrdiff_t>(x) * termsPerPosition;
        const int32_t* rt = rowTerms + static_cast<std::ptrdiff_t>(y) * termsPerPosition;
        int32_t total = 0;
        // The absolute value is taken wave by wave, so column and row can cancel within one wave
        // but different waves cannot cancel each other.
        for (int32_t k = 0; k < waves; ++k) total += std::abs(ct[k] + rt[k]);
        return total / waves;
    }
    // |T(x / cd[k]) + T(y / rd[k])| for one wave k (0 or 1).
    int32_t waveTerm(int32_t x, int32_t y, int32_t k) const {
        // Needs at least two terms per position, which buildWaveTerms provides for functions 16
        // and 20 even when the pattern has a single wave.
        return std::abs(columnTerms[static_cast<std::ptrdiff_t>(x) * termsPerPosition + k] +
                        rowTerms[static_cast<std::ptrdiff_t>(y) * termsPerPosition + k]);
    }
    // Callers pass the unwarped row here but the warped column to columnXor, so a warp bends one
    // side of the XOR and leaves the other straight. Both results are below 236, yet their XOR can
    // reach 255 (235 ^ 20), which the final remainder brings back into the palette.
    int32_t rowXor(int32_t rawY) const { return ftol(static_cast<float>(rawY) * rowFactor) % kPaletteSize; }
    int32_t columnXor(int32_t x) const { return ftol(static_cast<float>(x) * columnFactor) % kPaletteSize; }
};

// Pixel function `Type` at the raw coordinates (x, y), before the final % 236.
template <int Type>
int32_t pixelValue(const Field& f, int32_t rawX, int32_t rawY) {
    int32_t x = rawX, y = rawY;
    // Parity comes from the raw position, so the chequer of functions 10 and 15..19 stays fixed on
    // the surface however the point is warped. Functions 9 and 20 test moved coordinates instead.
    const bool odd = ((rawX + rawY) & 1) != 0;
    const int32_t s = f.shift;
    if constexpr (Type == 0) {
        f.warpPoint(x, y);
        return f.sum(x, y) >> s;
    } else if constexpr (Type == 1) {
        f.warpPoint(x, y);
        // No absolute value is needed: the tables for function 1 hold means of absolute samples,
        // so the mirrored sums are non-negative too.
        return f.banded(f.sum(x, y), x, y) >> s;
    } else if constexpr (Type == 2 || Type == 5) {
        const int32_t t = f.rowXor(rawY);
        f.warpPoint(x, y);
        const int32_t base = Type == 2 ? f.sum(x, y) : std::abs(f.sum(x, y));
        // The wave part is cut to 0..31 and the XOR part is scaled down by Q. With base 5000, s =
        // 6, an XOR of 96 and Q = 12: 78 & 31 = 14, plus 8, gives 22.
        return ((base >> s) & 31) + (f.columnXor(x) ^ t) / f.xorDivisor;
    } else if constexpr (Type == 3) {
        f.warpPoint(x, y);
        return std::abs(f.sum(x, y)) >> s;
    } else if constexpr (Type == 4) {
        f.warpPoint(x, y);
        return f.bandedMagnitude(std::abs(f.sum(x, y)), x, y) >> s;
    } else if constexpr (Type == 6) {
        f.warpPoint(x, y);
        return f.waveSum(x, y) >> s;
    } else if constexpr (Type == 7) {
        f.warpPoint(x, y);
        return f.bandedMagnitude(f.waveSum(x, y), x, y) >> s;
    } else if constexpr (Type == 8) {
        f.warpPoint(x, y);
        const int32_t v = f.waveSum(x, y);
        // Three bands here rather than four: the wave sum itself, the fully mirrored table sum,
        // and the table sum at doubled coordinates.
        switch ((v / f.banding) % 3) {
        case 1: return std::abs(f.mirroredSum(x, y)) >> s;
        // Doubling passes through the tables twice as fast, and the remainder brings the far half
        // back into range: with lastColumn = 639, column 400 reads entry 161.
        case 2: return std::abs(f.column(imod(2 * x, f.lastColumn)) + f.row(imod(2 * y, f.lastRow))) >> s;
        default: return v >> s;
        }
    } else if constexpr (Type == 9) {
        f.warpPoint(x, y);
        // The same four mirrorings as in banded, chosen by position instead of value, so they
        // alternate along diagonals of the warped point.
        switch ((x + y) & 3) {
        case 1: return (f.mirroredRow(y) + f.mirroredColumn(x)) >> s;
        case 2: return (f.mirroredRow(y) + f.column(x)) >> s;
        case 3: return (f.mirroredColumn(x) + f.row(y)) >> s;
        default: return f.sum(x, y) >> s;
        }
    } else if constexpr (Type == 10) {
        f.warpPoint(x, y);
        return std::abs(odd ? f.sum(x, y) : f.mirroredSum(x, y)) >> s;
    } else if constexpr (Type >= 11 && Type <= 13) {
        f.warpPoint(x, y);
        const int32_t a = std::abs(f.sum(x, y)), b = std::abs(f.mirroredSum(x, y));
        if constexpr (Type == 11) return (a & b) >> s;
        else if constexpr (Type == 12) return (a >> s) + ((b >> s) & 15);
        else return (a + b) >> (s + 1);
    } else if constexpr (Type == 14) {
        f.warpPoint(x, y);
        // The coarse shift turns the sum into a few plateaus, and each step moves the lookup by
        // 100 entries in both directions. A sum of 9000 with s = 6 gives 2, so the point is read
        // 200 columns and 200 rows further on, wrapped.
        const int32_t a = 100 * (f.sum(x, y) >> (s + 6));
        return std::abs(f.column(imod(a + x, f.lastColumn)) + f.row(imod(a + y, f.lastRow))) >> s;
    } else if constexpr (Type == 15) {
        // Read before the warp on purpose of order: v and its band belong to the unwarped point,
        // and the warp shows just where the band selects a mirrored sum. Warping first would
        // change the picture.
        const int32_t v = std::abs(odd ? f.sum(x, y) : f.mirroredSum(x, y));
        f.warpPoint(x, y);
        return f.bandedMagnitude(v, x, y) >> s;
    } else if constexpr (Type == 16) {
        f.warpPoint(x, y);
        // Odd pixels show the first wave and even pixels the second, interleaving two simple
        // patterns.
        return f.waveTerm(x, y, odd ? 0 : 1) >> (s + 1);
    } else if constexpr (Type == 17) {
        const int32_t t = f.rowXor(rawY);
        f.warpPoint(x, y);
        // The even pixels take the XOR unshifted, since it already has palette scale.
        return odd ? f.sum(x, y) >> s : f.columnXor(x) ^ t;
    } else if constexpr (Type == 18) {
        // Shifts of its own, whatever s was drawn.
        f.warpPoint(x, y);
        // The mirrored picture climbs four times as steeply as the direct one: a sum of 6400 gives
        // 50 on odd pixels and 200 on even ones.
        return odd ? std::abs(f.sum(x, y)) >> 7 : std::abs(f.mirroredSum(x, y)) >> 5;
    } else if constexpr (Type == 19) {
        f.warpPoint(x, y);
        // One picture supplies the main value and the other adds its low three bits as fine
        // texture; odd and even pixels exchange the roles. A third lookup adds 0..7 more.
        const int32_t direct = std::abs(f.sum(x, y)) >> s, mirrored = std::abs(f.mirroredSum(x, y)) >> s;
        // The column table read at a row: it is long enough for that (allocatePatternBuffers).
        if (odd) return direct + (mirrored & 7) + ((std::abs(f.column(y) + f.mirroredRow(y)) >> s) & 7);
        return mirrored + ((std::abs(f.mirroredColumn(x) + f.row(y)) >> s) & 7) + (direct & 7);
    } else {
        // Raising kPatternFunctions without adding a branch above stops the build here, because
        // runTable instantiates each number below it.
        static_assert(Type == 20);
        // The turbulence only where the point is odd after the parametric warp.
        if (f.on.parametric) ParametricWarp(*f.warp, x, y);
        if (f.on.turbulent && ((x + y) & 1) != 0) TurbulenceWarp(*f.warp, f.on.turbulenceType, x, y);
        // Repeated from warpPoint, which this function bypasses to apply its two warps separately.
        LUMIO_EXPECT(x >= 0 && x <= f.lastColumn && y >= 0 && y <= f.lastRow);
        return f.waveTerm(x, y, 0) >> (s + 1);
    }
}

// One run of one function: the function is chosen once per run, not per pixel.
template <int Type>
void runOf(const PatternState& st, int32_t x, int32_t y, bool down, int32_t count, uint8_t* out, int32_t stride) {
    // A snapshot for the run: parameters changed in the state afterwards take effect with the next
    // run.
    const Field f(st);
    // Both directions reduce to 0..235, which fits a byte. The remainder of a negative value would
    // be negative, so pixel functions have to return non-negative values.
    if (down) {
        for (int32_t i = 0; i < count; ++i)
            out[i * stride] = static_cast<uint8_t>(pixelValue<Type>(f, x, y + i) % kPaletteSize);
    } else {
        for (int32_t i = 0; i < count; ++i)
            out[i * stride] = static_cast<uint8_t>(pixelValue<Type>(f, x + i, y) % kPaletteSize);
    }
}

using RunFunction = void (*)(const PatternState&, int32_t, int32_t, bool, int32_t, uint8_t*, int32_t);
template <int... Types>
constexpr std::array<RunFunction, sizeof...(Types)> runTable(std::integer_sequence<int, Types...>) {
    // The sequence counts up from 0, so a function's number is its index in the array.
    return {&runOf<Types>...};
}
constexpr auto kRuns = runTable(std::make_integer_sequence<int, kPatternFunctions>{});

// The ring's values through the selected pixel function.
class PatternValues final : public RingValues {
public:
    // Keeps a reference, so the state must outlive this object; drawRings builds one for a single
    // call.
    explicit PatternValues(const PatternState& s) : s_(s) {}
    void row(int32_t x0, int32_t y, int32_t count, uint8_t* out, int32_t stride) override {
        patternRun(s_, s_.patternType, x0, y, false, count, out, stride);
    }
    void column(int32_t x, int32_t y0, int32_t count, uint8_t* out, int32_t stride) override {
        patternRun(s_, s_.patternType, x, y0, true, count, out, stride);
    }

private:
    const PatternState& s_;
};

// Must name exactly the functions that call waveSum, as the next one must for waveTerm. A function
// missing here gets no terms, and its lookups at every position would fall on the same leftover
// entries.
bool usesWaveSums(int32_t type) { return type >= 6 && type <= 8; }
bool usesFirstWaves(int32_t type) { return type == 16 || type == 20; }

} // namespace

bool allocatePatternBuffers(PatternState& s, int32_t surfaceWidth, int32_t surfaceHeight) {
    // Success without buffers: ready() stays false on a fresh state, so starting and drawing do
    // nothing.
    if (surfaceWidth < 1 || surfaceHeight < 1) return true; // no frame: nothing to draw on
    // Rows 0..H and a spare entry; columns 0..max(W, H) + 1, all filled, so that
    // function 19 can read the column table at a row.
    const int32_t columns = std::max(surfaceWidth, surfaceHeight) + 1, rows = surfaceHeight + 1;
    // Yields null instead of throwing when memory is short, which lets the caller test the tables
    // together. The entries start at zero.
    auto block = [](int32_t n) {
        return std::unique_ptr<int32_t[]>(new (std::nothrow) int32_t[static_cast<std::size_t>(n)]());
    };
    s.columnTable = block(columns);
    s.rowTable = block(rows);
    // Sized for the largest wave count, so a later pattern with more waves or another function
    // needs no new allocation.
    s.columnWaveTerms = block(surfaceWidth * kPatternMaxWaves);
    s.rowWaveTerms = block(surfaceHeight * kPatternMaxWaves);
    const bool tables =
        allocateBlock(s.waveTable) && s.columnTable && s.rowTable && s.columnWaveTerms && s.rowWaveTerms;
    // The ring buffers are requested last, once the tables exist. On failure the tables are
    // released, which makes ready() false whatever the ring holds.
    if (!tables || !s.ring.allocate(surfaceWidth, surfaceHeight)) {
        s.waveTable.reset();
        s.columnTable.reset();
        s.rowTable.reset();
        s.columnWaveTerms.reset();
        s.rowWaveTerms.reset();
        return false;
    }
    s.columnEntries = columns;
    s.rowEntries = rows;
    s.lastColumn = surfaceWidth - 1;
    s.lastRow = surfaceHeight - 1;
    return true;
}

void buildPatternTables(PatternState& s, int32_t columnOffset, int32_t rowOffset) {
    const int32_t* wave = s.waveTable->data();
    // Signed samples let waves of opposite phase cancel, and the functions that use them take
    // absolute values later. Samples 300 and -100 average to 100 signed but 200 absolute.
    const bool signedSamples = s.patternType >= 3 && s.patternType <= 8;
    const int32_t waves = std::clamp(s.waves, 1, kPatternMaxWaves);
    auto mean = [&](const std::array<float, kPatternDivisors>& divisors, int32_t position) {
        int32_t total = 0;
        for (int32_t k = 0; k < waves; ++k) {
            // The divisor sets the pace through the wave: at 0.5, position 3000 becomes 6000 and
            // wraps to entry 1904. A larger divisor gives a longer wave. Divisors must be
            // positive.
            const int32_t sample = waveAt(wave, static_cast<float>(position) / divisors[static_cast<std::size_t>(k)]);
            total += signedSamples ? sample : std::abs(sample);
        }
        // Dividing by the count keeps an entry within the range of a single sample however many
        // waves are summed.
        return total / waves;
    };
    for (int32_t y = 0; y <= s.lastRow; ++y)
        s.rowTable[static_cast<std::size_t>(y)] = mean(s.rowDivisors, rowOffset + y);
    // Runs to the table's full length, past lastColumn on a tall surface, because function 19
    // looks columns up by row number.
    for (int32_t x = 0; x < s.columnEntries; ++x)
        s.columnTable[static_cast<std::size_t>(x)] = mean(s.columnDivisors, columnOffset + x);

    // The warps read the very tables just built, through views that must be renewed after any
    // reallocation.
    s.warp.columnTable = {s.columnTable.get(), static_cast<std::size_t>(s.columnEntries)};
    s.warp.rowTable = {s.rowTable.get(), static_cast<std::size_t>(s.rowEntries)};
    buildWaveTerms(s);
}

void buildWaveTerms(PatternState& s) {
    const int32_t* wave = s.waveTable->data();
    const int32_t waves = std::clamp(s.waves, 1, kPatternMaxWaves);
    // Two terms are stored for functions 16 and 20 even if N is 1. That works because startPattern
    // fills all the divisors, not just the first N.
    s.waveTerms = usesWaveSums(s.patternType) ? waves : usesFirstWaves(s.patternType) ? 2 : 0;
    // Positions count from 0 without the random offsets used for the tables. Samples keep their
    // sign, since the absolute value belongs after column and row are added.
    auto terms = [&](int32_t* out, const std::array<float, kPatternDivisors>& divisors, int32_t last) {
        for (int32_t p = 0; p <= last; ++p)
            for (int32_t k = 0; k < s.waveTerms; ++k)
                out[p * s.waveTerms + k] = waveAt(wave, static_cast<float>(p) / divisors[static_cast<std::size_t>(k)]);
    };
    terms(s.columnWaveTerms.get(), s.columnDivisors, s.lastColumn);
    terms(s.rowWaveTerms.get(), s.rowDivisors, s.lastRow);
}

void patternRun(const PatternState& s, int32_t type, int32_t x0, int32_t y0, bool down, int32_t count, uint8_t* out,
                int32_t stride) {
    // The type should match s.patternType, from which the signs of the tables and the layout of
    // the terms were derived. The clamp below keeps the index inside kRuns independently of this
    // check.
    LUMIO_EXPECT(type >= 0 && type < kPatternFunctions);
    kRuns[static_cast<std::size_t>(std::clamp(type, 0, kPatternFunctions - 1))](s, x0, y0, down, count, out, stride);
}

int32_t patternPixel(const PatternState& s, int32_t type, int32_t x, int32_t y) {
    // A run of length one sets up a Field for a single pixel, so a longer stretch is better read
    // through patternRun.
    uint8_t v = 0;
    patternRun(s, type, x, y, false, 1, &v, 1);
    return v;
}

namespace {

// The wave shape of "Wave Type" (0 draws one of 1..6) into the wave table;
// answers the base of the divisors.
float buildWaveShape(PatternState& s) {
    int32_t shape = s.waveType;
    // The generator is consulted just for values outside 1..6, so a fixed wave type uses one
    // number fewer from the sequence.
    if (shape < 1 || shape > 6) shape = 1 + rand() % 6;
    const WaveTable wave(*s.waveTable);
    // The base is added to every divisor and keeps them away from zero. Shapes 4..6 repeat 1..3
    // with bumps and a base 0.2 higher: 0.22 for 4 and 5, 0.4 for 6.
    float base = 0.02f;
    switch (shape) {
    case 1:
    case 4: BuildTriangleWave(wave, kTriangleStep); break;
    case 2:
    case 5: std::copy(SineTable.begin(), SineTable.end(), wave.begin()); break;
    default:
        BuildNoisyTriangleWave(wave);
        base = 0.2f;
        break;
    }
    if (shape > 3) {
        AddWaveBumps(wave);
        base = base + 0.2f;
    }
    return base;
}

// The density, drawn anew for every divisor when its source is "Random".
float densityDrawnAnew(ModuleContext& ctx) {
    // Settings that startPattern has already copied into the state are not affected by this
    // redraw; the density is read afresh right after it.
    randomizeControls(ctx);
    return static_cast<float>(startValue(ctx, kPatternDensity));
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
int32_t allocatePattern(ModuleContext& ctx) {
    PatternState* s = allocateState<PatternState>(ctx);
    if (!s) return 0;
    // "Could not allocate buffers": the module is left without a state.
    if (!allocatePatternBuffers(*s, ctx.width, ctx.height)) {
        ctx.state.reset();
        return 0;
    }
    // Makes the first pattern due at once instead of after a pause.
    s->nextStart = ctx.ticks();
    return 0;
}

void startPattern(ModuleContext& ctx, PatternState& s) {
    // Covers a frame without area, for which no buffers were allocated.
    if (!s.ready()) return;
    s.waves = startValue(ctx, kWaves);
    const int32_t turbulence = startValue(ctx, kTurbulence);
    s.patternType = startValue(ctx, kType);
    s.warps.parametric = startValue(ctx, kParametric) != 0;
    const int32_t turbulenceType = startValue(ctx, kTurbulenceType);
    s.patternDensity = startValue(ctx, kPatternDensity);
    s.waveType = startValue(ctx, kWaveType);
    // Doubled because the control counts half periods: 7 gives a fold period of 14.
    s.folding = 2 * startValue(ctx, kFolding);
    s.durationMs = static_cast<int32_t>(durationMs(ctx));
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);
    s.diffuse = startValue(ctx, kDiffuse);
    s.banding = 20 * startValue(ctx, kBanding);

    if (s.patternType >= kPatternFunctions) {
        // Draws 1..N with the control's value as the upper limit. The count is drawn before the
        // function; exchanging the two lines would change the pattern a given seed produces.
        s.waves = 1 + rand() % s.waves;
        s.patternType = rand() % kPatternFunctions;
    }
    // Inclusive corners: the first ring is the outermost line of pixels.
    s.ringRect = {0, 0, s.lastColumn, s.lastRow};
    if (ctx.dc) ctx.dc->SetStretchBltMode(gfx::StretchMode::ColorOnColor);
    const int32_t columnOffset = rand() % kPaletteSize;
    const int32_t rowOffset = rand() % kPaletteSize;
    // The added 0.05 keeps the XOR factors from vanishing, which would make that side of the XOR
    // constant.
    s.columnFactor = randomUnit() + 0.05f;
    s.rowFactor = randomUnit() + 0.05f;
    drawAngleWeights(s.warp);
    s.warp.centreColumn = imod(rand(), s.lastColumn);
    s.warp.centreRow = imod(rand(), s.lastRow);
    s.warp.spanColumns = s.lastColumn;
    s.warp.spanRows = s.lastRow;

    const TurbulenceChoice t = chooseTurbulence(turbulence, turbulenceType);
    s.warps.turbulent = t.turbulent;
    s.warps.turbulenceType = t.type;
    s.warp.turbulenceScale = t.scale;

    // Zero must be replaced before 2048 is added, or it could no longer be recognised. A random
    // band is then 2049..22048 wide, and a control value of 1 gives 20 + 2048 = 2068.
    if (s.banding == 0) s.banding = 1 + rand() % 20000;
    s.xorDivisor = 1 + rand() % 12;
    s.banding += 2048;
    s.shift = 6 + rand() % 2;

    const float base = buildWaveShape(s);
    // The loop fills the whole array whatever N is, so the amount of random numbers used does not
    // depend on the wave count.
    for (int32_t k = 0; k < kPatternDivisors; ++k) {
        // The controls are drawn first, then u: the order the generator's replay depends on.
        const float columnDensity = densityDrawnAnew(ctx);
        // With density 50, u = 0.5 and base 0.02 this is 0.05 + 0.5 + 0.02 = 0.57; the row formula
        // gives 0.4 + 0.4 + 0.02 = 0.82. Rows vary more between waves because their random part is
        // eight times as large.
        s.columnDivisors[static_cast<std::size_t>(k)] = randomUnit() * 0.1f + columnDensity * 0.01f + base;
        const float rowDensity = densityDrawnAnew(ctx);
        s.rowDivisors[static_cast<std::size_t>(k)] = randomUnit() * 0.8f + rowDensity * 0.01f * 0.8f + base;
    }
    // Comes last since it reads the wave, the divisors, the wave count and the function chosen
    // above.
    buildPatternTables(s, columnOffset, rowOffset);
}

int32_t drawRings(ModuleContext& ctx, PatternState& s) {
    if (!s.ready()) return 0;
    const uint32_t now = ctx.ticks();
    // Between two patterns the finished one stands: nothing is drawn.
    if (!tickAtOrAfter(now, s.nextStart)) return kDrawWindowClosed;
    readLiveControl(ctx, kXTiling, s.xTiling);
    readLiveControl(ctx, kYTiling, s.yTiling);
    readLiveControl(ctx, kFolding, s.folding); // a live value is the period itself, not doubled
    readLiveControl(ctx, kDiffuse, s.diffuse);

    PatternValues values(s);
    const RingTiling tiling = ringTiling(ctx.width, ctx.height, s.xTiling, s.yTiling, s.tileType);
    // At most kPatternRingsPerDraw rings are requested per call, so a pattern grows over many
    // draws; ringRect in the state carries the progress between them.
    const RingPass pass = drawInwardRings(ctx, s.ringRect, tiling, kPatternRingsPerDraw, [&](const RingRect& ring) {
        if (s.folding > 0)
            drawFoldedRing(ctx.dc, ring, s.folding, values, s.ring, s.diffuse);
        else
            drawRing(ctx.dc, ring, values, s.ring, s.diffuse);
    });
    if (pass == RingPass::Complete) {
        // startPattern leaves nextStart alone, so this pause still holds after the restart has
        // prepared the next pattern.
        s.nextStart = now + static_cast<uint32_t>(s.durationMs);
        restartModule(ctx);
    }
    return 0;
}

} // namespace

const ModuleOperations kPatternOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<PatternState, drawRings>,
    .allocate = AllocateOperation{allocatePattern},
    .start = startWith<PatternState, startPattern>,
    .free = kFreeState,
};

} // namespace lumio
