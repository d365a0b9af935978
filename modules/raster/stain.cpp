// Stain: a field of palette indices from every pixel's distances to two to four
// random nodes, painted as rings growing outward from the tile middle.
#include "modules/raster/stain.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "base/checks.h"
#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "base/ticks.h"
#include "modules/kinds.h"

namespace lumio {
using namespace stain_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot              reg  name                min   max   lo    hi  value  source     sense  mod
    {kNodes,             0, "Nodes",              2,    4,    2,    4,     2, kSourceSet,    10,   0},  // N
    {kFolding,           1, "Folding",            0,   20,    0,   20,     0, kSourceSet,    10,   1},  // F = 2 x value
    {kType,              2, "Type",               0,   10,    0,   10,     4, kSourceSet,    10,   0},  // pixel function 0..9; 10 = random function and node count
    {kParametric,        8, "Parametric",         0,    1,    0,    1,     0, kSourceSet,    10,   0},  // parametric warp
    {kTurbulence,        6, "Turbulence",         0,  100,    0,  100,     0, kSourceSet,    10,   0},  // as in Pattern
    {kTurbulenceType,    7, "Turbulence Type",    0,    5,    0,    5,     1, kSourceSet,    10,   0},  // as in Pattern
    durationRow().withRegistrySlot(3).withValue(20),  // seconds between the end of one stain and the next
    strengthRow(),
    xTilingRow(),
    yTilingRow(),
    tileTypeRow(),
    {kDiffuse,          14, "Diffuse",            0,   64,    0,   64,     0, kSourceSet,    10,   1},  // noise
    drawStartRow(),
    drawStopRow(),
};
static_assert(kControls[0].absMax == kStainMaxNodes);

// ---------------------------------------------------------------------------
// Algorithms (the state, StainState, is in the header)
// ---------------------------------------------------------------------------
constexpr int32_t kPaletteSize = gfx::kLogicalEntries;

// The pixel functions' sums and products wrap round in 32 bits.
int32_t wrappedSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrappedProduct(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The state's tables and parameters as the pixel functions read them, held
// in locals so the inner loops keep them in registers.
struct Field {
    const int32_t* columnDistances;
    const int32_t* rowDistances;
    int32_t nodeCount, lastColumn, lastRow;
    double diagonal;
    std::array<StainNode, kStainMaxNodes> nodes;
    float columnFactor, rowFactor;
    const WarpParams* warp;
    WarpSwitches on;

    explicit Field(const StainState& st)
        : columnDistances(st.columnDistances.get()), rowDistances(st.rowDistances.get()),
          nodeCount(std::clamp(st.nodeCount, 1, kStainMaxNodes)), lastColumn(st.lastColumn), lastRow(st.lastRow),
          diagonal(static_cast<double>(std::max(st.diagonal, 1))), nodes{}, columnFactor(st.columnFactor),
          rowFactor(st.rowFactor), warp(&st.warp), on(st.warps) {
        std::copy_n(st.nodes.begin(), kStainMaxNodes, nodes.begin());
    }

    void warpPoint(int32_t& x, int32_t& y) const {
        applyWarps(*warp, on, x, y);
        LUMIO_EXPECT(x >= 0 && x <= lastColumn && y >= 0 && y <= lastRow);
    }
    // e_k: the squared distance of (x, y) to node k.
    int32_t distance(int32_t x, int32_t y, int32_t k) const {
        return wrappedSum(columnDistances[x * kStainNodeSlots + k], rowDistances[y * kStainNodeSlots + k]);
    }
    // n_k: the distance as a part of the diagonal, in palette steps.
    int32_t nearness(int32_t squared) const {
        return ftol(std::sqrt(static_cast<double>(squared)) / diagonal * 236.0);
    }
};

// Pixel function `Type` at (x, y), which it warps itself: 0..235.
template <int Type>
int32_t pixelValue(const Field& f, int32_t x, int32_t y) {
    if constexpr (Type == 0 || Type == 2 || Type == 4) {
        f.warpPoint(x, y);
        int32_t v = 0;
        for (int32_t k = 0; k < f.nodeCount; ++k) {
            const int32_t n = f.nearness(f.distance(x, y, k));
            if constexpr (Type == 0) v ^= n;
            else if constexpr (Type == 2) v = wrappedSum(v, n);
            else v |= n;
        }
        return paletteRemainder(v);
    } else if constexpr (Type == 1) {
        // The distances weighted by the nodes' values, over a quarter of their sum.
        f.warpPoint(x, y);
        int32_t weighted = 0, total = 0;
        for (int32_t k = 0; k < f.nodeCount; ++k) {
            const int32_t e = f.distance(x, y, k);
            weighted = wrappedSum(weighted, wrappedProduct(f.nodes[static_cast<std::size_t>(k)].value, e));
            total = wrappedSum(total, e);
        }
        const int32_t quarter = total >> 2;
        return paletteRemainder(quarter == 0 ? 0 : idiv(weighted, quarter));
    } else if constexpr (Type == 3) {
        const int32_t t = ftol(std::floor(static_cast<float>(y) * f.rowFactor)) % kPaletteSize;
        f.warpPoint(x, y);
        return paletteRemainder((ftol(std::floor(static_cast<float>(x) * f.columnFactor)) % kPaletteSize) ^ t);
    } else if constexpr (Type == 5) {
        // The nodes' pulls, each along its direction and weighted by its value
        // over the squared distance; nothing on a node itself.
        f.warpPoint(x, y);
        int32_t a = 0, b = 0;
        for (int32_t k = 0; k < f.nodeCount; ++k) {
            const int32_t e = f.distance(x, y, k);
            if (e == 0) {
                a = b = 0;
                break;
            }
            const StainNode& node = f.nodes[static_cast<std::size_t>(k)];
            const int32_t dx = node.x - x, dy = node.y - y;
            const int32_t pull = wrappedProduct(wrappedProduct(node.value, dy), dx);
            a = wrappedSum(a, idiv(wrappedProduct(wrappedProduct(pull, dx), 16), e));
            b = wrappedSum(b, idiv(wrappedProduct(wrappedProduct(pull, dy), 16), e));
        }
        a >>= 4;
        b >>= 4;
        // The wrapped sum of squares read as the unsigned number it stands for.
        const uint32_t squares = static_cast<uint32_t>(wrappedSum(wrappedProduct(b, b), wrappedProduct(a, a)));
        return paletteRemainder(ftol(std::sqrt(static_cast<double>(squares))) >> 7);
    } else if constexpr (Type == 6) {
        return ((x + y) & 1) != 0 ? pixelValue<2>(f, x, y) : pixelValue<1>(f, x, y);
    } else if constexpr (Type == 7) {
        const int32_t q = pixelValue<1>(f, x, y);
        if ((q & 48) == 0) return pixelValue<0>(f, x, y);
        return ((q >> 4) & 3) == 1 ? q : pixelValue<4>(f, x, y);
    } else if constexpr (Type == 8) {
        const int32_t q = pixelValue<1>(f, x, y);
        if ((q & 48) != 0) {
            if (((q >> 4) & 3) == 1)
                x = f.lastColumn - x;
            else
                y = f.lastRow - y;
        }
        return pixelValue<0>(f, x, y);
    } else {
        static_assert(Type == 9);
        const int32_t q = pixelValue<1>(f, x, y);
        if ((q & 48) != 0) {
            y = f.lastRow - y;
            if (((q >> 4) & 3) == 1) return pixelValue<1>(f, x, y);
        }
        return pixelValue<1>(f, f.lastColumn - x, y);
    }
}

// One run of one function: the function is chosen once per run, not per pixel.
template <int Type>
void runOf(const StainState& st, int32_t x, int32_t y, bool down, int32_t count, uint8_t* out, int32_t stride) {
    const Field f(st);
    if (down) {
        for (int32_t i = 0; i < count; ++i) out[i * stride] = static_cast<uint8_t>(pixelValue<Type>(f, x, y + i));
    } else {
        for (int32_t i = 0; i < count; ++i) out[i * stride] = static_cast<uint8_t>(pixelValue<Type>(f, x + i, y));
    }
}

using RunFunction = void (*)(const StainState&, int32_t, int32_t, bool, int32_t, uint8_t*, int32_t);
template <int... Types>
constexpr std::array<RunFunction, sizeof...(Types)> runTable(std::integer_sequence<int, Types...>) {
    return {&runOf<Types>...};
}
constexpr auto kRuns = runTable(std::make_integer_sequence<int, kStainFunctions>{});

// The ring's values through the stain's pixel function.
class StainValues final : public RingValues {
public:
    explicit StainValues(const StainState& s) : s_(s) {}
    void row(int32_t x0, int32_t y, int32_t count, uint8_t* out, int32_t stride) override {
        stainRun(s_, s_.stainType, x0, y, false, count, out, stride);
    }
    void column(int32_t x, int32_t y0, int32_t count, uint8_t* out, int32_t stride) override {
        stainRun(s_, s_.stainType, x, y0, true, count, out, stride);
    }

private:
    const StainState& s_;
};

} // namespace

bool allocateStainBuffers(StainState& s, int32_t surfaceWidth, int32_t surfaceHeight) {
    if (surfaceWidth < 1 || surfaceHeight < 1) return true; // no frame: nothing to draw on
    auto block = [](int32_t positions) {
        const std::size_t n = static_cast<std::size_t>(positions) * kStainNodeSlots;
        return std::unique_ptr<int32_t[]>(new (std::nothrow) int32_t[n]());
    };
    s.columnDistances = block(surfaceWidth + 2);
    s.rowDistances = block(surfaceHeight + 2);
    if (!s.columnDistances || !s.rowDistances || !s.ring.allocate(surfaceWidth, surfaceHeight)) {
        s.columnDistances.reset();
        s.rowDistances.reset();
        return false;
    }
    s.lastColumn = surfaceWidth - 1;
    s.lastRow = surfaceHeight - 1;
    return true;
}

void buildStainDistances(StainState& s) {
    const int32_t nodes = std::clamp(s.nodeCount, 1, kStainMaxNodes);
    auto fill = [&](int32_t* table, int32_t last, int32_t StainNode::*coordinate) {
        for (int32_t p = 0; p <= last + 1; ++p)
            for (int32_t k = 0; k < kStainNodeSlots; ++k) {
                const int32_t d = k < nodes ? p - s.nodes[static_cast<std::size_t>(k)].*coordinate : 0;
                table[p * kStainNodeSlots + k] = wrappedProduct(d, d);
            }
    };
    fill(s.rowDistances.get(), s.lastRow, &StainNode::y);
    fill(s.columnDistances.get(), s.lastColumn, &StainNode::x);
}

void stainRun(const StainState& s, int32_t type, int32_t x0, int32_t y0, bool down, int32_t count, uint8_t* out,
              int32_t stride) {
    LUMIO_EXPECT(type >= 0 && type < kStainFunctions);
    kRuns[static_cast<std::size_t>(std::clamp(type, 0, kStainFunctions - 1))](s, x0, y0, down, count, out, stride);
}

int32_t stainPixel(const StainState& s, int32_t type, int32_t x, int32_t y) {
    uint8_t v = 0;
    stainRun(s, type, x, y, false, 1, &v, 1);
    return v;
}

namespace {

// The first ring of a stain: the tile's middle segment, along the longer side.
RingRect middleSegment(const RingTiling& t) {
    const int32_t tw = t.tileWidth, th = t.tileHeight;
    if (tw > th) return {th / 2, th / 2, tw - th / 2, th / 2};
    return {tw / 2, tw / 2, tw / 2, th - tw / 2};
}

// A folded ring's two copies come from the edge shown first, shifted one
// pixel along the ring's longer direction.
FoldCopies stainFoldCopies(const FoldLayout& layout) {
    return {.topFrom = layout.down > layout.across ? -1 : 0,
            .topTo = 0,
            .rightFromX = layout.across > layout.down ? 1 : 0,
            .rightFromY = 0};
}

void drawStainRing(ModuleContext& ctx, StainState& s, const RingRect& ring, RingValues& values) {
    if (s.folding > 0)
        drawFoldedRing(ctx.dc, ring, s.folding, values, s.ring, s.diffuse,
                       stainFoldCopies(foldLayout(ring, s.folding)));
    else
        drawRing(ctx.dc, ring, values, s.ring, s.diffuse);
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
int32_t allocateStain(ModuleContext& ctx) {
    StainState* s = allocateState<StainState>(ctx);
    if (!s) return 0;
    // "Could not allocate buffers": the module is left without a state.
    if (!allocateStainBuffers(*s, ctx.width, ctx.height)) {
        ctx.state.reset();
        return 0;
    }
    s->nextStart = ctx.ticks();
    return 0;
}

void startStain(ModuleContext& ctx, StainState& s) {
    if (!s.ready()) return;
    s.nodeCount = startValue(ctx, kNodes);
    s.folding = 2 * startValue(ctx, kFolding);
    s.stainType = startValue(ctx, kType);
    s.warps.parametric = startValue(ctx, kParametric) != 0;
    const int32_t turbulence = startValue(ctx, kTurbulence);
    const int32_t turbulenceType = startValue(ctx, kTurbulenceType);
    s.durationMs = static_cast<int32_t>(durationMs(ctx));
    s.xTiling = startValue(ctx, kXTiling);
    s.yTiling = startValue(ctx, kYTiling);
    s.tileType = startValue(ctx, kTileType);
    s.diffuse = startValue(ctx, kDiffuse);

    if (s.stainType >= kStainFunctions) {
        s.nodeCount = 2 + rand() % (s.nodeCount - 1);
        s.stainType = rand() % kStainFunctions;
    }
    s.ringRadius = 0;
    if (ctx.dc) ctx.dc->SetStretchBltMode(gfx::StretchMode::ColorOnColor);
    const float spread = static_cast<float>(4 * s.nodeCount) * 0.02f;
    s.columnFactor = randomUnit() * spread;
    s.rowFactor = randomUnit() * spread;
    drawAngleWeights(s.warp);
    s.warp.spanColumns = std::min(s.lastColumn, kStainCoordinateSpan);
    s.warp.spanRows = std::min(s.lastRow, kStainCoordinateSpan);
    s.warp.centreColumn = imod(rand(), s.warp.spanColumns);
    s.warp.centreRow = imod(rand(), s.warp.spanRows);
    // Turbulence types 1, 2 and 4 read the sine table where Pattern reads its own tables.
    s.warp.columnTable = SineTable;
    s.warp.rowTable = SineTable;
    const TurbulenceChoice t = chooseTurbulence(turbulence, turbulenceType);
    s.warps.turbulent = t.turbulent;
    s.warps.turbulenceType = t.type;
    s.warp.turbulenceScale = t.scale;

    const double w = s.lastColumn, h = s.lastRow;
    s.diagonal = ftol(std::sqrt(w * w + h * h));
    // Nodes alternate between the top of the index range and the bottom.
    for (int32_t k = 0; k < s.nodeCount; ++k) {
        StainNode& node = s.nodes[static_cast<std::size_t>(k)];
        node.x = 4 + imod(rand(), s.lastColumn - 8);
        node.y = 4 + imod(rand(), s.lastRow - 8);
        node.value = k % 2 == 0 ? kPaletteSize - 1 - rand() % 59 : rand() % 59;
    }
    buildStainDistances(s);
}

int32_t drawRings(ModuleContext& ctx, StainState& s) {
    if (!s.ready()) return 0;
    const uint32_t now = ctx.ticks();
    // Between two stains the finished one stands: nothing is drawn.
    if (!tickAtOrAfter(now, s.nextStart)) return kDrawWindowClosed;
    readLiveControl(ctx, kFolding, s.folding); // a live value is the period itself, not doubled
    readLiveControl(ctx, kXTiling, s.xTiling);
    readLiveControl(ctx, kYTiling, s.yTiling);
    readLiveControl(ctx, kDiffuse, s.diffuse);

    // The tiles of the last column and row: W / X Tiling, H / Y Tiling.
    const RingTiling tiling = ringTiling(s.lastColumn, s.lastRow, s.xTiling, s.yTiling, s.tileType);
    RingRect inFirstTile = middleSegment(tiling);
    inFirstTile.shrink(-s.ringRadius);
    RingRect ring = inFirstTile;
    const bool admitted = moveToFirstAdmittedTile(ring, tiling);
    StainValues values(s);
    for (int32_t k = 0; k < kStainRingsPerDraw; ++k) {
        if (!admitted || inFirstTile.left < 0 || inFirstTile.top < 0) {
            s.nextStart = now + static_cast<uint32_t>(s.durationMs);
            restartModule(ctx);
            return 0;
        }
        // A ring left out for a stop or a spent budget is drawn by the next call.
        if (!ctx.keepDrawing()) break;
        drawStainRing(ctx, s, ring, values);
        replicateRingToTiles(ctx.dc, tiling, ring, inFirstTile);
        ring.shrink(-1);
        inFirstTile.shrink(-1);
        ++s.ringRadius;
    }
    return 0;
}

} // namespace

const ModuleOperations kStainOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = drawWith<StainState, drawRings>,
    .allocate = AllocateOperation{allocateStain},
    .start = startWith<StainState, startStain>,
    .free = kFreeState,
};

} // namespace lumio
