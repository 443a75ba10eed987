// Cost of the voice insert stage per type and of the distortion processor per type at its
// heaviest sub-sample count, as time per stereo sample (the secondsPerSample counter).

#include "dsp/fx/Distortion.h"
#include "dsp/insert/VoiceInsert.h"

#include "bench/SampleCounters.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockLength = 512;

void countStereoSamples (benchmark::State& state) { rsq::bench::countSamplesPerIteration (state, blockLength); }

std::array<float, blockLength> testSignal()
{
    std::array<float, blockLength> signal {};
    for (int n = 0; n < blockLength; ++n)
        signal[static_cast<size_t> (n)] = 0.7f * std::sin (6.2831853f * 220.0f * static_cast<float> (n) / 48000.0f);
    return signal;
}

void insertType (benchmark::State& state)
{
    rsq::dsp::VoiceInsert insert;
    insert.prepare (benchRate);
    rsq::dsp::InsertSettings settings;
    settings.enabled = true;
    settings.type = static_cast<int> (state.range (0));
    settings.mix = 0.8f;
    settings.params = { 0.6f, 0.4f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    rsq::dsp::DistortionSettings distortion; // the final pass idles at mix 0
    const auto signal = testSignal();
    for (auto _ : state)
    {
        for (float x : signal)
            benchmark::DoNotOptimize (insert.process ({ x, -x }, settings, distortion));
    }
    countStereoSamples (state);
}

void distortionType (benchmark::State& state)
{
    rsq::dsp::Distortion distortion;
    distortion.prepare (benchRate);
    rsq::dsp::DistortionSettings settings;
    settings.mix = 1.0f;
    settings.drive = 1.0f;      // raises the sub-sample count to its maximum for the type
    settings.oversampling = 2;  // "4x"
    settings.type = static_cast<int> (state.range (0));
    settings.tone = 0.3f;
    settings.eqBoost = 6.0f;
    const auto signal = testSignal();
    for (auto _ : state)
    {
        for (float x : signal)
            benchmark::DoNotOptimize (distortion.process ({ x, -x }, settings));
    }
    countStereoSamples (state);
    state.counters["subSamples"] = rsq::dsp::Distortion::subSampleCount (settings.type, 1.0f, 2);
}
} // namespace

BENCHMARK (insertType)->DenseRange (0, rsq::dsp::insertTypeCount - 1);
BENCHMARK (distortionType)->DenseRange (0, rsq::dsp::distortionTypeCount - 1);
