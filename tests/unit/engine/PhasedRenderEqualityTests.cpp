#include "EngineTestSupport.h"

#include "dsp/filters/FilterModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The engine renders a block in phases (every voice's oscillators, then the first filters of all
// voices side by side in lanes, then each voice's rest) and a segment longer than a block sample by
// sample, each voice on its own. Both must give the same output: the per-sample path is the
// reference the faster one is measured against. Checked through the whole engine for every filter
// model, quality, rate and resonance, with a chord whose voices differ in note and velocity, a
// filter envelope moving the cutoff, and voices that start inside the render.
namespace rsq::dsp::testing
{
namespace
{
constexpr int length = 600;
constexpr int segments[] { 0, 256, 448, length }; // blocks of 256, 192 and 152 samples

struct PathCase
{
    int model;
    int quality;
    double sampleRate;
    bool highResonance;
};

std::string caseName (const PathCase& c)
{
    return "model " + std::to_string (c.model) + ", quality " + std::to_string (c.quality) + ", "
           + std::to_string (static_cast<int> (c.sampleRate)) + " Hz, " + (c.highResonance ? "high" : "low") + " resonance";
}

ParameterSnapshot patchOf (const PathCase& c)
{
    ParameterSnapshot s;
    s.cpuQuality = c.quality;
    s.oscillators[0].level = 0.8f;
    s.oscillators[0].unisonVoices = 1;
    s.oscillators[1].enabled = true;
    s.oscillators[1].level = 0.4f;
    s.oscillators[1].waveIndex = 2;
    s.oscillators[2].enabled = false;
    auto& f = s.filters[0];
    f.type = c.model;
    f.enabled = c.model != FilterModelCode::none;
    f.quality = c.quality;
    f.cutoff = 700.0f;
    f.resonance = c.highResonance ? 0.92f : 0.05f;
    f.drive = c.highResonance ? 0.5f : 0.0f;
    f.treble = 0.2f;
    f.envAmount = 0.5f;
    f.keyfollow = 0.4f;
    return s;
}

struct Rendered
{
    juce::AudioBuffer<float> audio { 2, length };
    double sumOfSquares = 0.0;
};

// Presses a chord and renders the case's samples in the same segments either way, with two more
// notes starting at the second segment. The reference is marked as modulating an effect per sample,
// which sends every segment down the per-sample path; no route reaches an effect, so nothing else
// changes.
void render (const PathCase& c, bool perSample, Rendered& r)
{
    ParameterSnapshot patch = patchOf (c);
    patch.perSampleModulation = perSample;
    // Engines are costly to build and to reset (the effect rack's memory): each path keeps one,
    // prepared again only for a new rate, and every case ends by releasing its keys and silencing
    // its voices. Both engines go through the same cases, so what little they carry over (the
    // output stage's memory) is the same in both while they agree.
    static auto perSampleEngine = makePreparedEngine(), blockEngine = makePreparedEngine();
    SynthEngine* engine = perSample ? perSampleEngine.get() : blockEngine.get();
    if (engine->sampleRate != c.sampleRate)
        engine->prepare (c.sampleRate, 512);
    for (int key : { 45, 52, 60, 67 })
        press (*engine, patch, key, 70 + key / 2);
    r.audio.clear();
    for (int s = 0; s + 1 < static_cast<int> (std::size (segments)); ++s)
    {
        if (s == 1)
        {
            press (*engine, patch, 71, 90);
            press (*engine, patch, 40, 60);
        }
        engine->renderSegment (r.audio, segments[s], segments[s + 1] - segments[s], patch);
    }
    for (int key : { 45, 52, 60, 67, 71, 40 })
        release (*engine, patch, key);
    for (auto& voice : engine->voices)
        voice.reset();
    r.sumOfSquares = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            r.sumOfSquares += static_cast<double> (r.audio.getSample (ch, i)) * r.audio.getSample (ch, i);
}
} // namespace

TEST (PhasedRender, BlocksGiveWhatThePerSamplePathGivesForEveryFilterModel)
{
    static Rendered reference, phased;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int model = 0; model < FilterModelCode::count; ++model)
            for (int quality : { 0, 1, 2 })
                for (bool high : { false, true })
                {
                    const PathCase c { model, quality, rate, high };
                    render (c, true, reference);
                    render (c, false, phased);
                    double worst = 0.0;
                    int first = -1;
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < length; ++i)
                        {
                            const double d = std::abs (static_cast<double> (reference.audio.getSample (ch, i))
                                                       - phased.audio.getSample (ch, i));
                            if (d > 0.0 && first < 0)
                                first = i;
                            worst = std::max (worst, d);
                        }
                    const double rms = std::sqrt (reference.sumOfSquares / (2.0 * length));
                    ASSERT_GT (rms, 1.0e-4) << caseName (c) << ": the case must sound";
                    ASSERT_EQ (worst, 0.0) << caseName (c) << ": first difference at sample " << first
                                           << ", worst " << worst / rms << " of the RMS";
                }
}
} // namespace rsq::dsp::testing
