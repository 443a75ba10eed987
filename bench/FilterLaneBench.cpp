// Twelve voices' filters of one model (driven and resonant, at Rich) over blocks of 512 frames through
// processFilterLanes, on the scalar path and in the SSE2 and AVX2 lanes: with the cutoff at rest, and
// with the filter envelope moving it on every sample, so that every channel's lane constants are
// worked out again on every sample. "per_voice_sample" is the time per stereo sample of one voice.

#include "dsp/filters/FilterLanes.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using namespace rsq::dsp;

constexpr int voiceCount = 12;
constexpr int frames = 512;

// Arguments: model code, lane set (0 scalar, 1 SSE2, 2 AVX2), envelope moving (0 or 1).
void filterLanes (benchmark::State& state)
{
    const auto model = static_cast<int> (state.range (0));
    const auto set = static_cast<FilterLaneSet> (state.range (1));
    const bool moving = state.range (2) != 0;
    if (set == FilterLaneSet::avx2 && widestFilterLaneSet() != FilterLaneSet::avx2)
    {
        state.SkipWithError ("this processor has no AVX2");
        return;
    }
    constexpr double sampleRate = 48000.0;
    std::array<VoiceFilter, voiceCount> filters;
    std::array<FilterSettings, voiceCount> settings;
    std::vector<StereoSample> input (voiceCount * frames), output (voiceCount * frames);
    std::vector<float> envelope (frames);
    for (int k = 0; k < frames; ++k)
        envelope[static_cast<std::size_t> (k)]
            = moving ? 0.5f + 0.5f * std::sin (2.0f * std::numbers::pi_v<float> * static_cast<float> (k) / frames) : 0.0f;
    for (int v = 0; v < voiceCount; ++v)
    {
        FilterSettings& s = settings[static_cast<std::size_t> (v)];
        s.type = model;
        s.enabled = true;
        s.quality = 2;
        s.cutoff = 1200.0f;
        s.resonance = 0.7f;
        s.drive = 0.6f;
        s.envAmount = 0.4f;
        s.keyfollow = 0.5f;
        filters[static_cast<std::size_t> (v)].prepare (sampleRate);
        filters[static_cast<std::size_t> (v)].noteOn (s);
        float phase = 0.0f;
        const auto increment = static_cast<float> ((55.0 + 11.0 * v) / sampleRate);
        for (int k = 0; k < frames; ++k)
        {
            const float x = 0.8f * (2.0f * phase - 1.0f);
            input[static_cast<std::size_t> (v * frames + k)] = { x, -x };
            phase += increment;
            phase -= std::floor (phase);
        }
    }

    std::array<FilterLaneVoice, voiceCount> voices;
    for (int v = 0; v < voiceCount; ++v)
    {
        FilterLaneVoice& job = voices[static_cast<std::size_t> (v)];
        job.filter = &filters[static_cast<std::size_t> (v)];
        job.input = input.data() + v * frames;
        job.output = output.data() + v * frames;
        job.envelope = envelope.data();
        job.settings = settings[static_cast<std::size_t> (v)];
        job.note = 40 + 3 * v;
        job.count = frames;
    }
    // A first block lets the glide from the note-on settle.
    processFilterLanes (voices.data(), voiceCount, set);
    for (auto _ : state)
    {
        processFilterLanes (voices.data(), voiceCount, set);
        benchmark::DoNotOptimize (output.data());
    }
    state.counters["per_voice_sample"] = benchmark::Counter (static_cast<double> (voiceCount * frames),
                                                             benchmark::Counter::kIsIterationInvariantRate
                                                                 | benchmark::Counter::kInvert);
}
BENCHMARK (filterLanes)
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, FilterModelCode::count - 2, 1), { 0, 1, 2 }, { 0, 1 } })
    ->ArgNames ({ "model", "set", "moving" });
} // namespace
