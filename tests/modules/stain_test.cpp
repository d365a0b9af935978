/*
 * Checks the stain module by computing its pictures a second way and comparing. A slow reference
 * works out one pixel at a time from the node positions in a StainState, while the module's runs
 * go through tables of squared distances. That makes setup order matter: nodes are placed first,
 * buildStainDistances follows, and only then are pixels or runs compared. The start and ring tests
 * also save the shared random generator's state and reseed it, so their replays must make the same
 * draws in the same order as the module. The remaining tests drive whole draw calls through a rig
 * with its own clock and frame, checking growth, tiling, folding, interruption and stored golden
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/random.h"
#include "base/sine_table.h"
#include "module_rig.h"
#include "modules/raster/stain.h"
#include "ring_kind_rig.h"

namespace lumio {
namespace {

using namespace stain_slot;

// Binds the ring rig to the stain kind and its state type. The default 48 x 36 frame has last
// column 47 and last row 35, the W and H on which the expected pixel counts below rest.
struct Stain : RingKindRig<StainState> {
    explicit Stain(int w = 48, int h = 36) : RingKindRig(kKindStain, w, h) {}
};

using StainTest = ModuleTest;

// ---------------------------------------------------------------------------
// The reference: every pixel function pixel by pixel, as described, with the
// squared distances taken from the nodes themselves.
// ---------------------------------------------------------------------------
int32_t wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// W and H are the last column and row, not sizes, so W - x maps 0..W onto itself. Integer steps go
// through wrap() one by one because 32-bit overflow is part of the expected result; a sum kept in
// 64 bits would differ once far nodes or large fields are involved.
int32_t referencePixel(const StainState& s, int32_t type, int32_t rawX, int32_t rawY) {
    const int32_t W = s.lastColumn, H = s.lastRow, N = s.nodeCount;
    const double D = std::max(s.diagonal, 1); // a one-pixel frame has no diagonal
    auto warp = [&](int32_t& x, int32_t& y) {
        if (s.warps.parametric) ParametricWarp(s.warp, x, y);
        if (s.warps.turbulent) TurbulenceWarp(s.warp, s.warps.turbulenceType, x, y);
    };
    // Each square is wrapped before the sum is wrapped again. With a node 40,000 away on both axes
    // each square is 1,600,000,000 and fits, but their sum of 3,200,000,000 becomes
    // -1,094,967,296, so callers must expect negative distances.
    auto e = [&](int32_t x, int32_t y, int k) {
        const int64_t dx = x - s.nodes[size_t(k)].x, dy = y - s.nodes[size_t(k)].y;
        return wrap(int64_t(wrap(dx * dx)) + wrap(dy * dy));
    };
    // Scales a distance so that a full diagonal gives 236. For a negative wrapped sum the square
    // root is NaN and goes through ftol like other values.
    auto n = [&](int32_t squared) { return ftol(std::sqrt(double(squared)) / D * 236.0); };
    // C++ remainders keep the sign of the dividend, hence the second step: -1 % 236 is -1, plus
    // 236 is 235. Results lie in 0..235 for negative sums too.
    auto mod236 = [](int32_t v) { return ((v % 236) + 236) % 236; };
    // A std::function, because types 6 to 9 call back into f and a plain lambda cannot name
    // itself. x and y are taken by value, so a nested call warps its own copies and the caller
    // still holds the unwarped coordinates for its next call.
    std::function<int32_t(int32_t, int32_t, int32_t)> f = [&](int32_t t, int32_t x, int32_t y) -> int32_t {
        switch (t) {
        case 0:
        case 2:
        case 4: {
            warp(x, y);
            int32_t v = 0;
            for (int k = 0; k < N; ++k) {
                // The three types share the loop and differ only in how a node's scaled distance
                // joins the running value: XOR for 0, wrapped addition for 2, OR for 4. XOR and OR
                // can reach past 235, which the final mod236 brings back.
                const int32_t nk = n(e(x, y, k));
                v = t == 0 ? v ^ nk : t == 2 ? wrap(int64_t(v) + nk) : v | nk;
            }
            return mod236(v);
        }
        case 1: {
            warp(x, y);
            int32_t sW = 0, sum = 0;
            for (int k = 0; k < N; ++k) {
                // A mean of the node values weighted by squared distance. The wrap sits inside the
                // loop, on the product as well as on the running sum.
                sW = wrap(int64_t(sW) + wrap(int64_t(s.nodes[size_t(k)].value) * e(x, y, k)));
                sum = wrap(int64_t(sum) + e(x, y, k));
            }
            // Dividing by a quarter of the sum makes the mean about four times as large before it
            // is reduced. Sums of 0 to 3 shift to zero, so the test for zero is what keeps idiv
            // from dividing by it.
            const int32_t sE = sum >> 2;
            return mod236(sE == 0 ? 0 : idiv(sW, sE));
        }
        case 3: {
            // Taken before the warp on purpose: the row term uses the raw y while the column term
            // below uses the warped x. Moving this line under warp() would change each picture of
            // type 3 whose warp shifts y.
            const int32_t t3 = ftol(std::floor(float(y) * s.rowFactor)) % 236;
            warp(x, y);
            return mod236((ftol(std::floor(float(x) * s.columnFactor)) % 236) ^ t3);
        }
        case 5: {
            warp(x, y);
            int32_t a = 0, b = 0;
            for (int k = 0; k < N; ++k) {
                const int32_t ek = e(x, y, k);
                // On a node the result is 0 whatever the earlier nodes added, so both sums are
                // cleared before leaving the loop. This also keeps the zero away from the
                // divisions below.
                if (ek == 0) {
                    a = b = 0;
                    break;
                }
                const int32_t dx = s.nodes[size_t(k)].x - x, dy = s.nodes[size_t(k)].y - y;
                // For the node (0, 0) of value 200 seen from (6, 8): dx = -6, dy = -8, fk = 200 x
                // -8 x -6 = 9600, and a gains 9600 x -6 x 16 / 100 = -9216. The factor 16 keeps
                // four fraction bits through the integer division.
                const int32_t fk = wrap(int64_t(wrap(int64_t(s.nodes[size_t(k)].value) * dy)) * dx);
                a = wrap(int64_t(a) + idiv(wrap(int64_t(wrap(int64_t(fk) * dx)) * 16), ek));
                b = wrap(int64_t(b) + idiv(wrap(int64_t(wrap(int64_t(fk) * dy)) * 16), ek));
            }
            // Drops the four fraction bits only after summing. The shift rounds down, not towards
            // zero: -7373 becomes -461 where a division by 16 would give -460.
            a >>= 4;
            b >>= 4;
            // Reading the wrapped sum as unsigned keeps the root real: a sum that has passed 2^31
            // counts as a large positive number instead of giving NaN.
            const uint32_t squares = uint32_t(wrap(int64_t(wrap(int64_t(b) * b)) + wrap(int64_t(a) * a)));
            return mod236(ftol(std::sqrt(double(squares))) >> 7);
        }
        // A checkerboard: pixels whose raw coordinates add up to an odd number take function 2,
        // the others function 1. The parity is tested before either function warps.
        case 6: return (x + y) % 2 == 1 ? f(2, x, y) : f(1, x, y);
        case 7: {
            const int32_t q = f(1, x, y);
            // Bits 4 and 5 of q form a band from 0 to 3. Band 0 selects function 0, band 1
            // function 1, and bands 2 and 3 share function 4. For q = 84, 84 >> 4 is 5 and 5 & 3
            // is 1.
            if ((q & 48) == 0) return f(0, x, y);
            if (((q >> 4) & 3) == 1) return f(1, x, y);
            return f(4, x, y);
        }
        case 8: {
            const int32_t q = f(1, x, y);
            // Band 0 leaves the pixel in place, band 1 mirrors the column, and bands 2 and 3
            // mirror the row. The mirrored raw position is then warped afresh by function 0.
            if ((q & 48) != 0) {
                if (((q >> 4) & 3) == 1)
                    x = W - x;
                else
                    y = H - y;
            }
            return f(0, x, y);
        }
        default: {
            const int32_t q = f(1, x, y);
            // Function 1 picks the band and then draws the result too. Band 0 reads (W - x, y),
            // band 1 reads (x, H - y), and bands 2 and 3 mirror both axes because y is already
            // changed when the last return is reached.
            if ((q & 48) != 0) {
                y = H - y;
                if (((q >> 4) & 3) == 1) return f(1, x, y);
            }
            return f(1, W - x, y);
        }
        }
    };
    return f(type, rawX, rawY);
}

// A field of any kind: nodes anywhere (far ones make the sums wrap), any
// factors, both warps with any parameters.
void fillRandomField(StainState& s, std::mt19937& g, int w, int h, int32_t type) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
    auto unit = [&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(g); };
    // A failed ASSERT leaves only this helper, not the calling test. Nothing below may run without
    // the buffers, since the distance tables are filled at the end.
    ASSERT_TRUE(allocateStainBuffers(s, w, h));
    const int32_t W = s.lastColumn, H = s.lastRow;
    s.stainType = type;
    s.nodeCount = pick(2, 4);
    // One field in four has far nodes, whose squared sums can pass 2^31. The others keep their
    // nodes within 3 pixels of the field, which covers nodes on it and just outside.
    const bool far = pick(0, 3) == 0;
    for (int k = 0; k < s.nodeCount; ++k) {
        StainNode& node = s.nodes[size_t(k)];
        node.x = far ? pick(-40000, 40000) : pick(-3, W + 3);
        node.y = far ? pick(-40000, 40000) : pick(-3, H + 3);
        node.value = pick(0, 235);
    }
    // Must agree with the field size because both sides divide by it. It is 0 for a single pixel,
    // the case the reference covers by raising it to 1.
    s.diagonal = ftol(std::sqrt(double(W) * W + double(H) * H));
    s.columnFactor = unit() * 0.32f;
    s.rowFactor = unit() * 0.32f;
    s.warps.parametric = pick(0, 1) != 0;
    s.warps.turbulent = pick(0, 1) != 0;
    s.warps.turbulenceType = pick(0, 4);
    s.warp.angleWeightX = unit() * 1.9999f - 0.99f;
    s.warp.angleWeightY = unit() * 1.9999f - 0.99f;
    s.warp.spanColumns = std::min(W, 2048);
    s.warp.spanRows = std::min(H, 2048);
    // The centre stays inside the span. The max is needed for fields one pixel wide, where the
    // span is 0 and pick(0, -1) would be an invalid range.
    s.warp.centreColumn = pick(0, std::max(s.warp.spanColumns - 1, 0));
    s.warp.centreRow = pick(0, std::max(s.warp.spanRows - 1, 0));
    s.warp.columnTable = SineTable;
    s.warp.rowTable = SineTable;
    const std::array<float, 5> scales = {0.0f, 3.0f, 30000.0f, 550000.0f, 1100000.125f};
    // Half the fields use a listed scale in full, the other half a random fraction of it. A scale
    // of 0 leaves turbulence switched on with no strength.
    s.warp.turbulenceScale = scales[size_t(pick(0, 4))] * (pick(0, 1) ? 1.0f : unit());
    // Comes last because the tables are derived from the node positions set above; runs made from
    // older tables would disagree with the reference.
    buildStainDistances(s);
}

// Every row and every column of the field, as runs and as the reference computes them.
void expectRunsMatchReference(const StainState& s, int32_t type) {
    // Both callbacks read the same state, so a mismatch points to the arithmetic and not to
    // differing input. The down flag and the stride let one function serve rows and columns.
    expectFieldRunsMatch(
        s.lastColumn, s.lastRow,
        [&](int32_t x, int32_t y, bool down, int32_t count, uint8_t* out, int32_t stride) {
            stainRun(s, type, x, y, down, count, out, stride);
        },
        [&](int32_t x, int32_t y) { return referencePixel(s, type, x, y); });
}

// A stain's first ring in a tile of tw x th: the middle segment along the longer side.
RingRect middleSegment(int32_t tw, int32_t th) {
    // The inset is half the shorter side at both ends, so growing a pixel per ring reaches the
    // tile's edges on all sides at about the same time. For 47 x 35 it is 17, giving (17, 17) to
    // (47 - 17, 17). A square tile takes the vertical branch: 20 x 20 starts as the single pixel
    // (10, 10).
    return tw > th ? RingRect{th / 2, th / 2, tw - th / 2, th / 2} : RingRect{tw / 2, tw / 2, tw / 2, th - tw / 2};
}

// ---------------------------------------------------------------------------
// Pixel functions
// ---------------------------------------------------------------------------
TEST_F(StainTest, PixelFunctionsGiveTheHandWorkedValues) {
    // A 31 x 41 field (W 30, H 40, D 50) with nodes (0, 0) of value 200 and
    // (30, 40) of value 10. At (6, 8): e0 = 100, e1 = 1600, so n0 = 10 / 50 x
    // 236 = 47 and n1 = 40 / 50 x 236 = 188.
    StainState s;
    ASSERT_TRUE(allocateStainBuffers(s, 31, 41));
    s.nodeCount = 2;
    s.nodes[0] = {0, 0, 200};
    s.nodes[1] = {30, 40, 10};
    s.diagonal = 50;
    s.columnFactor = 0.5f;
    s.rowFactor = 0.25f;
    // Fills the distance tables from the two nodes. It has to be repeated whenever a node moves,
    // as happens further down.
    buildStainDistances(s);
    struct Case {
        const char* what;
        int32_t type, x, y, value;
    };
    const Case cases[] = {
        {"0: 47 XOR 188", 0, 6, 8, 147},
        {"1: (200 x 100 + 10 x 1600) / (1700 >> 2) = 36000 / 425", 1, 6, 8, 84},
        {"2: 47 + 188", 2, 6, 8, 235},
        {"3: floor(6 x 0.5) XOR floor(8 x 0.25)", 3, 6, 8, 1},
        {"4: 47 OR 188", 4, 6, 8, 191},
        // a = (-9216 + 1843) >> 4 = -461, b = (-12288 + 2457) >> 4 = -615: sqrt(590746) >> 7.
        {"5: the nodes' pulls", 5, 6, 8, 6},
        {"5 on a node: 0", 5, 0, 0, 0},
        {"5 on the other node: 0", 5, 30, 40, 0},
        {"6 on an even pixel: function 1", 6, 6, 8, 84},
        // f2(7, 8): e0 = 113, e1 = 1553: n 50 and 186, whose sum is 236.
        {"6 on an odd pixel: function 2", 6, 7, 8, 0},
        {"7: q = 84 has band 1: function 1", 7, 6, 8, 84},
        // f0(24, 8): e0 = 640, e1 = 1060: n 119 and 153, 119 XOR 153 = 238.
        {"8: band 1 mirrors the column", 8, 6, 8, 2},
        // f1(6, 32): (200 x 1060 + 10 x 640) / 425 = 513.
        {"9: band 1 mirrors the row", 9, 6, 8, 513 % 236},
    };
    // The reference is held to the same hand-worked numbers as the module. Without that, an error
    // shared by both would pass the random comparisons.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stainPixel(s, c.type, c.x, c.y), c.value);
        EXPECT_EQ(referencePixel(s, c.type, c.x, c.y), c.value);
    }

    // Function 1 is 0 wherever the squared distances sum to less than 4.
    s.nodes[0] = {5, 5, 200};
    s.nodes[1] = {5, 6, 30};
    // The nodes were overwritten, so the tables still describe the old ones until this call.
    buildStainDistances(s);
    // The squared distances sum to 1, 1, 3, 3 and 3 at these pixels, so the divisor is 0 at all
    // five.
    for (auto [x, y] : {std::pair{5, 5}, {5, 6}, {6, 6}, {6, 5}, {4, 5}})
        EXPECT_EQ(stainPixel(s, 1, x, y), 0) << x << "," << y;
    EXPECT_EQ(stainPixel(s, 1, 5, 7), (200 * 4 + 30 * 1) % 236) << "4 + 1 >> 2 is 1";
}

TEST_F(StainTest, WrappedSumsStillGivePaletteIndices) {
    // A full-HD field with three nodes of 235 down the right: at (0, 1079)
    // the weighted sum 2,925,241,695 wraps to -1,369,725,601; over
    // 12,447,837 >> 2 = 3,111,959 that is -440, which counts down from 236 to 32.
    StainState s;
    ASSERT_TRUE(allocateStainBuffers(s, 1920, 1080));
    s.nodeCount = 3;
    s.nodes[0] = {1915, 4, 235};
    s.nodes[1] = {1915, 1075, 235};
    s.nodes[2] = {1915, 540, 235};
    s.diagonal = ftol(std::sqrt(1919.0 * 1919.0 + 1079.0 * 1079.0));
    buildStainDistances(s);
    EXPECT_EQ(stainPixel(s, 1, 0, 1079), 32);
    // Every function stays in the palette over the whole field's edges.
    std::vector<uint8_t> run(1920);
    for (int32_t type = 0; type < kStainFunctions; ++type)
        for (int32_t y : {0, 539, 1079}) {
            // One run covers a full row; the top, middle and bottom rows are used. Checking each
            // seventh column keeps the slow reference affordable on a field this large.
            stainRun(s, type, 0, y, false, 1920, run.data(), 1);
            for (int32_t x = 0; x < 1920; x += 7) {
                ASSERT_LT(run[size_t(x)], 236) << type << " at " << x << "," << y;
                ASSERT_EQ(run[size_t(x)], referencePixel(s, type, x, y)) << type << " at " << x << "," << y;
            }
        }
}

TEST_F(StainTest, RunsEqualTheReferenceOnRandomFields) {
    // One generator feeds all the trials in turn. A failing trial therefore depends on those
    // before it and cannot be repeated by running its size and type alone.
    std::mt19937 g(2025);
    for (const FieldSize size : kOddFieldSizes)
        for (int32_t type = 0; type < kStainFunctions; ++type)
            for (int trial = 0; trial < 8; ++trial) {
                SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", function " +
                             std::to_string(type) + ", trial " + std::to_string(trial));
                StainState s;
                fillRandomField(s, g, size.w, size.h, type);
                expectRunsMatchReference(s, type);
            }
}

TEST_F(StainTest, RunsEqualTheReferenceOnStartedStains) {
    // The module's own start: its nodes, factors and warps.
    for (const FieldSize size : kOddFieldSizes)
        for (uint32_t seed = 1; seed <= 30; ++seed) {
            Stain p(size.w, size.h);
            // Derives the settings from the seed so that the 30 starts mix them. Seed 1 gives
            // turbulence 37 of type 1, no parametric warp and at most 3 nodes. Type 10 lets the
            // start choose the function.
            p.set(kTurbulence, int32_t(seed * 37 % 101)).set(kTurbulenceType, int32_t(seed % 6));
            p.set(kParametric, int32_t(seed / 2 % 2)).set(kNodes, int32_t(2 + seed % 3)).set(kType, 10);
            p.begin(seed);
            const StainState& s = p.s();
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", seed " + std::to_string(seed) +
                         ", function " + std::to_string(s.stainType));
            // Passes the function the start settled on, not the control's value of 10, which is a
            // request to draw one.
            expectRunsMatchReference(s, s.stainType);
        }
}

// The module's rings against rings drawn from the reference through the same
// ring drawing, grown outward as described: the frame after a few calls,
// folded or not, noised and tiled.
TEST_F(StainTest, DrawnRingsEqualTheReferenceRings) {
    struct Case {
        int w, h;
        int32_t folding, diffuse, xTiling, yTiling, tileType, type;
    };
    const Case cases[] = {
        {37, 23, 0, 0, 1, 1, 0, 10}, {37, 23, 0, 9, 1, 1, 0, 7},  {23, 41, 2, 0, 1, 1, 0, 5},
        {41, 29, 3, 20, 2, 2, 0, 9}, {64, 35, 1, 0, 3, 2, 1, 10}, {23, 41, 0, 4, 1, 2, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " folding " + std::to_string(c.folding));
        Stain p(c.w, c.h);
        p.set(kFolding, c.folding).set(kDiffuse, c.diffuse).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling);
        p.set(kTileType, c.tileType).set(kType, c.type).set(kTurbulence, 30).set(kParametric, 1);
        p.begin(13);
        const StainState& s = p.s();
        // Taken after the start and before the first draw, so the reference rings can consume the
        // same random numbers for their noise as the module did.
        const uint32_t before = randomState(), nextStart = s.nextStart;
        const int calls = 2;
        p.run(calls);
        // The reference reads s after the run. Had the stain finished, s would already describe
        // the next one and the comparison would mean nothing.
        ASSERT_EQ(s.nextStart, nextStart) << "still the first stain";

        gfx::Surface want(c.w, c.h);
        gfx::Painter painter(want);
        RingBuffers buffers;
        ASSERT_TRUE(buffers.allocate(c.w, c.h));
        PixelRingValues reference{[&](int32_t x, int32_t y) { return referencePixel(s, s.stainType, x, y); }};
        // Tiles of W / X Tiling by H / Y Tiling; the middle segment along the longer side.
        const int32_t tw = (c.w - 1) / c.xTiling, th = (c.h - 1) / c.yTiling;
        RingRect first = middleSegment(tw, th);
        const RingTiling tiling = ringTiling(c.w - 1, c.h - 1, c.xTiling, c.yTiling, c.tileType);
        // Rewinds the generator to where the module began drawing. With diffuse above 0, rings
        // drawn in another order would receive other noise.
        seedRandom(before);
        // The same number of rings as the module drew in its calls. Even the shallowest tiles
        // here, 20 x 14 in the 41 x 29 case, hold all eight: the start row is 7 and ring 7 ends at
        // row 0.
        for (int ring = 0; ring < calls * kStainRingsPerDraw; ++ring) {
            // A copy is moved while first stays in the first tile, since both the growth and the
            // replication below are measured from there.
            RingRect drawn = first;
            // Tile type 1 draws one tile further on: to the right if there are several columns,
            // otherwise below.
            if (c.tileType == 1) {
                if (c.xTiling >= 2) {
                    drawn.left += tw;
                    drawn.right += tw;
                } else {
                    drawn.top += th;
                    drawn.bottom += th;
                }
            }
            if (s.folding > 0) {
                const FoldLayout layout = foldLayout(drawn, s.folding);
                // Only the longer direction gets an offset: -1 when more folds run down, 1 when
                // more run across, none when they are equal. FoldedRingsCopyAlongTheLongerSide
                // checks how this looks on the frame.
                const FoldCopies copies{layout.down > layout.across ? -1 : 0, 0, layout.across > layout.down, 0};
                drawFoldedRing(&painter, drawn, s.folding, reference, buffers, s.diffuse, copies);
            } else {
                drawRing(&painter, drawn, reference, buffers, s.diffuse);
            }
            // Follows the drawing of each ring and precedes the growth, so drawn and first still
            // describe the same ring.
            replicateRingToTiles(&painter, tiling, drawn, first);
            first.shrink(-1);
        }
        EXPECT_EQ(p.pixels(), ModuleRig::pixelsOf(want));
        // Two blank frames would also be equal, so something must have been drawn.
        EXPECT_GT(p.lit(), 0);
    }
}

// ---------------------------------------------------------------------------
// Start
// ---------------------------------------------------------------------------
TEST_F(StainTest, StartDrawsItsParametersInOrderAndPlacesTheNodes) {
    struct Case {
        const char* what;
        int32_t type, nodes, turbulence, turbulenceType;
    };
    const Case cases[] = {
        {"fixed function, no warp", 4, 3, 0, 1},
        {"random function and node count", 10, 4, 0, 1},
        {"turbulence of a random type", 2, 2, 40, 5},
        {"turbulence 100", 0, 4, 100, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stain p(61, 47);
        p.set(kType, c.type).set(kNodes, c.nodes).set(kTurbulence, c.turbulence);
        p.set(kTurbulenceType, c.turbulenceType).set(kParametric, 1).begin(77);
        const StainState& s = p.s();
        // Read before the replay reseeds the generator; the final check compares against it.
        const uint32_t afterStart = randomState();
        // Replay: the controls draw nothing (all "Set").
        seedRandom(77);
        int32_t nodes = c.nodes, type = c.type;
        // The order is fixed: the node count is drawn first, then the function. With 4 nodes set,
        // the count is 2 + rand() % 3, so 2 to 4.
        if (type > 9) {
            nodes = 2 + rand() % (nodes - 1);
            type = rand() % 10;
        }
        EXPECT_EQ(s.nodeCount, nodes);
        EXPECT_EQ(s.stainType, type);
        const float spread = float(4 * nodes) * 0.02f;
        // From here on the expectations themselves consume random numbers. Reordering, removing or
        // inserting one that draws shifts all later values. With 3 nodes the factors stay below 4
        // x 3 x 0.02 = 0.24.
        EXPECT_EQ(s.columnFactor, randomUnit() * spread);
        EXPECT_EQ(s.rowFactor, randomUnit() * spread);
        EXPECT_EQ(s.warp.angleWeightX, randomUnit() * 1.9999f - 0.99f);
        EXPECT_EQ(s.warp.angleWeightY, randomUnit() * 1.9999f - 0.99f);
        EXPECT_EQ(s.warp.spanColumns, 60);
        EXPECT_EQ(s.warp.spanRows, 46);
        EXPECT_EQ(s.warp.centreColumn, rand() % 60);
        EXPECT_EQ(s.warp.centreRow, rand() % 46);
        EXPECT_EQ(s.warp.columnTable.data(), SineTable.data());
        // Called at this point because a random turbulence type takes its draw between the warp
        // centre and the nodes.
        const TurbulenceChoice t = chooseTurbulence(c.turbulence, c.turbulenceType);
        EXPECT_EQ(s.warps.turbulent, t.turbulent);
        EXPECT_EQ(s.warps.turbulenceType, t.type);
        EXPECT_EQ(s.warp.turbulenceScale, t.scale);
        EXPECT_EQ(s.diagonal, 75) << "sqrt(60^2 + 46^2) = 75.6";
        for (int k = 0; k < nodes; ++k) {
            SCOPED_TRACE(k);
            const StainNode& node = s.nodes[size_t(k)];
            // Nodes keep clear of the border: x lies in 4..55 of 0..60, and y in 4..41 of 0..46.
            EXPECT_EQ(node.x, 4 + rand() % 52);
            EXPECT_EQ(node.y, 4 + rand() % 38);
            // Values alternate between a high band, 177 to 235, and a low one, 0 to 58, so
            // neighbouring nodes contrast. Only one branch runs, so each node takes a single draw
            // here.
            EXPECT_EQ(node.value, k % 2 == 0 ? 235 - rand() % 59 : rand() % 59);
            // The tables keep kStainNodeSlots entries per column or row, one slot per node, so the
            // index is position times slots plus node. Row 46 is the last one, which shows the
            // table reaches the edge.
            EXPECT_EQ(s.columnDistances[size_t(10 * kStainNodeSlots + k)], (10 - node.x) * (10 - node.x));
            EXPECT_EQ(s.rowDistances[size_t(46 * kStainNodeSlots + k)], (46 - node.y) * (46 - node.y));
        }
        EXPECT_EQ(randomState(), afterStart) << "no other draws";
        EXPECT_EQ(s.ringRadius, 0);
    }
}

TEST_F(StainTest, TypeTenDrawsTheFunctionAndTheNodeCountForEveryStain) {
    std::set<int32_t> functions, counts;
    std::set<int32_t> high, low;
    // Enough seeds for each function, each count and both ends of the value bands to turn up. The
    // checks below ask for exact sets and limits, so a changed draw range shows in either
    // direction.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Stain p(40, 30);
        p.set(kType, 10).set(kNodes, 4).begin(seed);
        functions.insert(p.s().stainType);
        counts.insert(p.s().nodeCount);
        for (int k = 0; k < p.s().nodeCount; ++k) (k % 2 == 0 ? high : low).insert(p.s().nodes[size_t(k)].value);
    }
    EXPECT_EQ(functions, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(counts, (std::set<int32_t>{2, 3, 4}));
    EXPECT_EQ(*high.begin(), 177);
    EXPECT_EQ(*high.rbegin(), 235);
    EXPECT_EQ(*low.begin(), 0);
    EXPECT_EQ(*low.rbegin(), 58);
    // Two nodes stay two; a fixed function keeps its nodes.
    Stain two(40, 30);
    // With 2 nodes the draw is 2 + rand() % 1, which can only be 2.
    two.set(kType, 10).set(kNodes, 2).begin(5);
    EXPECT_EQ(two.s().nodeCount, 2);
    Stain fixed(40, 30);
    fixed.set(kType, 6).set(kNodes, 3).begin(5);
    EXPECT_EQ(fixed.s().nodeCount, 3);
    EXPECT_EQ(fixed.s().stainType, 6);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------
TEST_F(StainTest, RingsGrowFromTheMiddleThenTheStainStandsForItsDuration) {
    Stain p(48, 36);
    p.set(kDuration, 2).begin(3);
    // W 47, H 35: the middle segment (17, 17)..(30, 17), then rings a pixel
    // further out each, four a call: 14 + 34 + 42 + 50 pixels.
    ASSERT_EQ(p.draw(), 0);
    // Ring 1 is 16 x 3, so 2 x (16 + 3) - 4 = 34 pixels; rings 2 and 3 are 18 x 5 and 20 x 7. The
    // exact total shows that the rings neither overlap nor leave gaps.
    EXPECT_EQ(p.lit(), 14 + 34 + 42 + 50);
    EXPECT_EQ(p.s().ringRadius, 4);
    // Row 14 is the top edge of ring 3: 17 - 3 = 14, with columns 17 - 3 = 14 to 30 + 3 = 33.
    for (int x = 0; x < 48; ++x) EXPECT_EQ(p.frame.at(x, 14) != 0, x >= 14 && x <= 33) << x;
    EXPECT_EQ(p.frame.at(20, 13), 0);
    // Ring 17 is (0, 0)..(47, 34): the fifth call draws rings 16 and 17 and
    // finds the next one outside the tile.
    const uint32_t t0 = p.clock.ticks();
    // Three more calls make 16 rings, 0 to 15, so the next one due is ring 16.
    for (int k = 2; k <= 4; ++k) ASSERT_EQ(p.draw(), 0);
    EXPECT_EQ(p.s().ringRadius, 16);
    ASSERT_EQ(p.draw(), 0);
    // The duration counts from the call that completes the stain. A duration of 2 is 2000 ticks.
    EXPECT_EQ(p.s().nextStart, t0 + 2000);
    EXPECT_EQ(p.s().ringRadius, 0) << "the next stain is ready";
    EXPECT_EQ(p.lit(), 48 * 35) << "every pixel of rows 0..34: tiles are H = 35 high";
    const std::vector<uint8_t> finished = p.pixels();
    // It stands: 42 until the duration has passed, nothing changes.
    p.clock.set(t0 + 1999);
    // One tick before the end, to pin the boundary: 1999 still waits and 2000 draws.
    EXPECT_EQ(p.draw(), kDrawWindowClosed);
    EXPECT_EQ(p.pixels(), finished);
    // Then the next stain paints over it from the middle, the edge still the old one.
    p.clock.set(t0 + 2000);
    ASSERT_EQ(p.draw(), 0);
    EXPECT_NE(p.pixels(), finished);
    EXPECT_EQ(p.frame.at(0, 0), finished[0]);
}

TEST_F(StainTest, TallTilesGrowAVerticalSegment) {
    // W 29, H 49: the segment (14, 14)..(14, 35), then rings out to (11, 11)..(17, 38).
    Stain p(30, 50);
    p.begin(3);
    ASSERT_EQ(p.draw(), 0);
    // Column 14 holds the segment itself and is crossed by the top and bottom edges of the three
    // rings around it, so it is lit without a gap.
    for (int y = 0; y < 50; ++y) EXPECT_EQ(p.frame.at(14, y) != 0, y >= 11 && y <= 38) << y;
    for (int x = 0; x < 30; ++x) EXPECT_EQ(p.frame.at(x, 24) != 0, x >= 11 && x <= 17) << x;
}

TEST_F(StainTest, TileTypeOneWithASingleTileDrawsNothing) {
    expectTileTypeOneAloneDrawsNothing<StainState>(kKindStain);
}

TEST_F(StainTest, TileTypeOneMovesTheStainToTheNextTile) {
    struct Case {
        int xTiling, yTiling;
        bool rightHalf; // the first tile is empty: the right or the bottom one holds the picture
    };
    for (const Case c : {Case{2, 1, true}, Case{1, 2, false}}) {
        SCOPED_TRACE(c.xTiling);
        Stain p(48, 36);
        p.set(kTileType, 1).set(kXTiling, c.xTiling).set(kYTiling, c.yTiling).begin(4);
        ASSERT_GT(p.drawUntilComplete(), 0);
        int first = 0, second = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x) {
                // The tiles are 47 / 2 = 23 wide or 35 / 2 = 17 high. The second one starts on
                // column 23 or row 17, and that shared line counts towards the first half here,
                // which is why up to 48 pixels are allowed there.
                const bool inSecond = c.rightHalf ? x > 23 : y > 17;
                (inSecond ? second : first) += p.frame.at(x, y) != 0;
            }
        EXPECT_GT(second, 500);
        EXPECT_LE(first, 48) << "at most the line where the tiles meet";
    }
}

TEST_F(StainTest, FoldedRingsCopyAlongTheLongerSide) {
    struct Case {
        const char* what;
        int w, h;
        bool live;
    };
    const Case cases[] = {
        {"wide: the top row is the bottom one, the right column the one right of the left", 48, 36, false},
        {"tall: the top row is the bottom one a pixel to the right, the right column the left one", 36, 48, false},
        {"a live 3 is F = 3, not doubled", 48, 36, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stain p(c.w, c.h);
        p.set(kFolding, c.live ? 0 : 3);
        // Both ends of the range are 3, so the toggling source can only yield 3. A fixed setting
        // of 3 is stored as 6 instead.
        if (c.live) {
            p.source(kFolding, kSourceToggle);
            p.module->control(kFolding).rangeLo = p.module->control(kFolding).rangeHi = 3;
        }
        p.begin(6);
        ASSERT_EQ(p.draw(), 0);
        EXPECT_EQ(p.s().folding, c.live ? 3 : 6);
        // The fourth ring of the call, ring 3.
        const bool wide = c.w > c.h;
        RingRect r = middleSegment(c.w - 1, c.h - 1);
        // Ring 3 is the last one drawn by the call, so no later ring has painted over its edges.
        r.shrink(-3);
        // Starts one past the left corner so that x - 1 stays on the ring in the tall case.
        for (int x = r.left + 1; x < r.right; ++x)
            ASSERT_EQ(p.frame.at(x, r.top), p.frame.at(wide ? x : x - 1, r.bottom)) << x;
        for (int y = r.top; y < r.bottom; ++y)
            ASSERT_EQ(p.frame.at(r.right, y), p.frame.at(wide ? r.left + 1 : r.left, y)) << y;
    }
}

TEST_F(StainTest, AStopOrASpentBudgetLeavesTheRingForTheNextCall) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "budget spent");
        Stain p(48, 36);
        p.begin(2);
        if (stop)
            p.running = 0;
        else
            p.painter.setWorkBudget(0);
        ASSERT_EQ(p.draw(), 0);
        // The call reports 0 as usual, but the radius must not advance; otherwise the skipped
        // rings would never be drawn.
        EXPECT_EQ(p.s().ringRadius, 0);
        EXPECT_EQ(p.lit(), 0);
        // Both brakes are released whichever one was used, and the next call has to produce the
        // full first four rings.
        p.running = 1;
        p.painter.setWorkBudget(-1);
        ASSERT_EQ(p.draw(), 0);
        EXPECT_EQ(p.s().ringRadius, 4);
        EXPECT_EQ(p.lit(), 14 + 34 + 42 + 50) << "the same first rings as ever";
    }
}

TEST_F(StainTest, WithoutAFrameNothingIsDrawnOrAllocated) { expectNothingWithoutAFrame<StainState>(kKindStain); }

TEST_F(StainTest, GoldenFrames) {
    // Each entry gives a name, a frame size, a seed and control settings. The first keeps the
    // defaults, the second combines random type, folding, tiling, warps and noise. Since the
    // pictures hang on the seed, a changed number or order of random draws alters them even where
    // the pixel functions stay the same.
    expectGoldenFrames<StainState>(
        kKindStain, {{"stain_nodes", 96, 72, 1234, {}},
                     {"stain_folded_tiles", 96, 72, 4321,
                      {{kType, 10}, {kNodes, 4}, {kFolding, 2}, {kXTiling, 2}, {kYTiling, 2}, {kParametric, 1},
                       {kTurbulence, 40}, {kDiffuse, 6}}}});
}

} // namespace
} // namespace lumio
