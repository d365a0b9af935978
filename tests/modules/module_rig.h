#pragma once
// A module on a small frame of its own, with a virtual clock and a display
// that runs, driven the way the display loop drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/random.h"
#include "framework/controls.h"
#include "framework/module.h"
#include "framework/module_kit.h"
#include "platform/shared_block.h"
#include "gfx/painter.h"
#include "gfx/surface.h"
#include "platform/clock.h"

namespace lumio {

struct ModuleRig {
    gfx::Surface frame;
    gfx::Painter painter;
    VirtualClock clock{1000};
    std::atomic<int32_t> running{1};
    ModuleLists lists;
    ModuleContext* module = nullptr;

    ModuleRig(int32_t kind, int w, int h) : frame(w, h), painter(frame) {
        lists.environment = {&painter, w, h, nullptr, &clock, &running};
        module = addModule(lists, kind);
    }
    ~ModuleRig() { end(); }

    ModuleRig& set(int slot, int32_t value) {
        module->control(slot).value = value;
        return *this;
    }
    ModuleRig& source(int slot, int32_t source) {
        module->control(slot).source = source;
        return *this;
    }
    void begin(uint32_t seed = 1) {
        seedRandom(seed);
        module->ops.allocate(*module);
        module->ops.start(*module);
    }
    int32_t draw() { return module->ops.draw(*module); }
    // `count` draws, the clock moving `stepMs` after each.
    void run(int count, uint32_t stepMs = 0) {
        for (int k = 0; k < count; ++k) {
            ASSERT_EQ(draw(), 0);
            clock.advance(stepMs);
        }
    }
    void end() {
        if (module && module->state) module->ops.free(*module);
    }
    // The most drawing work one call did over `count` calls without a
    // budget, the clock moving `stepMs` after each.
    int64_t heaviestCall(int count, uint32_t stepMs) {
        int64_t heaviest = 0;
        for (int k = 0; k < count; ++k) {
            painter.setWorkBudget(-1);
            EXPECT_EQ(draw(), 0);
            heaviest = std::max(heaviest, painter.workDone());
            clock.advance(stepMs);
        }
        return heaviest;
    }
    // Calls under `budget` each, while `pending()` holds after a call (at
    // most 100 calls); answers how many were made.
    template <typename Pending>
    int drawUnderBudgetWhile(int64_t budget, Pending pending) {
        int calls = 0;
        do {
            painter.setWorkBudget(budget);
            EXPECT_EQ(draw(), 0);
            ++calls;
        } while (pending() && calls < 100);
        return calls;
    }
    // One call while another thread stops the display `ms` into it.
    int32_t drawStoppedAfter(int ms) {
        std::thread stopper([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            running = 0;
        });
        const int32_t answer = draw();
        stopper.join();
        return answer;
    }
    template <typename State>
    State& state() {
        return *stateOf<State>(*module);
    }
    static std::vector<uint8_t> pixelsOf(const gfx::Surface& s) {
        std::vector<uint8_t> out;
        for (int y = 0; y < s.height(); ++y) out.insert(out.end(), s.row(y), s.row(y) + s.width());
        return out;
    }
    std::vector<uint8_t> pixels() const { return pixelsOf(frame); }
    int countValue(uint8_t v) const {
        int n = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) n += frame.at(x, y) == v;
        return n;
    }
    int lit() const { return frame.width() * frame.height() - countValue(0); }
    // The lowest palette index a lit pixel shows; 256 when nothing is lit. For
    // a kind whose call j draws index j, the oldest call still to be seen.
    int lowestIndexShown() const {
        int lowest = 256;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.at(x, y) != 0) lowest = std::min(lowest, frame.at(x, y) - gfx::kFirstLogicalValue);
        return lowest;
    }
};

// Tile (n, i) of a cx x cy grid over the frame shows something exactly when
// it is in `lit`, and each tile in `same` equals tile (0, 0) moved over.
inline void expectTilesShown(const gfx::Surface& frame, int cx, int cy, const std::vector<std::pair<int, int>>& lit,
                             const std::vector<std::pair<int, int>>& same) {
    const int tw = frame.width() / cx, th = frame.height() / cy;
    for (int n = 0; n < cx; ++n)
        for (int i = 0; i < cy; ++i) {
            int shown = 0;
            for (int y = i * th; y < (i + 1) * th; ++y)
                for (int x = n * tw; x < (n + 1) * tw; ++x) shown += frame.at(x, y) != 0;
            const bool admitted = std::find(lit.begin(), lit.end(), std::pair{n, i}) != lit.end();
            EXPECT_EQ(shown > 0, admitted) << "tile " << n << "," << i;
        }
    for (auto [n, i] : same)
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x)
                ASSERT_EQ(frame.at(n * tw + x, i * th + y), frame.at(x, y)) << n << "," << i << " at " << x << "," << y;
}

// A kind with a replayed trail (State has `restartPending` and `colour`),
// begun with a "Duration" of 1 s and a long trail: `warmUpCalls` calls 20 ms
// apart fill it, then at the restart it takes several calls of a budget of
// three heavy calls to erase, calls that draw nothing new, and the restart
// comes once the frame is black.
template <typename State>
void expectRestartWaitsForItsTrail(ModuleRig& rig, int warmUpCalls) {
    const int64_t heaviest = rig.heaviestCall(warmUpCalls, 20);
    rig.clock.advance(1000);
    State& s = rig.state<State>();
    const int32_t colour = s.colour;
    const int calls = rig.drawUnderBudgetWhile(heaviest * 3, [&] {
        if (s.restartPending) {
            EXPECT_EQ(s.colour, colour + 1) << "nothing drawn while the erasing goes on";
        }
        return s.restartPending;
    });
    EXPECT_GT(calls, 2) << "the erase fitted in one budget: the test shows nothing";
    EXPECT_FALSE(s.restartPending);
    EXPECT_EQ(s.colour, 0) << "restarted";
    EXPECT_EQ(rig.lit(), 0) << "the whole trail is gone";
}

// Every test starts from the evaluator's start state, with a shared block
// in plain memory that publishes no sound until a test says so.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEvaluatorState();
        setRangePreview(0);
        block.stampSizeAndVersion();
        setProcessSharedBlock(block);
    }
    void TearDown() override {
        setProcessSharedBlock(SharedBlock());
        setRangePreview(0);
        resetEvaluatorState();
    }
    std::array<uint8_t, kSharedBlockSize> memory{};
    SharedBlock block{std::span<uint8_t, kSharedBlockSize>(memory)};
};

// Golden frames: 8-bit PNGs with a grey-ramp palette under tests/modules/data.
// With LUMIO_UPDATE_GOLDEN set the frame is written instead of compared.
void expectGoldenFrame(const gfx::Surface& frame, const std::string& name);
// An 8-bit PNG of the frame through a colour table (for looking at renders).
bool writeIndexedPng(const std::string& path, const gfx::Surface& frame, const gfx::ColourTable& colours);

} // namespace lumio
