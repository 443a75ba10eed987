// Cost of one voice filter per model code, quality, sample rate and resonance. Items are stereo
// samples: the "time_per_sample" counter is the time per stereo sample (printed as e.g. 450ns, 1.2us).

#include "dsp/filters/VoiceFilter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>

namespace
{
constexpr int blockLength = 512;

// A saw with a slow cutoff sweep keeps every core out of its silent and steady-state shortcuts.
std::array<float, blockLength> testSignal (double sampleRate)
{
    std::array<float, blockLength> signal {};
    float phase = 0.0f;
    const auto increment = static_cast<float> (110.0 / sampleRate);
    for (auto& x : signal)
    {
        x = 0.8f * (2.0f * phase - 1.0f);
        phase += increment;
        phase -= std::floor (phase);
    }
    return signal;
}

// Arguments: model code, quality, sample rate (Hz), resonance in percent.
void voiceFilterModel (benchmark::State& state)
{
    const double sampleRate = static_cast<double> (state.range (2));
    rsq::dsp::VoiceFilter filter;
    filter.prepare (sampleRate);
    rsq::dsp::FilterSettings settings;
    settings.type = static_cast<int> (state.range (0));
    settings.enabled = settings.type != rsq::dsp::FilterModelCode::none;
    settings.quality = static_cast<int> (state.range (1));
    settings.cutoff = 1200.0f;
    settings.resonance = static_cast<float> (state.range (3)) / 100.0f;
    settings.drive = 0.3f;
    settings.envAmount = 0.4f;
    filter.noteOn (settings);

    const auto signal = testSignal (sampleRate);
    int n = 0;
    for (auto _ : state)
    {
        for (float x : signal)
        {
            // The envelope value moves so the cutoff target keeps being recomputed and smoothed.
            const float envelope = static_cast<float> (n++ & 4095) / 4096.0f;
            benchmark::DoNotOptimize (filter.processSample ({ x, -x }, settings, envelope, 0.0f, 60));
        }
    }
    const auto samples = static_cast<double> (state.iterations() * blockLength);
    state.SetItemsProcessed (state.iterations() * blockLength);
    state.counters["time_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void allModels (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "model", "quality", "rate", "resonance" });
    for (int model = 0; model < rsq::dsp::FilterModelCode::count; ++model)
        for (int quality : { 0, 1, 2 })
            for (int rate : { 44100, 96000 })
                for (int resonance : { 20, 95 })
                    b->Args ({ model, quality, rate, resonance });
}
} // namespace

BENCHMARK (voiceFilterModel)->Apply (allModels)->MinTime (0.02);
