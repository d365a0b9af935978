// What one frame of the heaviest displays inside the controls' limits costs,
// drawn as the display loop draws it: each module "Strength" times, under the
// frame's work budget (frameWorkBudget). Prints the worst frame and the work
// units it was charged; "budget" is the cap for that frame size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "base/random.h"
#include "framework/module.h"
#include "gfx/painter.h"
#include "gfx/surface.h"
#include "platform/clock.h"
#include "runtime/display_run.h"

namespace {

using namespace lumio;

constexpr int kStrengthSlot = 9;
constexpr int kClipTilesSlot = 13;
constexpr int kDrawStartSlot = 30;

enum class Setting { Defaults, AllMax, AllMaxClipped };

// `count` modules of one kind on a frame of their own.
struct Display {
    gfx::Surface frame;
    gfx::Painter painter;
    VirtualClock clock{1000};
    std::atomic<int32_t> running{1};
    ModuleLists lists;
    std::vector<ModuleContext*> modules;

    Display(int32_t kind, int count, int w, int h, Setting setting) : frame(w, h), painter(frame) {
        lists.environment = {&painter, w, h, nullptr, &clock, &running};
        seedRandom(1);
        for (int i = 0; i < count; ++i) {
            ModuleContext* m = addModule(lists, kind);
            if (setting != Setting::Defaults) {
                // Every control at the top of its limits, the draw window open
                // all the time (a start of 100 would close it).
                for (ControlSlot& c : m->controls)
                    if (c.defined) c.value = c.absMax;
                m->control(kDrawStartSlot).value = 0;
                if (kind == kKindBezier) m->control(kClipTilesSlot).value = setting == Setting::AllMaxClipped;
            }
            m->ops.allocate(*m);
            m->ops.start(*m);
            modules.push_back(m);
        }
    }
    ~Display() {
        for (ModuleContext* m : modules) m->ops.free(*m);
    }
    void frameOfDraws() {
        painter.setWorkBudget(frameWorkBudget(frame.width(), frame.height()));
        for (ModuleContext* m : modules)
            for (int32_t i = 0; i < std::max(1, m->control(kStrengthSlot).value); ++i) m->ops.draw(*m);
        clock.advance(30);
    }
};

void frameCost(benchmark::State& state, int32_t kind, int count, Setting setting) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Display d(kind, count, w, h, setting);
    double worst = 0;
    int64_t work = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        d.frameOfDraws();
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        work = std::max(work, d.painter.workDone());
    }
    state.counters["worst_ms"] = worst;
    state.counters["work"] = double(work);
    state.counters["budget"] = double(frameWorkBudget(w, h));
}

#define FRAME_COST(name, kind, count, setting, iterations)                                             \
    BENCHMARK_CAPTURE(frameCost, name, kind, count, setting)                                           \
        ->Args({1920, 1080})->Args({640, 480})->Args({64, 48})->Iterations(iterations)                \
        ->Unit(benchmark::kMillisecond)

FRAME_COST(BezierDefaults, kKindBezier, 1, Setting::Defaults, 400);
FRAME_COST(BezierAllMax, kKindBezier, 1, Setting::AllMax, 12);
FRAME_COST(BezierAllMaxClipped, kKindBezier, 1, Setting::AllMaxClipped, 12);
FRAME_COST(EightBeziersAllMax, kKindBezier, 8, Setting::AllMax, 12);
FRAME_COST(SquiggleAllMax, kKindSquiggle, 1, Setting::AllMax, 12);
FRAME_COST(FlowAllMax, kKindFlow, 1, Setting::AllMax, 12);
FRAME_COST(CyclicDefaults, kKindCyclic, 1, Setting::Defaults, 400);
FRAME_COST(CyclicAllMax, kKindCyclic, 1, Setting::AllMax, 12);
FRAME_COST(PlasmaDefaults, kKindPlasma, 1, Setting::Defaults, 400);
FRAME_COST(PlasmaAllMax, kKindPlasma, 1, Setting::AllMax, 400);
FRAME_COST(SphereAllMax, kKindSphere, 1, Setting::AllMax, 12);
FRAME_COST(StainAllMax, kKindStain, 1, Setting::AllMax, 100);
FRAME_COST(StarDefaults, kKindStar, 1, Setting::Defaults, 400);
FRAME_COST(StarAllMax, kKindStar, 1, Setting::AllMax, 12);
FRAME_COST(WanderDefaults, kKindWander, 1, Setting::Defaults, 400);
FRAME_COST(WanderAllMax, kKindWander, 1, Setting::AllMax, 12);
FRAME_COST(WhipDefaults, kKindWhip, 1, Setting::Defaults, 400);
FRAME_COST(WhipAllMax, kKindWhip, 1, Setting::AllMax, 12);

} // namespace
