// Worst case of the filter bank in a full voice load: 16 voices, each with both filters in series on
// the heaviest full models, at Rich quality and 96 kHz, with the resonance and drive high enough for
// the largest oversampling counts. "realtime_percent" is the CPU time as a share of the audio time
// rendered (100 = exactly real time on one core).

#include "dsp/filters/VoiceFilter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>

namespace
{
constexpr int voiceCount = 16;
constexpr int blockLength = 512;
constexpr double sampleRate = 96000.0;

struct FilterPair
{
    rsq::dsp::VoiceFilter first;
    rsq::dsp::VoiceFilter second;
    float phase = 0.0f;
    float increment = 0.0f;
};

// Arguments: model of filter 1, model of filter 2 (codes as the choice list stores them).
void filterBankWorstCase (benchmark::State& state)
{
    std::array<rsq::dsp::FilterSettings, 2> settings {};
    for (std::size_t i = 0; i < settings.size(); ++i)
    {
        auto& s = settings[i];
        s.type = static_cast<int> (state.range (i));
        s.quality = 2;
        s.cutoff = 900.0f;
        s.resonance = 0.97f;
        s.drive = 1.0f;
        s.envAmount = 0.5f;
    }

    static std::array<FilterPair, voiceCount> voices; // about 13 kB each pair: keep it off the stack
    for (int v = 0; v < voiceCount; ++v)
    {
        auto& pair = voices[static_cast<std::size_t> (v)];
        pair = {};
        pair.first.prepare (sampleRate);
        pair.second.prepare (sampleRate);
        pair.first.noteOn (settings[0]);
        pair.second.noteOn (settings[1]);
        pair.increment = static_cast<float> ((55.0 * (1.0 + 0.37 * v)) / sampleRate);
    }

    int n = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockLength; ++i, ++n)
        {
            // a moving envelope keeps the cutoff target updating and gliding
            const float envelope = static_cast<float> (n & 8191) / 8192.0f;
            for (auto& pair : voices)
            {
                const float saw = 0.8f * (2.0f * pair.phase - 1.0f);
                pair.phase += pair.increment;
                pair.phase -= std::floor (pair.phase);
                const auto a = pair.first.processSample ({ saw, saw }, settings[0], envelope, 0.0f, 48);
                const auto b = pair.second.processSample (a, settings[1], envelope, 0.0f, 48);
                benchmark::DoNotOptimize (b);
            }
        }
    }
    const double audioSeconds = static_cast<double> (state.iterations()) * blockLength / sampleRate;
    state.counters["realtime_percent"] = benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Diode SVF 24 is the heaviest model (two oversampled cores); MG Ladder 24 and the MS20 models follow.
BENCHMARK (filterBankWorstCase)
    ->ArgNames ({ "filter1", "filter2" })
    ->Args ({ 7, 7 })   // Diode SVF 24 into Diode SVF 24
    ->Args ({ 7, 3 })   // Diode SVF 24 into MG Ladder 24
    ->Args ({ 3, 20 })  // MG Ladder 24 into MS20 Bandpass
    ->Args ({ 20, 21 }) // MS20 Bandpass into MS20 Peak
    ->Unit (benchmark::kMicrosecond);
} // namespace
