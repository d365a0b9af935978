/*
 * Times single calls of lumio::rand() after seeding with 1.
 */
#include <benchmark/benchmark.h>

#include "base/random.h"

static void BM_Random(benchmark::State& state) {
    lumio::seedRandom(1);
    for (auto _ : state) benchmark::DoNotOptimize(lumio::rand());
}
BENCHMARK(BM_Random);
