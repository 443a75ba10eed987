/*
 * Tests VoiceEnvelope's stage timing and shape, along with the free envelopeCurve function. Each
 * test sets a sample rate, calls start with a velocity and settings, then ticks and reads output
 * once per sample through run. The settings are passed on every call, so a change made mid-note,
 * such as a new sustain level, takes effect on the next tick. Stage lengths are whole sample
 * counts, and the last sample of each ramp lands exactly on its target.
 */
#include "dsp/voice/VoiceEnvelope.h"
#include "processor/ParameterSnapshot.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace rsq::dsp;

namespace
{
// Ticks the envelope n times and returns the outputs.
std::vector<float> run (VoiceEnvelope& envelope, const EnvelopeSettings& settings, int n)
{
    // out[k] holds the output after k+1 ticks.
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
    {
        envelope.tick (settings);
        out.push_back (envelope.output (settings));
    }
    return out;
}

VoiceEnvelope envelopeAt (double sampleRate)
{
    VoiceEnvelope envelope;
    envelope.setSampleRate (sampleRate);
    return envelope;
}

// Velocity 0 makes velocityGain 1 whatever velocity start receives. The slopes keep their
// defaults, which the tests below expect to give straight ramps.
EnvelopeSettings linear (float attack, float decay, float sustain, float release)
{
    EnvelopeSettings s;
    s.attack = attack;
    s.decay = decay;
    s.sustain = sustain;
    s.release = release;
    s.velocity = 0.0f;
    return s;
}
} // namespace

// Slope 0 leaves t unchanged, slope 1 gives t to the power 0.25, and slope -1 gives t to the power
// 4 (0.5 becomes 0.0625). Slope is held to -1..1 and t is held to at most 1.
TEST (VoiceEnvelope, CurveFollowsSlopeExponent)
{
    EXPECT_FLOAT_EQ (envelopeCurve (0.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ (envelopeCurve (0.5f, 1.0f), std::pow (0.5f, 0.25f));
    EXPECT_FLOAT_EQ (envelopeCurve (0.5f, -1.0f), 0.0625f);
    EXPECT_FLOAT_EQ (envelopeCurve (0.5f, 5.0f), std::pow (0.5f, 0.25f)); // slope clamped
    EXPECT_FLOAT_EQ (envelopeCurve (2.0f, -1.0f), 1.0f);                  // t clamped
}

// The stage length is rate times time, truncated, but never below one sample: 48000 x 0.005 = 240,
// 44100 x 0.001 = 44.1 gives 44, and 2000 x 0.0001 = 0.2 gives 1. Output after tick p is p/N,
// except that the last tick gives exactly 1 rather than (N-1)/N.
TEST (VoiceEnvelope, AttackLastsItsWholeSampleCount)
{
    struct Case { double rate; float attack; int samples; };
    for (const Case c : { Case { 48000.0, 0.005f, 240 }, Case { 44100.0, 0.001f, 44 }, Case { 2000.0, 0.0001f, 1 } })
    {
        SCOPED_TRACE (c.samples);
        auto envelope = envelopeAt (c.rate);
        const auto settings = linear (c.attack, 0.1f, 0.5f, 0.1f);
        envelope.start (1.0f, settings);
        EXPECT_EQ (envelope.stageLength, c.samples);
        const auto out = run (envelope, settings, c.samples);
        for (int p = 0; p + 1 < c.samples; ++p)
            ASSERT_FLOAT_EQ (out[static_cast<size_t> (p)], static_cast<float> (p) / static_cast<float> (c.samples));
        EXPECT_EQ (out.back(), 1.0f);
        EXPECT_EQ (envelope.stage, EnvelopeStage::decay);
    }
}

// 44100 x 0.01 = 441 delay samples. The first attack tick also outputs 0, so 442 zeros come before
// the first positive value.
TEST (VoiceEnvelope, DelayHoldsZeroThenAttackStartsFromZero)
{
    auto envelope = envelopeAt (44100.0);
    auto settings = linear (0.01f, 0.1f, 0.5f, 0.1f);
    settings.delay = 0.01f;
    envelope.start (1.0f, settings);
    EXPECT_EQ (envelope.stage, EnvelopeStage::delay);
    EXPECT_EQ (envelope.delaySamples, 441);
    const auto out = run (envelope, settings, 443);
    for (int i = 0; i < 442; ++i)
        ASSERT_EQ (out[static_cast<size_t> (i)], 0.0f) << i;
    EXPECT_GT (out[442], 0.0f);
}

TEST (VoiceEnvelope, DecayEndsOnSustainAndSustainFollowsSetting)
{
    // At 1000.5 Hz every time maps to slightly more than a whole count: 2.001 gives 2 samples and
    // 4.002 gives 4. Attack outputs 0 then 1, and decay outputs 1, 0.75, 0.5 and then 0, its last
    // tick snapping to sustain instead of 0.25.
    auto envelope = envelopeAt (1000.5);
    auto settings = linear (0.002f, 0.004f, 0.0f, 0.1f); // 2 and 4 samples
    envelope.start (1.0f, settings);
    const auto out = run (envelope, settings, 10);
    EXPECT_FLOAT_EQ (out[2], 1.0f);  // decay starts at 1
    EXPECT_FLOAT_EQ (out[3], 0.75f);
    EXPECT_EQ (out[5], 0.0f);        // decay ends exactly on sustain 0
    EXPECT_EQ (envelope.stage, EnvelopeStage::sustain);
    settings.sustain = 0.4f;
    envelope.tick (settings);
    EXPECT_FLOAT_EQ (envelope.output (settings), 0.4f);
}

TEST (VoiceEnvelope, LinearReleaseFallsToZeroOnItsLastSample)
{
    auto envelope = envelopeAt (1000.5);
    // Attack and decay take 1 sample each here, so sustain is reached within 5 ticks. The release
    // is 10.005, which gives 10 samples.
    auto settings = linear (0.001f, 0.001f, 0.8f, 0.01f); // release of 10 samples
    envelope.start (1.0f, settings);
    run (envelope, settings, 5);
    ASSERT_EQ (envelope.stage, EnvelopeStage::sustain);
    envelope.release();
    const auto out = run (envelope, settings, 10);
    for (int p = 0; p <= 8; ++p)
        ASSERT_NEAR (out[static_cast<size_t> (p)], 0.8f * (1.0f - static_cast<float> (p) / 10.0f), 1e-6f) << p;
    EXPECT_EQ (out[9], 0.0f);
    EXPECT_EQ (envelope.stage, EnvelopeStage::idle);
    EXPECT_EQ (envelope.velocityGain, 1.0f);
}

// A release during the delay stage ends the note on the very next tick, with zero output.
TEST (VoiceEnvelope, ReleaseDuringDelayEndsOnNextTick)
{
    auto envelope = envelopeAt (44100.0);
    auto settings = linear (0.01f, 0.1f, 0.5f, 1.0f);
    settings.delay = 0.5f;
    envelope.start (1.0f, settings);
    run (envelope, settings, 3);
    envelope.release();
    EXPECT_EQ (run (envelope, settings, 1)[0], 0.0f);
    EXPECT_EQ (envelope.stage, EnvelopeStage::idle);
}

TEST (VoiceEnvelope, VelocityAndLevelScaleTheOutput)
{
    auto envelope = envelopeAt (48000.0);
    auto settings = linear (0.001f, 0.001f, 1.0f, 0.1f);
    settings.velocity = 0.5f;
    settings.level = 0.5f;
    envelope.start (0.2f, settings);
    // 1 - 0.5 x (1 - 0.2) = 0.6. At sustain 1 the output is velocityGain times level, 0.6 x 0.5 =
    // 0.3.
    EXPECT_FLOAT_EQ (envelope.velocityGain, 0.6f);
    run (envelope, settings, 200);
    EXPECT_FLOAT_EQ (envelope.output (settings), 0.3f);
}

TEST (VoiceEnvelope, KeptExponentGivesTheCurveBitForBit)
{
    // Slopes in the order a note's stages might meet them, including repeats, flat, clamped and
    // a slope that returns after another.
    VoiceEnvelope envelope;
    // One envelope's curve method is called across a changing sequence of slopes, so any state it
    // keeps from an earlier slope must never change a single bit of the result.
    for (float slope : { 0.5f, 0.5f, -0.3f, 0.0f, -0.0f, 1.0f, 5.0f, -5.0f, -1.0f, 0.5f, 0.013f })
        for (int i = 0; i <= 64; ++i)
        {
            // i runs to 64 over 61, so t goes past 1 and reaches the clamp.
            const float t = static_cast<float> (i) / 61.0f; // up to past 1
            ASSERT_EQ (std::bit_cast<std::uint32_t> (envelope.curve (t, slope)),
                       std::bit_cast<std::uint32_t> (envelopeCurve (t, slope)))
                << slope << " " << t;
        }
}
