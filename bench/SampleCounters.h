#pragma once

// Reports a benchmark that processes blockLength samples per iteration as time per sample (the
// secondsPerSample counter) beside its item rate.

#include <benchmark/benchmark.h>

namespace rsq::bench
{
inline void countSamplesPerIteration (benchmark::State& state, int blockLength)
{
    state.SetItemsProcessed (state.iterations() * blockLength);
    state.counters["secondsPerSample"] = benchmark::Counter (
        blockLength, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace rsq::bench
