// The readers of the display store and the settings file on large inputs:
// each costs the length of its input (time per item stays flat as N grows).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/memory_settings_store.h"
#include "platform/posix/reg_file.h"
#include "store/display.h"
#include "store/profile.h"

namespace {

// A sequencer section of n items, each with its seconds and clear flag.
std::string sequencerFile(int64_t n) {
    std::string text = "[Header]\r\nMagic=1107313153\r\n[Sequencer]\r\nUsed=1\r\nSeqItems=" + std::to_string(n) +
                       "\r\n";
    for (int64_t i = 0; i < n; ++i)
        text += std::to_string(i) + "=Display " + std::to_string(i) + "\r\n" + std::to_string(i) + "A=16 1\r\n";
    return text;
}

void BM_SequencerList(benchmark::State& state) {
    const lumio::Profile p = lumio::Profile::parse(sequencerFile(state.range(0)));
    for (auto _ : state) {
        lumio::SequenceList list;
        lumio::ReadSequenceSection(p, "Sequencer", list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SequencerList)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// Module sections Bezier, Bezier1, ... as a display loader asks for them.
void BM_ModuleSections(benchmark::State& state) {
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "[Bezier" + (i ? std::to_string(i) : "") + "]\r\nUsed=1\r\nSpeed=0 9 1 320 10\r\n";
    const lumio::Profile p = lumio::Profile::parse(text);
    for (auto _ : state) {
        uint32_t used = p.getInt("Bezier", "Used", 0);
        for (int64_t i = 1; i < state.range(0); ++i) used += p.getInt("Bezier" + std::to_string(i), "Used", 0);
        benchmark::DoNotOptimize(used);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ModuleSections)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

// One binary value of n bytes, wrapped over lines as regedit writes it.
void BM_WrappedHexValue(benchmark::State& state) {
    lumio::MemorySettingsStore tree;
    tree.createKey(lumio::RegRoot::CurrentUser, "K");
    const std::vector<uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 0xAB);
    tree.setValue(lumio::RegRoot::CurrentUser, "K", "V", lumio::kRegBinary, bytes);
    const std::string text = lumio::formatRegFile(tree);
    for (auto _ : state) {
        lumio::MemorySettingsStore back;
        std::vector<std::string> warnings;
        lumio::parseRegFile(text, back, warnings);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WrappedHexValue)->RangeMultiplier(16)->Range(1 << 10, 4 << 20)->Unit(benchmark::kMillisecond);

} // namespace
