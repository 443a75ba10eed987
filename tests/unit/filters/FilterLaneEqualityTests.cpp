#include "dsp/filters/FilterLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

// Voices' filters stepped side by side must give every voice, sample for sample and bit for bit,
// what its own processSample calls give, and leave every filter's state where those calls leave it
// after every block: over every model, quality, rate and resonance, with voices whose settings, notes
// and inputs differ (so batches fill partly, lanes take different sub-step counts and move between
// batches as the smoothed resonance crosses a threshold, and some voices fall back to the
// one-at-a-time path), through silences that start and end inside blocks, a quality change, voices
// that stop short inside a block, a fresh note, a NaN and a huge input. A crowd of 64 voices over
// every Pro TPT model also fills more batches than there is room for, and steady runs (where the
// context holds for long) show a channel that comes back into another lane bringing its constants;
// crowds of self-oscillating Diode SVF, Diode HP and Sallen voices, and of the Lite models side by
// side, fill their batches in full; and the resonance moves while the drive holds.
namespace rsq::dsp
{
namespace
{
constexpr int maxVoices = 64;
constexpr int blockSize = 64;
constexpr int length = 768;
constexpr int silenceStart = 384, silenceEnd = 512; // silence: tails ring out, the silent skip is taken
constexpr int qualityChangeAt = 448;                // odd voices one quality lower
constexpr int changeAt = 512;                       // other resonance and drive, a NaN and a huge sample
constexpr int freshNoteAt = 640;

struct LaneCase
{
    int model; // -1: the five Pro TPT models in turn; -2: the seven Lite models; -3: the four MS20 models;
               // -4: the sixteen multi-output models; -5: the five Warm TPT models
    int quality;
    double sampleRate;
    bool highResonance;
    int voices = 5;
    bool steady = false; // a fixed cutoff with no envelope or key follow: the context holds for long runs
    bool driveHeld = false; // the change moves the resonance alone
};

std::string caseName (const LaneCase& c)
{
    return "model " + std::to_string (c.model) + ", quality " + std::to_string (c.quality) + ", "
           + std::to_string (static_cast<int> (c.sampleRate)) + " Hz, " + (c.highResonance ? "high" : "low") + " resonance, "
           + std::to_string (c.voices) + " voices" + (c.steady ? ", steady" : "")
           + (c.driveHeld ? ", drive held" : "");
}

FilterSettings voiceSettings (const LaneCase& c, int voice)
{
    FilterSettings s;
    s.type = c.model >= 0 ? c.model
             : c.model == -1 ? FilterModelCode::proTptLp12 + voice % 5
             : c.model == -3 ? FilterModelCode::ms20Lowpass + voice % 4
             : c.model == -4 ? FilterModelCode::firstMultiOutput + voice % 16
             : c.model == -5 ? FilterModelCode::warmTptLp12 + voice % 5
                             : FilterModelCode::firstLite + voice % (FilterModelCode::lastLite - FilterModelCode::firstLite + 1);
    s.enabled = s.type != FilterModelCode::none;
    s.quality = c.quality;
    // Voices straddle the oversampling thresholds and the post stage's resting point.
    const float spread = static_cast<float> (voice % 8);
    s.resonance = (c.highResonance ? 0.9f : 0.02f) + 0.02f * spread;
    s.drive = (c.highResonance ? 0.6f : 0.0f) + 0.01f * spread;
    s.treble = 0.25f - 0.2f * static_cast<float> (voice % 5);
    s.envAmount = c.steady ? 0.0f : 0.6f;
    s.keyfollow = c.steady ? 0.0f : 0.5f;
    return s;
}

// Every state block of one channel of a filter, float by float: whatever a lane kernel reads and
// writes back must come back as the channel's own calls leave it.
using LaneState = std::vector<float>;

template <typename Block>
void appendBlock (LaneState& out, const Block& block)
{
    static_assert (sizeof (Block) % sizeof (float) == 0);
    float values[sizeof (Block) / sizeof (float)];
    std::memcpy (values, &block, sizeof (Block));
    out.insert (out.end(), std::begin (values), std::end (values));
}

LaneState channelState (const VoiceFilter& f, std::size_t ch)
{
    LaneState state;
    appendBlock (state, f.svf[ch]);
    appendBlock (state, f.trebleTiltState[ch]);
    appendBlock (state, f.lowpassColourState[ch]);
    appendBlock (state, f.exciterPhase[ch]);
    appendBlock (state, f.exciterLevel[ch]);
    appendBlock (state, f.ladderState[ch]);
    appendBlock (state, f.diodeLadderState[ch]);
    appendBlock (state, f.warmState[ch]);
    appendBlock (state, f.proTptState[ch]);
    appendBlock (state, f.sallenState[ch]);
    appendBlock (state, f.otaState[ch]);
    appendBlock (state, f.diodeState[ch]);
    appendBlock (state, f.highpassState[ch]);
    appendBlock (state, f.ms20State[ch]);
    appendBlock (state, f.peakState[ch]);
    return state;
}

// Every voice's output, and its filter's lane state after each block, rendering the case in blocks
// with the given set.
struct Render
{
    std::vector<StereoSample> out[maxVoices];
    VoiceFilter filters[maxVoices];
    std::vector<LaneState> states[maxVoices]; // block by block, left then right
    int channelSamples = 0; // of every voice, both channels
    int laneSamples = 0;    // of those, the ones that went through a lane kernel
};

void render (const LaneCase& c, FilterLaneSet set, Render& r)
{
    const int voiceCount = c.voices;
    FilterSettings settings[maxVoices];
    for (int v = 0; v < voiceCount; ++v)
    {
        r.filters[v].prepare (c.sampleRate);
        settings[v] = voiceSettings (c, v);
        r.filters[v].noteOn (settings[v]);
        r.out[v].assign (length, {});
        r.states[v].clear();
    }
    r.channelSamples = r.laneSamples = 0;

    const auto fs = static_cast<float> (c.sampleRate);
    std::vector<StereoSample> input[maxVoices];
    std::vector<float> envelope (length);
    for (int v = 0; v < voiceCount; ++v)
    {
        input[v].resize (length);
        float phaseL = 0.1f * static_cast<float> (v % 10), phaseR = 0.31f;
        uint32_t noise = 0x9e3779b9u + static_cast<uint32_t> (v);
        for (int i = 0; i < length; ++i)
        {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const float n = static_cast<float> (noise >> 8) * (2.0f / 16777216.0f) - 1.0f;
            phaseL += (110.0f + 37.0f * static_cast<float> (v % 9)) / fs;
            phaseL -= std::floor (phaseL);
            phaseR += 164.0f / fs;
            phaseR -= std::floor (phaseR);
            // Each voice's silence starts and ends at its own place inside a block; a short one
            // follows the fresh note's first few samples, while only the lanes hold its ringing.
            const bool silent = (i >= silenceStart + 7 * (v % 5) && i < silenceEnd - 11 * (v % 4))
                                || (i >= freshNoteAt + 5 + v % 3 && i < freshNoteAt + 40);
            input[v][static_cast<size_t> (i)] = silent ? StereoSample {}
                                                       : StereoSample { 0.7f * (2.0f * phaseL - 1.0f) + 0.2f * n,
                                                                        0.6f * (2.0f * phaseR - 1.0f) - 0.15f * n };
        }
    }
    input[1][changeAt + 20].left = std::numeric_limits<float>::quiet_NaN();
    input[2][changeAt + 21].right = 1.0e30f;
    for (int i = 0; i < length; ++i)
    {
        const float t = static_cast<float> (i % 256) / 256.0f;
        envelope[static_cast<size_t> (i)] = std::min (1.0f, 8.0f * t) * std::exp (-3.0f * t);
    }

    for (int start = 0; start < length; start += blockSize)
    {
        FilterLaneVoice voices[maxVoices];
        for (int v = 0; v < voiceCount; ++v)
        {
            FilterSettings& s = settings[v];
            const float sweep = 0.5f - 0.5f * std::cos (2.0f * std::numbers::pi_v<float> * static_cast<float> (start) / 384.0f);
            s.cutoff = (c.steady ? 1500.0f : 60.0f * std::exp2 (sweep * 7.865f)) * (1.0f + 0.1f * static_cast<float> (v % 7));
            if (start == changeAt)
            {
                s.resonance = c.highResonance ? 0.6f : 0.985f - 0.01f * static_cast<float> (v);
                if (! c.driveHeld)
                    s.drive = c.highResonance ? 0.05f : 1.0f;
            }
            if (start == qualityChangeAt && v % 2 == 1)
                s.quality = std::max (s.quality - 1, 0);
            if (start == freshNoteAt)
            {
                s.resonance = c.highResonance ? 0.99f : 0.45f;
                s.cutoff = 3000.0f;
                r.filters[v].noteOn (s);
            }
            // The last voice ends early in the last block; now and then another stops short.
            const int block = start / blockSize;
            const int count = v == voiceCount - 1 && start + blockSize == length ? blockSize / 2
                              : (v + block) % 7 == 3                             ? blockSize - 1 - 9 * (block % 6)
                                                                                 : blockSize;
            voices[v] = { &r.filters[v], input[v].data() + start, r.out[v].data() + start, envelope.data() + start, s, 55 + 5 * v, count };
        }
        r.laneSamples += processFilterLanes (voices, voiceCount, set);
        for (int v = 0; v < voiceCount; ++v)
            r.channelSamples += filterChannelCount * voices[v].count;
        for (int v = 0; v < voiceCount; ++v)
            for (std::size_t ch = 0; ch < filterChannelCount; ++ch)
                r.states[v].push_back (channelState (r.filters[v], ch));
    }
}

bool sameBits (float a, float b) { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b) || (std::isnan (a) && std::isnan (b)); }

bool sameState (const LaneState& a, const LaneState& b)
{
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(), sameBits);
}

std::vector<LaneCase> allLaneCases()
{
    std::vector<LaneCase> cases;
    for (int model = 0; model < FilterModelCode::count; ++model)
        for (int quality : { 0, 1, 2 })
            for (double rate : { 44100.0, 48000.0, 96000.0 })
                for (bool high : { false, true })
                    cases.push_back ({ model, quality, rate, high });
    // OTA voices in full groups, driven hard, on every quality tier, and the resonance moving while
    // their drive holds.
    for (int model : { FilterModelCode::otaSvf18, FilterModelCode::otaHp12 })
        for (int quality : { 0, 1, 2 })
            for (bool steady : { false, true })
            {
                cases.push_back ({ model, quality, 48000.0, true, maxVoices, steady });
                cases.push_back ({ model, quality, 48000.0, false, 8, steady, true });
            }
    for (bool steady : { false, true })
    {
        for (int quality : { 1, 2 })
            for (bool high : { false, true })
                cases.push_back ({ -1, quality, 48000.0, high, maxVoices, steady });
        cases.push_back ({ FilterModelCode::proTptLp12, 2, 48000.0, true, 5, steady });
        // Diode SVF voices in full groups, self-oscillating and driven, on every quality tier.
        for (int quality : { 0, 1, 2 })
            cases.push_back ({ FilterModelCode::diodeSvf24, quality, 48000.0, true, maxVoices, steady });
        // Diode HP voices of both orders in full groups, self-oscillating and driven, on every quality tier.
        for (int model : { FilterModelCode::diodeHp18, FilterModelCode::diodeHp24 })
            for (int quality : { 0, 1, 2 })
                cases.push_back ({ model, quality, 48000.0, true, maxVoices, steady });
        // Band and notch voices in full groups, ringing and driven (their stages have one tier).
        for (int model : { FilterModelCode::bandSvf12, FilterModelCode::bandSvf24, FilterModelCode::notchSmooth12,
                           FilterModelCode::notchSmooth24 })
            cases.push_back ({ model, 2, 48000.0, true, maxVoices, steady });
        for (int model : { FilterModelCode::peakWarm12, FilterModelCode::peakWarm24 })
            for (int quality : { 0, 1, 2 })
                cases.push_back ({ model, quality, 48000.0, true, maxVoices, steady });
        // The four MS20 responses side by side in full groups, self-oscillating and driven.
        for (int quality : { 0, 1, 2 })
            cases.push_back ({ -3, quality, 48000.0, true, maxVoices, steady });
        // The five Warm TPT responses side by side in full groups, driven and resonant.
        for (int quality : { 0, 1, 2 })
            cases.push_back ({ -5, quality, 48000.0, true, maxVoices, steady });
        // Warm SVF 6 and Warm HP 6 voices in full groups.
        for (int model : { FilterModelCode::warmSvf6, FilterModelCode::warmHp6 })
            for (int quality : { 0, 1, 2 })
                cases.push_back ({ model, quality, 48000.0, true, maxVoices, steady });
        // Sallen LP 12 voices in full groups, self-oscillating and driven.
        for (int quality : { 0, 2 })
            cases.push_back ({ FilterModelCode::sallenLp12, quality, 48000.0, true, maxVoices, steady });
    }
    // Crowds of Lite voices, the seven models side by side.
    for (bool steady : { false, true })
        for (bool high : { false, true })
            cases.push_back ({ -2, 0, 48000.0, high, maxVoices, steady });
    // Voices on every multi-output model sharing batches, self-oscillating and driven or quiet, and
    // the resonance moving while their drive holds.
    for (bool steady : { false, true })
    {
        for (bool high : { false, true })
            cases.push_back ({ -4, 1, 48000.0, high, maxVoices, steady });
        cases.push_back ({ -4, 0, 44100.0, false, 16, steady, true });
    }
    // The resonance moving while the drive holds, with the cutoff moving and holding.
    for (int model : { FilterModelCode::mgLadder24, FilterModelCode::diodeSvf24, FilterModelCode::diodeHp18,
                       FilterModelCode::diodeHp24, FilterModelCode::peakWarm12, FilterModelCode::peakWarm24, -3, -5,
                       FilterModelCode::warmSvf6, FilterModelCode::warmHp6, FilterModelCode::sallenLp12 })
        for (int quality : { 0, 1, 2 })
            for (bool steady : { false, true })
                cases.push_back ({ model, quality, 48000.0, false, 8, steady, true });
    // Diode SVF voices whose resonance falls from above the effective resonance's ceiling while the drive
    // holds: the input stage and the voicing chain move while the effective resonance rests.
    for (int quality : { 0, 1, 2 })
        cases.push_back ({ FilterModelCode::diodeSvf24, quality, 48000.0, true, 8, false, true });
    for (int model : { FilterModelCode::bandSvf12, FilterModelCode::bandSvf24, FilterModelCode::notchSmooth12,
                       FilterModelCode::notchSmooth24 })
        for (bool steady : { false, true })
            cases.push_back ({ model, 2, 48000.0, false, 8, steady, true });
    return cases;
}

void expectSameAsScalar (FilterLaneSet set)
{
    static Render reference, lanes;
    for (const LaneCase& c : allLaneCases())
    {
        render (c, FilterLaneSet::scalar, reference);
        render (c, set, lanes);
        for (int v = 0; v < c.voices; ++v)
        {
            int mismatches = 0, first = -1;
            for (int i = 0; i < length; ++i)
            {
                const StereoSample a = reference.out[v][static_cast<size_t> (i)];
                const StereoSample b = lanes.out[v][static_cast<size_t> (i)];
                if (! sameBits (a.left, b.left) || ! sameBits (a.right, b.right))
                {
                    first = first < 0 ? i : first;
                    ++mismatches;
                }
            }
            EXPECT_EQ (mismatches, 0) << caseName (c) << ", voice " << v << ", first at sample " << first;
            const auto& a = reference.states[v];
            const auto& b = lanes.states[v];
            for (std::size_t i = 0; i < a.size(); ++i)
                if (! sameState (a[i], b[i]))
                {
                    ADD_FAILURE() << caseName (c) << ", voice " << v << ": state after block " << i / filterChannelCount
                                  << ", channel " << i % filterChannelCount;
                    break;
                }
        }
        // A kernel that silently left its voices on the scalar path would pass the comparisons above:
        // outside the silences, every sample of a model with lanes goes through them.
        if (c.model != FilterModelCode::none)
        {
            EXPECT_GE (2 * lanes.laneSamples, lanes.channelSamples) << caseName (c) << ": too few samples in the lanes";
        }
        if (::testing::Test::HasFailure())
            return; // one case's report is enough to go on
    }
}
} // namespace

TEST (FilterLanes, SseLanesGiveEveryVoiceItsOwnSamples)
{
    expectSameAsScalar (FilterLaneSet::sse2);
}

TEST (FilterLanes, Avx2LanesGiveEveryVoiceItsOwnSamples)
{
    if (widestFilterLaneSet() != FilterLaneSet::avx2)
        GTEST_SKIP() << "this processor has no AVX2";
    expectSameAsScalar (FilterLaneSet::avx2);
}
} // namespace rsq::dsp
