#include "dsp/osc/StackShaping.h"
#include "dsp/osc/VoiceOscillator.h"
#include "dsp/osc/WaveGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The stack's slots stepped in lanes (SSE2, and AVX2 where this processor has it) against the
// scalar slot path, unisonSlotSample slot by slot: every sample and every piece of oscillator state
// bit for bit.
namespace rsq::dsp
{
namespace
{
std::vector<StackLaneSet> laneSetsHere()
{
    std::vector<StackLaneSet> sets { StackLaneSet::sse2 };
    if (widestStackLaneSet() == StackLaneSet::avx2)
        sets.push_back (StackLaneSet::avx2);
    return sets;
}

template <typename T>
bool sameBits (const T& a, const T& b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

// Where two oscillators' states differ, or "" where they agree bit for bit.
std::string stateDifference (const VoiceOscillator& a, const VoiceOscillator& b)
{
    const StackSlots& x = a.stack;
    const StackSlots& y = b.stack;
    struct Field
    {
        const char* name;
        bool same;
    };
    // clang-format off
    const Field fields[] {
        { "phase",            sameBits (x.phase, y.phase) },
        { "wobblePhase",      sameBits (x.wobblePhase, y.wobblePhase) },
        { "wobbleRatio",      sameBits (x.wobbleRatio, y.wobbleRatio) },
        { "wobbleCountdown",  sameBits (x.wobbleCountdown, y.wobbleCountdown) },
        { "reducedCountdown", x.reducedCountdown == y.reducedCountdown },
        { "toneLow",          sameBits (x.toneLow, y.toneLow) },
        { "toneHigh",         sameBits (x.toneHigh, y.toneHigh) },
        { "driveMemory",      sameBits (x.driveMemory, y.driveMemory) },
        { "sub phases",       std::equal (a.subOscillators.begin(), a.subOscillators.end(), b.subOscillators.begin(),
                                          [] (const SubOscillator& p, const SubOscillator& q) { return sameBits (p.phase, q.phase)
                                                                                                   && sameBits (p.toneLow, q.toneLow)
                                                                                                   && sameBits (p.toneHigh, q.toneHigh); }) },
    };
    // clang-format on
    std::string names;
    for (const Field& f : fields)
        if (! f.same)
            names += std::string (names.empty() ? "" : ", ") + f.name;
    return names;
}

struct LaneCase
{
    int wave, unison, quality, voices, hold;
    double rate;
};

OscillatorSettings laneCaseSettings (const LaneCase& c)
{
    OscillatorSettings s;
    s.waveIndex = c.wave;
    s.waveCategory = c.wave / 6;
    s.unisonVoices = c.unison;
    s.unisonDetune = 0.45f;
    s.stereoSpread = 0.65f;
    s.morph = 0.35f;
    s.phase = 0.1f;
    s.randomPhase = 0.6f;
    s.drift = 0.4f;
    s.toneBass = 0.3f;
    s.toneTreble = 0.25f;
    s.balance = 0.1f;
    s.level = 0.7f;
    return s;
}

// Renders a case sample by sample (and in a few runs), with the settings and the pitch moving
// mid-run as modulation and drift move them, on the given lane set. Returns the output samples.
std::vector<StereoSample> renderLaneCase (VoiceOscillator& osc, const LaneCase& c, StackLaneSet set)
{
    constexpr int length = 900;
    osc.stackLaneSet = set;
    OscillatorSettings s = laneCaseSettings (c);
    std::vector<StereoSample> out (static_cast<std::size_t> (length));
    float frequency = 180.0f;
    for (int i = 0; i < length;)
    {
        if (i % 7 == 0)
        {
            // Stepped modulation: morph, drift and the tone move on every update interval.
            s.morph = 0.35f + 0.3f * static_cast<float> ((i / 7) % 5) / 4.0f;
            s.drift = (i / 7) % 3 == 0 ? 0.0f : 0.4f + 0.1f * static_cast<float> ((i / 7) % 4);
            s.toneTreble = (i / 7) % 2 == 0 ? 0.25f : -0.4f;
        }
        if (i == 300)
        {
            frequency = 2900.0f; // a pitch change mid-run, high enough for the PolyBLEP to act
            s.unisonDetune = 0.9f;
            s.stereoSpread = 0.15f;
            s.phase = 0.7f;
        }
        if (i == 600)
            frequency = 0.5f; // below the 1 Hz floor
        // Mostly one sample per call, as a modulated voice renders; now and then a run.
        const int count = (i % 97 == 50) ? 33 : 1;
        osc.renderRun (out.data() + i, std::min (count, length - i), s, frequency, c.voices, c.quality);
        i += count;
    }
    return out;
}

std::vector<LaneCase> laneCases()
{
    std::vector<LaneCase> cases;
    for (int wave = 0; wave < waveCount; ++wave)
    {
        const bool stacked = wave == static_cast<int> (Wave::superSaw) || wave == static_cast<int> (Wave::hyperSaw);
        for (int unison = 1; unison <= 8; ++unison)
            for (int quality : { 0, 1, 2 })
            {
                if (! stacked)
                {
                    cases.push_back ({ wave, unison, quality, 1, 0, 48000.0 });
                    continue;
                }
                // One voice renders 3, 5 or 7 slots by unison count; two, at most 5; six, 3 or
                // (under the chord-onset hold) the centre alone.
                for (int voices : { 1, 2, 6 })
                    for (int hold : { 0, 250 })
                        for (double rate : { 44100.0, 48000.0, 96000.0 })
                            cases.push_back ({ wave, unison, quality, voices, hold, rate });
            }
    }
    return cases;
}
} // namespace

TEST (StackLaneEquality, EveryWaveUnisonQualityAndRateMatchesTheScalarSlotsBitForBit)
{
    const std::vector<StackLaneSet> sets = laneSetsHere();
    for (const LaneCase& c : laneCases())
    {
        VoiceOscillator reference;
        reference.prepare (c.rate);
        reference.restart (laneCaseSettings (c), 0x5EED1234u + static_cast<std::uint32_t> (c.unison), c.voices, c.quality,
                           c.hold);
        for (StackLaneSet set : sets)
        {
            SCOPED_TRACE (testing::Message() << "wave " << c.wave << " unison " << c.unison << " quality " << c.quality
                                             << " voices " << c.voices << " hold " << c.hold << " rate " << c.rate
                                             << (set == StackLaneSet::avx2 ? " avx2" : " sse2"));
            VoiceOscillator scalar = reference;
            VoiceOscillator lanes = reference;
            const std::vector<StereoSample> expected = renderLaneCase (scalar, c, StackLaneSet::scalar);
            const std::vector<StereoSample> got = renderLaneCase (lanes, c, set);
            for (std::size_t i = 0; i < expected.size(); ++i)
                if (! sameBits (expected[i].left, got[i].left) || ! sameBits (expected[i].right, got[i].right))
                {
                    ADD_FAILURE() << "sample " << i << ": " << got[i].left << ' ' << got[i].right << " (scalar "
                                  << expected[i].left << ' ' << expected[i].right << ')';
                    break;
                }
            EXPECT_EQ (stateDifference (scalar, lanes), "");
        }
    }
}

TEST (StackLaneEquality, SlotLanesStepOnlyTheActiveSlots)
{
    // Any set of slots, cheap or not: the active slots give unisonSlotSample's values and state, the
    // others keep their phase, wobble and countdown.
    for (StackLaneSet set : laneSetsHere())
        for (std::uint32_t active : { 0x08u, 0x2au, 0x6bu, 0x7fu, 0x41u, 0x14u })
            for (std::uint32_t cheap : { 0x00u, 0x77u, 0x7fu })
            {
                SCOPED_TRACE (testing::Message() << "active " << active << " cheap " << cheap << " set " << static_cast<int> (set));
                OscillatorSettings s = laneCaseSettings ({ 7, 8, 2, 1, 0, 48000.0 });
                VoiceOscillator lanes;
                lanes.prepare (48000.0);
                lanes.restart (s, 77u, 1, 2, 0);
                lanes.stackLaneSet = set;
                VoiceOscillator scalar = lanes;
                scalar.stackLaneSet = StackLaneSet::scalar;
                const VoiceOscillator::SlotContext context { 3300.0f, true, 0.6f, 0.5f };
                for (int k = 0; k < 200; ++k)
                {
                    float got[stackLaneCount] {}, expected[stackLaneCount] {};
                    lanes.unisonSlotLanes (got, active, cheap, 1, context);
                    scalar.unisonSlotLanes (expected, active, cheap, 1, context);
                    for (int slot = 0; slot < stackSlotCount; ++slot)
                        if ((active >> slot) & 1u)
                            ASSERT_TRUE (sameBits (got[slot], expected[slot])) << "call " << k << " slot " << slot;
                }
                EXPECT_EQ (stateDifference (scalar, lanes), "");
            }
}

TEST (StackLaneEquality, ShapedPairMatchesTwoChannelCalls)
{
    // Every stack shaping form, both treble signs, over inputs through the clip, fold and NaN.
    for (int shape : { 0, 1, 2, 3, 5, 6 })
        for (float amount : { 0.0f, 0.7f })
            for (float treble : { -0.6f, 0.0f, 0.5f })
            {
                OscillatorSettings s;
                s.shapeType = shape;
                s.shapeAmount1 = amount;
                s.shapeAmount2 = 0.3f;
                s.toneBass = 0.4f;
                s.toneTreble = treble;
                s.morph = 0.5f;
                s.unisonDetune = 0.6f;
                s.stereoSpread = 0.8f;
                const StackShaping shaping = makeStackShaping (s);
                std::array<float, 2> low {}, high {}, drive {};
                float scalarLow[2] {}, scalarHigh[2] {}, scalarDrive[2] {};
                for (int k = 0; k < 400; ++k)
                {
                    const float left = k == 399 ? std::nanf ("") : 2.2f * std::sin (0.05f * static_cast<float> (k));
                    const float right = -1.7f * std::sin (0.031f * static_cast<float> (k) + 0.4f);
                    StereoSample pair;
                    shapeStackPair (shaping, pair, left, right, low, high, drive);
                    const float l = shapeStackChannel (shaping, left, scalarLow[0], scalarHigh[0], scalarDrive[0]);
                    const float r = shapeStackChannel (shaping, right, scalarLow[1], scalarHigh[1], scalarDrive[1]);
                    ASSERT_TRUE (sameBits (pair.left, l) && sameBits (pair.right, r))
                        << "shape " << shape << " amount " << amount << " treble " << treble << " sample " << k;
                    ASSERT_TRUE (sameBits (low[1], scalarLow[1]) && sameBits (high[0], scalarHigh[0])
                                 && sameBits (drive[1], scalarDrive[1]));
                }
            }
}
} // namespace rsq::dsp

namespace rsq::dsp
{
TEST (StackLaneEquality, KeptSetupMatchesAFreshSetupUnderPerSampleModulation)
{
    // A modulated voice renders one sample per call with settings that move between samples. The
    // stack keeps what it derives from them while their bits hold; an oscillator that works its
    // setup out afresh before every sample must give the same bits.
    for (int wave : { 6, 7 })
        for (int unison = 1; unison <= 8; ++unison)
            for (int quality : { 0, 1, 2 })
                for (int voices : { 1, 3 })
                {
                    SCOPED_TRACE (testing::Message() << "wave " << wave << " unison " << unison << " quality " << quality
                                                     << " voices " << voices);
                    OscillatorSettings s = laneCaseSettings ({ wave, unison, quality, voices, 0, 48000.0 });
                    s.shapeType = unison % 3 == 0 ? 1 : (unison % 3 == 1 ? 3 : 0);
                    VoiceOscillator kept;
                    kept.prepare (48000.0);
                    kept.restart (s, 0xC0FFEEu + static_cast<std::uint32_t> (unison), voices, quality, unison == 4 ? 40 : 0);
                    VoiceOscillator fresh = kept;
                    // One keyed setting steps at a time and holds for three samples, so a setting
                    // the setup failed to follow would be missed while the others stay put.
                    float OscillatorSettings::* const keyed[] = {
                        &OscillatorSettings::morph,        &OscillatorSettings::unisonDetune, &OscillatorSettings::stereoSpread,
                        &OscillatorSettings::toneBass,     &OscillatorSettings::toneTreble,   &OscillatorSettings::shapeAmount1,
                        &OscillatorSettings::shapeAmount2, &OscillatorSettings::balance,      &OscillatorSettings::level,
                    };
                    for (int i = 0; i < 300; ++i)
                    {
                        if (i % 3 == 0)
                        {
                            const float step = static_cast<float> ((i * 37) % 11) / 10.0f;
                            s.*keyed[static_cast<std::size_t> (i / 3) % std::size (keyed)] = 0.2f + 0.6f * step;
                        }
                        s.drift = (i / 50) % 2 == 0 ? 0.4f : 0.0f;
                        const float stepped = static_cast<float> ((i / 7) % 3) / 2.0f;
                        const float frequency = 220.0f * (1.0f + 0.01f * stepped);
                        StereoSample a, b;
                        kept.render (a, s, frequency, voices, quality);
                        fresh.stackSetup.valid = false;
                        fresh.render (b, s, frequency, voices, quality);
                        ASSERT_TRUE (sameBits (a.left, b.left) && sameBits (a.right, b.right)) << "sample " << i;
                    }
                    EXPECT_EQ (stateDifference (kept, fresh), "");
                }
}
} // namespace rsq::dsp
