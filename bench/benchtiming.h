#ifndef BENCHTIMING_H
#define BENCHTIMING_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

// The middle one of some timings (the upper middle of an even count).
inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the iterations of a manually timed case: timed(&sum) returns the
// seconds of one pass (adding what it read to sum, so that nothing is
// optimised away), or a negative value when the pass failed, which ends the
// case with failMessage. False when the case was ended so.
template <typename Timed>
bool runTimedPasses(benchmark::State &state, const char *failMessage, Timed timed)
{
    double sum = 0.0;
    for (auto _ : state) {
        const double seconds = timed(&sum);
        if (seconds < 0) {
            state.SkipWithError(failMessage);
            return false;
        }
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(sum);
    return true;
}

} // namespace bench

#endif
