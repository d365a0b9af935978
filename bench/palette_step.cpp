#include <benchmark/benchmark.h>

#include "palette/engine.h"

namespace {

using lumio::PaletteParameter;

// One palette thread step (StepPalette then PaletteEvents) at the default
// 30 ms cadence, so new generations and morphs come at their natural rate.
void runSteps(benchmark::State& state, lumio::PaletteEngine& engine, lumio::VirtualClock& clock) {
    lumio::GenerateAllChannels(engine);
    for (auto _ : state) {
        clock.advance(30);
        lumio::StepPalette(engine);
        lumio::PaletteEvents(engine);
        benchmark::DoNotOptimize(engine.logPalette.data());
    }
}

void BM_PaletteStepDefaultDisplay(benchmark::State& state) {
    lumio::VirtualClock clock{1000};
    auto engine = lumio::CreatePaletteEngine(clock);
    runSteps(state, *engine, clock);
}
BENCHMARK(BM_PaletteStepDefaultDisplay);

// Every parameter that may be modulated runs on an oscillator, and the Fade
// effect makes each generated entry read its modulated envelope too.
void BM_PaletteStepFullyModulated(benchmark::State& state) {
    lumio::VirtualClock clock{1000};
    auto engine = lumio::CreatePaletteEngine(clock);
    engine->channelEffect = {lumio::ChannelEffect::Fade, lumio::ChannelEffect::Fade, lumio::ChannelEffect::Fade,
                             lumio::ChannelEffect::Fade};
    for (int p = 0; p < lumio::kPaletteParameters; ++p)
        if (engine->modulatable[p])
            for (lumio::PaletteControl& k : engine->controls[p]) k.source = 2;
    runSteps(state, *engine, clock);
}
BENCHMARK(BM_PaletteStepFullyModulated);

} // namespace
