#include "dsp/filters/FilterLanes.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

// Voices' filters stepped side by side must give every voice, sample for sample and bit for bit,
// what its own processSample calls give: over every model, quality, rate and resonance, with voices
// whose settings, notes and inputs differ (so batches fill partly, lanes take different sub-step
// counts and some voices fall back to the one-at-a-time path), through silence, a fresh note, a NaN
// and a huge input.
namespace rsq::dsp
{
namespace
{
constexpr int voiceCount = 5;
constexpr int blockSize = 64;
constexpr int length = 768;
constexpr int silenceStart = 384, silenceEnd = 512; // silence: tails ring out, the silent skip is taken
constexpr int changeAt = 512;                       // other resonance and drive, a NaN and a huge sample
constexpr int freshNoteAt = 640;

struct LaneCase
{
    int model;
    int quality;
    double sampleRate;
    bool highResonance;
};

std::string caseName (const LaneCase& c)
{
    return "model " + std::to_string (c.model) + ", quality " + std::to_string (c.quality) + ", "
           + std::to_string (static_cast<int> (c.sampleRate)) + " Hz, " + (c.highResonance ? "high" : "low") + " resonance";
}

FilterSettings voiceSettings (const LaneCase& c, int voice)
{
    FilterSettings s;
    s.type = c.model;
    s.enabled = c.model != FilterModelCode::none;
    s.quality = c.quality;
    // Voices straddle the oversampling thresholds and the post stage's resting point.
    s.resonance = (c.highResonance ? 0.9f : 0.02f) + 0.02f * static_cast<float> (voice);
    s.drive = (c.highResonance ? 0.6f : 0.0f) + 0.01f * static_cast<float> (voice);
    s.treble = 0.25f - 0.2f * static_cast<float> (voice);
    s.envAmount = 0.6f;
    s.keyfollow = 0.5f;
    return s;
}

// Every voice's output and filter state after rendering the case in blocks with the given set.
struct Render
{
    std::vector<StereoSample> out[voiceCount];
    VoiceFilter filters[voiceCount];
};

void render (const LaneCase& c, FilterLaneSet set, Render& r)
{
    FilterSettings settings[voiceCount];
    for (int v = 0; v < voiceCount; ++v)
    {
        r.filters[v].prepare (c.sampleRate);
        settings[v] = voiceSettings (c, v);
        r.filters[v].noteOn (settings[v]);
        r.out[v].assign (length, {});
    }

    const auto fs = static_cast<float> (c.sampleRate);
    std::vector<StereoSample> input[voiceCount];
    std::vector<float> envelope (length);
    for (int v = 0; v < voiceCount; ++v)
    {
        input[v].resize (length);
        float phaseL = 0.1f * static_cast<float> (v), phaseR = 0.31f;
        uint32_t noise = 0x9e3779b9u + static_cast<uint32_t> (v);
        for (int i = 0; i < length; ++i)
        {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const float n = static_cast<float> (noise >> 8) * (2.0f / 16777216.0f) - 1.0f;
            phaseL += (110.0f + 37.0f * static_cast<float> (v)) / fs;
            phaseL -= std::floor (phaseL);
            phaseR += 164.0f / fs;
            phaseR -= std::floor (phaseR);
            const bool silent = i >= silenceStart && i < silenceEnd;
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
        FilterLaneVoice voices[voiceCount];
        for (int v = 0; v < voiceCount; ++v)
        {
            FilterSettings& s = settings[v];
            const float sweep = 0.5f - 0.5f * std::cos (2.0f * std::numbers::pi_v<float> * static_cast<float> (start) / 384.0f);
            s.cutoff = 60.0f * std::exp2 (sweep * 7.865f) * (1.0f + 0.1f * static_cast<float> (v));
            if (start == changeAt)
            {
                s.resonance = c.highResonance ? 0.6f : 0.985f - 0.01f * static_cast<float> (v);
                s.drive = c.highResonance ? 0.05f : 1.0f;
            }
            if (start == freshNoteAt)
            {
                s.resonance = c.highResonance ? 0.99f : 0.45f;
                s.cutoff = 3000.0f;
                r.filters[v].noteOn (s);
            }
            // The last voice ends early in the last block.
            const int count = v == voiceCount - 1 && start + blockSize == length ? blockSize / 2 : blockSize;
            voices[v] = { &r.filters[v], input[v].data() + start, r.out[v].data() + start, envelope.data() + start, s, 55 + 5 * v, count };
        }
        processFilterLanes (voices, voiceCount, set);
    }
}

bool sameBits (float a, float b) { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b) || (std::isnan (a) && std::isnan (b)); }

bool sameLadder (const LadderState& a, const LadderState& b)
{
    for (int i = 0; i < 4; ++i)
        if (! sameBits (a.stage[i], b.stage[i]))
            return false;
    return sameBits (a.previousInput, b.previousInput);
}

std::vector<LaneCase> allLaneCases()
{
    std::vector<LaneCase> cases;
    for (int model = 0; model < FilterModelCode::count; ++model)
        for (int quality : { 0, 1, 2 })
            for (double rate : { 44100.0, 48000.0, 96000.0 })
                for (bool high : { false, true })
                    cases.push_back ({ model, quality, rate, high });
    return cases;
}

void expectSameAsScalar (FilterLaneSet set)
{
    static Render reference, lanes;
    for (const LaneCase& c : allLaneCases())
    {
        render (c, FilterLaneSet::scalar, reference);
        render (c, set, lanes);
        for (int v = 0; v < voiceCount; ++v)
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
            const VoiceFilter& a = reference.filters[v];
            const VoiceFilter& b = lanes.filters[v];
            for (int ch = 0; ch < filterChannelCount; ++ch)
            {
                EXPECT_TRUE (sameBits (a.proTptState[ch].s1, b.proTptState[ch].s1)
                             && sameBits (a.proTptState[ch].s2, b.proTptState[ch].s2)
                             && sameBits (a.proTptState[ch].previousInput, b.proTptState[ch].previousInput)
                             && sameBits (a.lowpassColourState[ch], b.lowpassColourState[ch])
                             && sameBits (a.trebleTiltState[ch], b.trebleTiltState[ch]))
                    << caseName (c) << ", voice " << v << ", channel " << ch;
                EXPECT_TRUE (sameLadder (a.ladderState[ch], b.ladderState[ch])
                             && sameLadder (a.diodeLadderState[ch], b.diodeLadderState[ch])
                             && sameBits (a.exciterPhase[ch], b.exciterPhase[ch])
                             && sameBits (a.exciterLevel[ch], b.exciterLevel[ch]))
                    << caseName (c) << ", voice " << v << ", channel " << ch << ": ladder or exciter state";
            }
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
