#include <benchmark/benchmark.h>

#include "platform.h"

// Draws of the private 0..32767 generator that the estimator uses for its
// random scale-length samples.
static void BM_PrivateRandom(benchmark::State &state)
{
    Platform::Random random;
    for (auto _ : state)
        benchmark::DoNotOptimize(random.next());
}
BENCHMARK(BM_PrivateRandom);
