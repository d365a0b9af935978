// The sound publisher's analysis step: one hop of stereo samples taken in,
// the Hann-windowed FFT over the last window, the 16 bands of both channels,
// and the frame written into a shared block, at the device rates met most.
// "cpu_at_rate_%" is the share of one core this costs at the publishing rate
// (one frame per hop of real time).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "apps/lumio-listen/analysis.h"
#include "apps/lumio-listen/publish.h"

namespace {

using namespace lumio::listen;

void BM_AnalyseAndPublishHop(benchmark::State& state) {
    const auto rate = static_cast<uint32_t>(state.range(0));
    SoundAnalyser analyser(rate);
    const std::size_t hop = analyser.hopSize();
    // A chord across the spectrum, so every band has work and nothing is zero.
    std::vector<float> samples(hop * 2);
    for (std::size_t i = 0; i < hop; ++i) {
        double s = 0.0;
        for (const double hz : {150.0, 1000.0, 5000.0, 12500.0})
            s += 0.2 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        samples[2 * i] = static_cast<float>(s);
        samples[2 * i + 1] = static_cast<float>(-s);
    }
    std::array<uint8_t, lumio::kSharedBlockSize> memory{};
    lumio::SharedBlock block{std::span<uint8_t, lumio::kSharedBlockSize>(memory)};
    for (auto _ : state) {
        for (const SoundFrame& frame : analyser.push(samples, 2)) publishFrame(block, frame);
        benchmark::DoNotOptimize(memory.data());
    }
    const double hopsPerSecond = static_cast<double>(rate) / static_cast<double>(hop);
    state.counters["cpu_at_rate_%"] = benchmark::Counter(1.0 / (hopsPerSecond * 100.0), benchmark::Counter::kIsIterationInvariantRate |
                                                                               benchmark::Counter::kInvert);
    state.SetLabel("radix-2 complex FFT of " + std::to_string(analyser.windowSize()) +
                   " points, both channels in one transform, " + std::to_string(hop) + "-sample hop");
}
BENCHMARK(BM_AnalyseAndPublishHop)->Arg(44100)->Arg(48000)->Arg(96000);

} // namespace
