#pragma once
// A module on a small frame of its own, with a virtual clock and a display
// that runs, driven the way the display loop drives it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "framework/controls.h"
#include "framework/module.h"
#include "framework/module_kit.h"
#include "framework/shared_block.h"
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
};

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
