#include "EngineTestSupport.h"

#include "bench/HeavyPatch.h"
#include "dsp/filters/FilterModels.h"
#include "tests/support/SteadyProcessor.h"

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

// What a render plays beyond the chord: notes added at the second segment, and a release of
// every key at the third.
struct Script
{
    bool releaseAtLastSegment = false;
    int chordKeysAtSecondSegment = 0; // > 0: the added notes come as a chord of this size
};

// Presses a chord and renders the case's samples in the same segments either way, with two more
// notes starting at the second segment. The reference is marked as modulating an effect per sample,
// which sends every segment down the per-sample path; no route reaches an effect, so nothing else
// changes.
void render (ParameterSnapshot patch, bool perSample, Rendered& r, double sampleRate = 48000.0, const Script& script = {})
{
    patch.perSampleModulation = perSample;
    // Engines are costly to build and to reset (the effect rack's memory): each path keeps one,
    // prepared again only for a new rate, and every case ends by releasing its keys and silencing
    // its voices. Both engines go through the same cases, so what little they carry over (the
    // output stage's memory) is the same in both while they agree.
    static auto perSampleEngine = makePreparedEngine(), blockEngine = makePreparedEngine();
    SynthEngine* engine = perSample ? perSampleEngine.get() : blockEngine.get();
    if (engine->sampleRate != sampleRate)
        engine->prepare (sampleRate, 512);
    for (int key : { 45, 52, 60, 67 })
        press (*engine, patch, key, 70 + key / 2);
    r.audio.clear();
    for (int s = 0; s + 1 < static_cast<int> (std::size (segments)); ++s)
    {
        if (s == 1)
        {
            ParameterSnapshot chord = patch;
            if (script.chordKeysAtSecondSegment > 0)
            {
                chord.chordNoteCount = script.chordKeysAtSecondSegment;
                chord.protectedNote = 71;
            }
            press (*engine, chord, 71, 90);
            press (*engine, chord, 40, 60);
        }
        if (s == 2 && script.releaseAtLastSegment)
            for (int key : { 45, 52, 60, 67, 71, 40 })
                release (*engine, patch, key);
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

struct Route
{
    int source, target;
    float amount;
};

// A voice whose settings move per sample: two fast LFOs and the envelopes on up to two routes,
// oscillator A into filter 1, B into filter 2, C on the direct bus, the insert on.
struct ModulatedCase
{
    const char* name;
    int model1, model2;
    int routing, mixOrder;
    Route routes[2];
    Script script = {};
    int polyphony = 16;
};

ParameterSnapshot patchOf (const ModulatedCase& c)
{
    ParameterSnapshot s;
    s.filterRouting = c.routing;
    s.mixOrder = c.mixOrder;
    s.voicePolyphony = c.polyphony;
    const int destinations[3] { 0, 1, 2 };
    const float levels[3] { 0.5f, 0.4f, 0.2f };
    for (int i = 0; i < 3; ++i)
    {
        auto& osc = s.oscillators[static_cast<size_t> (i)];
        osc.enabled = true;
        osc.level = levels[i];
        osc.unisonVoices = 1;
        osc.waveIndex = 2 * i;
        osc.filterDestination = destinations[i];
        osc.semi = 7 * i;
        osc.drift = 0.3f;
    }
    const int models[2] { c.model1, c.model2 };
    for (int f = 0; f < 2; ++f)
    {
        auto& filter = s.filters[static_cast<size_t> (f)];
        filter.type = models[f];
        filter.enabled = models[f] != FilterModelCode::none;
        filter.cutoff = f == 0 ? 900.0f : 2500.0f;
        filter.resonance = 0.5f;
        filter.drive = 0.3f;
        filter.envAmount = 0.4f;
        filter.keyfollow = 0.3f;
    }
    s.insert.enabled = true;
    s.insert.type = 1;
    s.insert.mix = 0.6f;
    s.insert.params = { 0.7f, 0.5f, 0.3f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    s.envelopes[0].release = 0.001f;
    for (int l = 0; l < 2; ++l)
    {
        auto& lfo = s.lfos[static_cast<size_t> (l)];
        lfo.enabled = true;
        lfo.sync = false;
        lfo.rate = l == 0 ? 40.0f : 27.0f;
        lfo.level = 1.0f;
    }
    for (int r = 0; r < 2; ++r)
    {
        const Route& route = c.routes[r];
        if (route.target == 0)
            continue;
        auto& slot = s.modSlots[static_cast<size_t> (r)];
        slot.enabled = true;
        slot.source = route.source;
        slot.target = route.target;
        slot.amount = route.amount;
        s.modulationActive = true;
    }
    return s;
}

// The heavy bench patch, written through the parameters as a preset would be.
ParameterSnapshot heavyPatch()
{
    auto processor = rsq::test::makeSteadyProcessor();
    if (rsq::bench::applyPlainValues (*processor, rsq::bench::heavyPatchValues) != 0)
        ADD_FAILURE() << "a heavy patch parameter is missing";
    return processor->parameterCache.fillSnapshot();
}

// Renders a patch both ways and compares them bit for bit.
void expectPathsAgree (const ParameterSnapshot& patch, const std::string& name, double sampleRate = 48000.0,
                       const Script& script = {})
{
    static Rendered reference, phased;
    render (patch, true, reference, sampleRate, script);
    render (patch, false, phased, sampleRate, script);
    double worst = 0.0;
    int first = -1;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double d = std::abs (static_cast<double> (reference.audio.getSample (ch, i)) - phased.audio.getSample (ch, i));
            if (d > 0.0 && first < 0)
                first = i;
            worst = std::max (worst, d);
        }
    const double rms = std::sqrt (reference.sumOfSquares / (2.0 * length));
    ASSERT_GT (rms, 1.0e-4) << name << ": the case must sound";
    ASSERT_EQ (worst, 0.0) << name << ": first difference at sample " << first << ", worst " << worst / rms << " of the RMS";
}
} // namespace

TEST (PhasedRender, BlocksGiveWhatThePerSamplePathGivesForEveryFilterModel)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int model = 0; model < FilterModelCode::count; ++model)
            for (int quality : { 0, 1, 2 })
                for (bool high : { false, true })
                {
                    const PathCase c { model, quality, rate, high };
                    expectPathsAgree (patchOf (c), caseName (c), rate);
                    if (HasFatalFailure())
                        return;
                }
}
} // namespace rsq::dsp::testing

namespace rsq::dsp::testing
{
// Voices whose settings move per sample render their blocks in phases too, their filters side by
// side with other voices': every route target the later passes read, both routings and mix
// orders, voices ending, starting in a chord's half-rate hold or stealing inside a block.
TEST (PhasedRender, ModulatedVoicesGiveWhatThePerSamplePathGives)
{
    using namespace FilterModelCode;
    constexpr int lfoA = 14, lfoB = 15, envelopeA = 10;
    constexpr int pitchFine = 2, oscALevel = 5, cutoff = 39, resonance = 40, drive = 41, insertMix = 45, insertParam = 46,
                  pan = 50, gain = 51;
    // clang-format off
    const ModulatedCase cases[] = {
        { "cutoff and resonance, Pro TPT into MG Ladder",    proTptLp12, mgLadder24, 0, 0, { { lfoA, cutoff, 0.8f },     { lfoB, resonance, 0.5f } } },
        { "drive and insert mix, insert first",              mgLadder24, proTptLp12, 0, 1, { { lfoA, drive, 0.6f },      { lfoB, insertMix, -0.5f } } },
        { "pan and gain, parallel",                          proTptLp12, mgLadder24, 1, 0, { { lfoA, pan, 0.9f },        { lfoB, gain, -0.4f } } },
        { "pitch and insert, parallel, insert first",        mgLadder24, proTptHp12, 1, 1, { { lfoA, pitchFine, 0.5f },  { envelopeA, insertParam, 0.3f } } },
        { "oscillator A's level dips out of filter 1",       diodeSvf24, mgLadder24, 0, 0, { { lfoA, oscALevel, -1.0f }, { lfoB, cutoff, 0.4f } } },
        { "filter 2 off, cutoff",                            proTptLp12, none,       0, 0, { { lfoA, cutoff, -0.7f },    {} } },
        { "voices end inside a block",                       mgLadder24, proTptLp12, 0, 0, { { lfoA, cutoff, 0.5f },     { lfoB, pan, 0.5f } }, { true, 0 } },
        { "chord onset with its half-rate hold",             diodeSvf24, mgLadder24, 0, 0, { { lfoA, cutoff, 0.5f },     { lfoB, gain, 0.3f } }, { false, 4 } },
        { "a steal's crossfade",                             mgLadder24, mgLadder24, 1, 0, { { lfoA, resonance, 0.5f },  { lfoB, pan, -0.6f } }, {}, 4 },
        // No route: the block path, its second filters side by side too.
        { "no route, serial",                                proTptLp12, mgLadder24, 0, 0, {} },
        { "no route, parallel",                              mgLadder24, diodeSvf24, 1, 0, {} },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        expectPathsAgree (patchOf (c), c.name, 48000.0, c.script);
        if (HasFatalFailure())
            return;
    }

    // Voice modifiers alone move the settings per sample too.
    ParameterSnapshot modifiers = patchOf (cases[0]);
    modifiers.modSlots = {};
    modifiers.modulationActive = false;
    modifiers.mixmodVoice = 0.5f;
    modifiers.filtermodCutoff = 0.3f;
    modifiers.voiceModifiersActive = true;
    expectPathsAgree (modifiers, "voice modifiers");

    // The heavy bench patch, in both routings and both mix orders, at two rates.
    const ParameterSnapshot heavy = heavyPatch();
    ASSERT_TRUE (heavy.modulationActive);
    for (int routing : { 0, 1 })
        for (int mixOrder : { 0, 1 })
        {
            ParameterSnapshot p = heavy;
            p.filterRouting = routing;
            p.mixOrder = mixOrder;
            const std::string name = "heavy patch, routing " + std::to_string (routing) + ", mix order " + std::to_string (mixOrder);
            expectPathsAgree (p, name);
            expectPathsAgree (p, name + ", 96 kHz", 96000.0);
            if (HasFatalFailure())
                return;
        }
}
} // namespace rsq::dsp::testing
