#include "dsp/filters/FilterModels.h"
#include "tools/OfflineRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int note = 21; // A0, 27.5 Hz
constexpr double fundamentalHz = 27.5;
// Saw harmonics near 27.5, 137.5, 247.5, 495, 990, 2008, 5005 and 13998 Hz.
constexpr std::array<int, 8> probeHarmonics { 1, 5, 9, 18, 36, 73, 182, 509 };

// A held saw on A0 (no drift, one unison voice) through filter 1 only, cutoff knob at 1 kHz and
// little resonance.
rsq::tools::RenderResult renderModel (int model, int quality)
{
    rsq::tools::RenderRequest request;
    request.sampleRate = sampleRate;
    request.tailSeconds = 0.05;
    request.notes.push_back ({ note, 0.0, 0.6, 100 });
    request.parameterValues.set ("oscA_drift", "0");
    request.parameterValues.set ("oscA_random_phase", "0");
    request.parameterValues.set ("cpu_quality", juce::String (quality));
    request.parameterValues.set ("filter_enabled", model == rsq::dsp::FilterModelCode::none ? "0" : "1");
    request.parameterValues.set ("filter_type", juce::String (model));
    request.parameterValues.set ("filter_cutoff", "1000");
    request.parameterValues.set ("filter_resonance", "0.1");
    request.parameterValues.set ("filter_drive", "0.1");
    return rsq::tools::render (request);
}

// Amplitude of each probed harmonic over the held part of the note (Hann-windowed DFT at the exact
// harmonic frequency, so the strong low harmonics cannot leak into the weak high ones).
std::array<double, probeHarmonics.size()> harmonicAmplitudes (const juce::AudioBuffer<float>& audio)
{
    std::array<double, probeHarmonics.size()> amplitude {};
    const int begin = static_cast<int> (0.2 * sampleRate);
    const int length = static_cast<int> (0.3 * sampleRate);
    const float* left = audio.getReadPointer (0);
    for (std::size_t h = 0; h < probeHarmonics.size(); ++h)
    {
        const double w = 2.0 * std::numbers::pi * fundamentalHz * probeHarmonics[h] / sampleRate;
        double re = 0.0, im = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const double hann = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * i / (length - 1));
            const double x = hann * left[begin + i];
            re += x * std::cos (w * i);
            im -= x * std::sin (w * i);
        }
        amplitude[h] = std::hypot (re, im);
    }
    return amplitude;
}

// Eco plays filter 1 of MS20 Bandpass and Peak as MS20 Highpass, and of the first three multi-output
// models as Warm HP 6.
int modelHeardAt (int model, int quality)
{
    if (quality > 0)
        return model;
    if (model == 20 || model == 21)
        return 19;
    if (model >= 22 && model <= 24)
        return 8;
    return model;
}

// The voice with a model against the same voice with no filter: the filter's gain at one harmonic
// per octave.
TEST (FilterRender, EveryModelPlaysWithTheResponseItsDescriptorNamesAtEveryQuality)
{
    for (int quality = 0; quality <= 2; ++quality)
    {
        const auto reference = renderModel (rsq::dsp::FilterModelCode::none, quality);
        ASSERT_TRUE (reference.ok) << reference.message;
        const auto dry = harmonicAmplitudes (reference.audio);

        for (int model = 0; model < rsq::dsp::FilterModelCode::none; ++model)
        {
            SCOPED_TRACE (testing::Message() << "model " << model << " quality " << quality);
            const auto result = renderModel (model, quality);
            ASSERT_TRUE (result.ok) << result.message;

            const auto& audio = result.audio;
            float peak = 0.0f;
            bool finite = true;
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                {
                    const float v = audio.getSample (ch, i);
                    finite = finite && std::isfinite (v);
                    peak = std::max (peak, std::abs (v));
                }
            ASSERT_TRUE (finite);
            EXPECT_LE (peak, 1.0f);

            const auto wet = harmonicAmplitudes (audio);
            std::array<double, probeHarmonics.size()> g {};
            for (std::size_t h = 0; h < g.size(); ++h)
                g[h] = wet[h] / std::max (dry[h], 1e-30);
            const double low = g.front(), high = g.back();
            const double most = *std::max_element (g.begin(), g.end());
            const double least = *std::min_element (g.begin() + 1, g.end() - 1);

            switch (rsq::dsp::filterModelInfo (modelHeardAt (model, quality)).response)
            {
                case rsq::dsp::FilterResponse::lowpass:  EXPECT_GT (low, 2.0 * high); break;
                case rsq::dsp::FilterResponse::highpass: // the diode highpass models keep some bottom end by design
                    EXPECT_GT (high, low);
                    EXPECT_GT (most, 2.0 * low);
                    break;
                case rsq::dsp::FilterResponse::bandpass: EXPECT_GT (most, 3.0 * low); EXPECT_GT (most, 3.0 * high); break;
                case rsq::dsp::FilterResponse::notch:    EXPECT_LT (least, 0.5 * std::min (low, high)); break;
                case rsq::dsp::FilterResponse::peak:     EXPECT_GT (most, 1.25 * std::min (low, high)); break;
                default:                                 EXPECT_GT (most, 0.05); break;
            }
        }
    }
}
} // namespace
