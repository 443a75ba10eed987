#pragma once

// Shared set-up of the benchmarks: the Init patch as a snapshot, and the cost of a run as a share
// of real time on one core.

#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace rsq::bench
{
// The snapshot a freshly constructed processor fills: the Init patch.
inline rsq::dsp::ParameterSnapshot initPatchSnapshot()
{
    static const rsq::dsp::ParameterSnapshot snapshot = [] {
        juce::ScopedJuceInitialiser_GUI juce;
        RuvonaSovelQelAudioProcessor processor;
        return processor.parameterCache.fillSnapshot();
    }();
    return snapshot;
}

// Time spent per block over the block's duration, in percent.
inline void reportRealtimePercent (benchmark::State& state, double seconds, long blocks, int blockSize, double sampleRate)
{
    const double blockSeconds = blockSize / sampleRate;
    state.counters["realtime%"] = blocks > 0 ? 100.0 * seconds / (static_cast<double> (blocks) * blockSeconds) : 0.0;
}
} // namespace rsq::bench
