#pragma once
// What the tests of the kinds painted ring by ring from the tile edge inward
// share: a rig that draws until the rings meet, the check that fast runs give
// the reference's pixels, and the checks every such kind passes (tiles, the
// empty tile arrangement, no frame, golden frames).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "module_rig.h"
#include "modules/raster/raster_kit.h"

namespace lumio {

// A ring kind's module; State has `nextStart`, which moves when the rings
// meet and the next picture has been started.
template <typename State>
struct RingKindRig : ModuleRig {
    RingKindRig(int32_t kind, int w, int h) : ModuleRig(kind, w, h) {}
    State& s() { return state<State>(); }
    // Draws until the next picture has been started; the calls it took.
    int drawUntilComplete() {
        const uint32_t held = s().nextStart;
        for (int k = 1; k < 10000; ++k) {
            EXPECT_EQ(draw(), 0);
            if (s().nextStart != held) return k;
        }
        return -1;
    }
};

using ControlValues = std::vector<std::pair<int, int32_t>>;

struct FieldSize {
    int w, h;
};
inline constexpr FieldSize kOddFieldSizes[] = {{1, 1}, {2, 3}, {13, 7}, {31, 17}, {64, 3}, {3, 64}, {97, 41}};

// Every row and every column of a field with last column W and last row H,
// as runs (`run(x0, y0, down, count, out, stride)`, columns at a stride of 4)
// and as `reference(x, y)` computes them pixel by pixel.
template <typename Run, typename Reference>
void expectFieldRunsMatch(int32_t W, int32_t H, Run&& run, Reference&& reference) {
    std::vector<uint8_t> values(size_t(4 * (std::max(W, H) + 1)));
    for (int32_t y = 0; y <= H; ++y) {
        run(0, y, false, W + 1, values.data(), 1);
        for (int32_t x = 0; x <= W; ++x)
            ASSERT_EQ(values[size_t(x)], reference(x, y)) << "row " << y << ", column " << x;
    }
    for (int32_t x = 0; x <= W; ++x) {
        run(x, 0, true, H + 1, values.data(), 4);
        for (int32_t y = 0; y <= H; ++y)
            ASSERT_EQ(values[size_t(4 * y)], reference(x, y)) << "column " << x << ", row " << y;
    }
}

// What a module's first `calls` draw calls should paint, drawn again on a
// fresh frame from the ring rectangle and the generator state they started
// from: each call runs eachCall(), then drawOne(painter, ring, buffers) for
// its rings, replicated over the tiles as the module's are.
template <typename EachCall, typename DrawOne>
std::vector<uint8_t> referenceRingFrame(int w, int h, const RingTiling& tiling, RingRect ringRect,
                                        int32_t ringsPerCall, int calls, uint32_t randomStateBefore,
                                        EachCall&& eachCall, DrawOne&& drawOne) {
    gfx::Surface frame(w, h);
    gfx::Painter painter(frame);
    RingBuffers buffers;
    EXPECT_TRUE(buffers.allocate(w, h));
    const std::atomic<int32_t> running{1};
    ModuleContext ctx;
    ctx.dc = &painter;
    ctx.displayRunning = &running;
    seedRandom(randomStateBefore);
    for (int k = 0; k < calls; ++k) {
        eachCall();
        drawInwardRings(ctx, ringRect, tiling, ringsPerCall,
                        [&](const RingRect& ring) { drawOne(painter, ring, buffers); });
    }
    return ModuleRig::pixelsOf(frame);
}

// A folded edge along row `y` from column 0: value k shows scratch value k
// % period, or period - k % period on every second pass, so it repeats
// itself back and forth; the edge holds at least three values.
inline void expectBackAndForth(const gfx::Surface& frame, int y, int period) {
    const int width = frame.width();
    std::set<int> values;
    for (int x = 0; x < width; ++x) values.insert(frame.at(x, y));
    EXPECT_GE(values.size(), 3u);
    for (int k = 1; k < width - 1; ++k) {
        const int phase = k % period;
        const int source = (k / period) % 2 ? period - phase : phase;
        if (source == 0 || source >= width - 1) continue; // the corners belong to the columns
        ASSERT_EQ(frame.at(k, y), frame.at(source, y)) << k;
    }
}

// "Tile Type" 1 with one tile has nowhere to draw: the frame stays black and
// a new picture starts every "Duration".
template <typename State>
void expectTileTypeOneAloneDrawsNothing(int32_t kind) {
    RingKindRig<State> r(kind, 24, 18);
    r.set(kTileTypeSlot, 1).set(kDurationSlot, 1).begin(4);
    int restarts = 0;
    uint32_t next = r.s().nextStart;
    for (int k = 0; k < 200; ++k) {
        const int32_t answer = r.draw();
        EXPECT_TRUE(answer == 0 || answer == kDrawWindowClosed);
        if (r.s().nextStart != next) ++restarts, next = r.s().nextStart;
        r.clock.advance(30);
    }
    EXPECT_EQ(r.lit(), 0);
    EXPECT_GE(restarts, 5) << "a new picture every Duration";
}

// 2 x 2 tiles of type 0: the right tiles show the left ones mirrored, the
// lower ones the upper mirrored, every pixel painted.
template <typename State>
void expectTilesMirrorTheFirst(int32_t kind, const ControlValues& controls) {
    RingKindRig<State> r(kind, 48, 36);
    r.set(kXTilingSlot, 2).set(kYTilingSlot, 2).set(kTileTypeSlot, 0);
    for (auto [slot, value] : controls) r.set(slot, value);
    r.begin(8);
    ASSERT_GT(r.drawUntilComplete(), 0);
    for (int y = 0; y < 18; ++y)
        for (int j = 0; j < 24; ++j) {
            ASSERT_EQ(r.frame.at(24 + j, y), r.frame.at(23 - j, y)) << j << "," << y;
            ASSERT_EQ(r.frame.at(j, 18 + y), r.frame.at(j, 17 - y)) << j << "," << y;
        }
    EXPECT_EQ(r.lit(), 48 * 36);
}

// The configuration program: no painter, a frame of 0 x 0. The module keeps
// a state without buffers, and its operations do nothing.
template <typename State>
void expectNothingWithoutAFrame(int32_t kind) {
    ModuleLists lists;
    VirtualClock clock{500};
    lists.environment = {nullptr, 0, 0, nullptr, &clock, nullptr};
    ModuleContext* m = addModule(lists, kind);
    m->ops.allocate(*m);
    m->ops.start(*m);
    EXPECT_EQ(m->ops.draw(*m), 0);
    ASSERT_NE(stateOf<State>(*m), nullptr);
    EXPECT_FALSE(stateOf<State>(*m)->ready());
    m->ops.free(*m);
}

// Fixed seed and controls (each held at its value), drawn until the rings
// meet, against the golden frame of that name.
struct GoldenCase {
    const char* name;
    int w, h;
    uint32_t seed;
    ControlValues controls;
};
template <typename State>
void expectGoldenFrames(int32_t kind, const std::vector<GoldenCase>& cases) {
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        RingKindRig<State> r(kind, c.w, c.h);
        for (auto [slot, value] : c.controls) r.set(slot, value).source(slot, kSourceSet);
        r.begin(c.seed);
        ASSERT_GT(r.drawUntilComplete(), 0);
        expectGoldenFrame(r.frame, c.name);
    }
}

} // namespace lumio
