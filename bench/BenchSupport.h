#pragma once

// Shared set-up of the benchmarks: the Init patch as a snapshot, and the cost of a run as a share
// of real time on one core.

#include "dsp/engine/SynthEngine.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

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

// Holds `voiceCount` notes (keys 48, 48 + keySpacing, ...) on a fresh engine and times its
// renderSegment over whole blocks of the given patch.
inline void timeEngineSegments (benchmark::State& state, const rsq::dsp::ParameterSnapshot& snapshot, int voiceCount,
                                int keySpacing, double sampleRate, int blockSize)
{
    auto engine = std::make_unique<rsq::dsp::SynthEngine>();
    engine->prepare (sampleRate, blockSize);
    for (int v = 0; v < voiceCount; ++v)
    {
        const std::uint8_t noteOn[3] = { 0x90, static_cast<std::uint8_t> (48 + keySpacing * v), 100 };
        engine->handleMidiEvent (noteOn, 3, snapshot);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    double seconds = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        engine->renderSegment (buffer, 0, blockSize, snapshot);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ++blocks;
    }
    reportRealtimePercent (state, seconds, blocks, blockSize, sampleRate);
    state.counters["sounding"] = engine->countActiveVoices();
}
} // namespace rsq::bench
