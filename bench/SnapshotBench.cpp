#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

// The snapshot fill runs at the start of every audio block. At 48 kHz a 64-sample block lasts
// 1333 us, so the fill's share of the block budget is its time divided by that.
static void BM_FillSnapshot (benchmark::State& state)
{
    const auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    const auto& cache = processor->parameterCache;

    for (auto _ : state)
    {
        auto snapshot = cache.fillSnapshot();
        benchmark::DoNotOptimize (snapshot);
        benchmark::ClobberMemory();
    }

    state.counters["snapshot_bytes"] = (double) sizeof (rsq::dsp::ParameterSnapshot);
    state.counters["cached_parameters"] = rsq::params::cachedParameterCount;
}
BENCHMARK (BM_FillSnapshot);

// A by-value copy, as every consumer takes one (per block, per MIDI event, per note start).
static void BM_CopySnapshot (benchmark::State& state)
{
    const rsq::dsp::ParameterSnapshot source;
    for (auto _ : state)
    {
        auto copy = source;
        benchmark::DoNotOptimize (copy);
        benchmark::ClobberMemory();
    }
    state.counters["snapshot_bytes"] = (double) sizeof (rsq::dsp::ParameterSnapshot);
}
BENCHMARK (BM_CopySnapshot);
