/*
 * Unit tests for the per-voice LFO. They check each shape's formula and bound, the bend curve,
 * sync divisions, the clamp on per-update phase steps, delay and fade, level, polarity and
 * crossfade, seeding and rest states, the random-hold period, and retrigger on note start. A
 * ReferenceLfo recomputes every update from full formulas over a VoiceLfo used only as state
 * storage, and the final test requires VoiceLfo::tick to match it bit for bit while drawing random
 * numbers in the same order.
 */
#include "dsp/mod/RandomGenerator.h"
#include "dsp/mod/VoiceLfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

using namespace rsq::dsp;

namespace
{
// Single-precision 2π, the same constant the reference formulas use, so the sines match bit for
// bit.
constexpr float twoPi = 6.28318530717958647692f;

// Free-running at rateHz with full level. Both slots use one shape, so any crossfade value gives
// the same output.
LfoSettings freeLfo (int shape, float rateHz = 1.0f)
{
    LfoSettings s;
    s.enabled = true;
    s.level = 1.0f;
    s.sync = false;
    s.rate = rateHz;
    s.waveA = s.waveB = shape;
    return s;
}

// The sample rate is set directly and the seed is fixed, so random shapes and the rate-to-phase
// increment are repeatable across tests.
VoiceLfo preparedLfo (double rate = 48000.0)
{
    VoiceLfo lfo;
    lfo.sampleRate = rate;
    lfo.seed (1);
    return lfo;
}
} // namespace

TEST (VoiceLfo, ShapesMatchTheirFormulas)
{
    struct Case
    {
        int shape;
        float p, expected;
    };
    // clang-format off
    const Case cases[] = {
        { 0, 0.25f, 1.0f },                      // Sine
        { 1, 0.25f, -0.5f },                     // Ramp
        { 2, 0.25f, 0.0f },  { 2, 0.5f, 1.0f },  // Triangle
        { 3, 0.25f, 0.5f },                      // Saw
        { 4, 0.125f, 0.5f }, { 4, 0.75f, -1.0f },// Saw Half
        { 5, 0.49f, 1.0f },  { 5, 0.5f, -1.0f }, // Square
        { 6, 0.25f, std::tanh (1.5f) },
        { 7, 0.25f, std::tanh (3.5f) },
        { 8, 0.25f, 0.45f },                     // Waist
        { 9, 0.5f, 1.0f - 2.0f * std::pow (0.5f, 0.35f) },
        { 10, 0.5f, 2.0f * std::pow (0.5f, 2.4f) - 1.0f },
        { 11, 0.1f, 0.65f * std::sin (3 * twoPi * 0.1f) + 0.25f * std::sin (7 * twoPi * 0.1f) },
        { 12, 0.25f, 0.45f * 1.0f + 0.55f * 1.0f }, // Planes: q = 0.5
        { 13, 0.5f, 1.0f },                      // Half Sine
        { 14, 0.1f, std::sin (twoPi * 0.1f + 1.8f * std::sin (twoPi * 0.1f)) },
        { 15, 0.25f, 0.0f },                     // Double Fall
        { 16, 0.5f, 0.0f },  { 16, 0.9f, 1.0f }, // 3 Steps
        { 17, 0.3f, -1.0f / 3.0f },              // 4 Steps
        { 18, 0.99f, 1.0f }, { 18, 0.0f, -1.0f },// 8 Steps
        { 22, 0.25f, 1.0f }, { 31, 0.25f, 1.0f },// past the list: sine
    };
    // clang-format on
    auto lfo = preparedLfo();
    for (const auto& c : cases)
        EXPECT_NEAR (lfo.shapeValue (c.shape, c.p, 0.0f, 4), c.expected, 1.0e-5f) << "shape " << c.shape << " p " << c.p;
}

TEST (VoiceLfo, EveryShapeStaysWithinItsBound)
{
    auto lfo = preparedLfo();
    // Shapes 0 to 23 include the random shapes and indices past the list. Each one is sampled at
    // 2000 phases and four bends, and must stay finite and within bound.
    for (int shape = 0; shape < 24; ++shape)
    {
        // "Waist" pinches the positive half and swells the negative half to -1.55.
        const float bound = shape == (int) LfoShape::Waist ? 1.55f : 1.0f;
        for (float bend : { -1.0f, 0.0f, 0.7f, 1.0f })
            for (int i = 0; i < 2000; ++i)
            {
                const float v = lfo.shapeValue (shape, (float) i / 2000.0f, bend, 4);
                ASSERT_TRUE (std::isfinite (v));
                ASSERT_LE (std::abs (v), bound + 1.0e-6f) << shape;
            }
    }
}

TEST (VoiceLfo, BendReshapesThePhase)
{
    auto lfo = preparedLfo();
    // The bend sets the exponent 2^(-2 × bend): bend 1 gives p^0.25 and bend -1 gives p^4, applied
    // here to the Ramp 2p - 1.
    EXPECT_NEAR (lfo.shapeValue (1, 0.3f, 1.0f, 4), 2.0f * std::pow (0.3f, 0.25f) - 1.0f, 1.0e-5f);
    EXPECT_NEAR (lfo.shapeValue (1, 0.3f, -1.0f, 4), 2.0f * std::pow (0.3f, 4.0f) - 1.0f, 1.0e-5f);
}

TEST (VoiceLfo, SyncDivisionsWithDotAndTriplet)
{
    // The index sets the rate in Hz: 0 gives 0.125, 3 gives 2, and 8 gives 64. Indices above 8
    // read as 8.
    EXPECT_EQ (lfoSyncDivisionRate (0), 0.125f);
    EXPECT_EQ (lfoSyncDivisionRate (3), 2.0f);
    EXPECT_EQ (lfoSyncDivisionRate (8), 64.0f);
    EXPECT_EQ (lfoSyncDivisionRate (16), 64.0f);

    struct Case
    {
        bool dot, trip;
        float hz;
    };
    // Dot multiplies by 1.5 (2 → 3) and triplet by 2/3 (2 → 4/3). With both set the rate stays 3,
    // so triplet has no effect when dot is on.
    for (const auto& c : { Case { false, false, 2.0f }, Case { true, false, 3.0f }, Case { false, true, 4.0f / 3.0f },
                           Case { true, true, 3.0f } })
    {
        auto s = freeLfo (1);
        s.sync = true;
        s.syncRate = 3; // "1/4"
        s.dot = c.dot;
        s.trip = c.trip;
        auto lfo = preparedLfo (8000.0);
        lfo.tick (s, 4);
        // One tick of 4 samples at 8000 Hz advances the phase by hz × 4 / 8000, which shows the
        // rate through the phase step.
        EXPECT_NEAR (lfo.phase, c.hz * 4.0f / 8000.0f, 1.0e-7f);
    }
}

TEST (VoiceLfo, IncrementIsClampedPerUpdate)
{
    auto lfo = preparedLfo (8000.0);
    // 40 Hz × 4 / 8000 = 0.02 is below the cap. At 100 Hz the step would be 1.6, so it is clamped
    // to 0.49, keeping each update under half a cycle.
    lfo.tick (freeLfo (0, 40.0f), 4);
    EXPECT_NEAR (lfo.phase, 0.02f, 1.0e-7f);

    auto fast = preparedLfo (100.0);
    fast.tick (freeLfo (0, 40.0f), 4);
    EXPECT_NEAR (fast.phase, 0.49f, 1.0e-6f);
}

TEST (VoiceLfo, DelayThenFadeIn)
{
    auto s = freeLfo (5); // square: full level in its first half
    s.delay = 1.0f;
    s.fade = 0.5f;
    s.rate = 0.05f;
    auto lfo = preparedLfo (1000.0);

    float last = 0.0f;
    // Each update covers 4 ms at 1000 Hz. The output stays 0 through the 1 s delay and is about
    // half level at 1.25 s, midway through the 0.5 s fade. At 0.05 Hz the phase reaches only 0.1
    // by 2 s, so the square stays at +1 throughout.
    for (int update = 1; update <= 500; ++update) // 2 s in 4-sample updates
    {
        last = lfo.tick (s, 4);
        const float t = update * 0.004f;
        if (t < 0.999f)
        {
            ASSERT_EQ (last, 0.0f) << t;
        }
        if (std::abs (t - 1.25f) < 1.0e-4f)
        {
            EXPECT_NEAR (last, 0.5f, 0.01f);
        }
    }
    EXPECT_NEAR (last, 1.0f, 1.0e-5f);
}

TEST (VoiceLfo, ZeroLevelHoldsTheDelayTimer)
{
    auto s = freeLfo (0);
    s.level = 0.0f;
    auto lfo = preparedLfo();
    // With level 0 the update returns early: neither the delay timer nor the phase advances, so a
    // later nonzero level starts the delay from the beginning.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (lfo.tick (s, 4), 0.0f);
    EXPECT_EQ (lfo.elapsedSeconds, 0.0f);
    EXPECT_EQ (lfo.phase, 0.0f);
}

TEST (VoiceLfo, UnipolarAndBipolarSquare)
{
    auto s = freeLfo (5, 10.0f);
    s.level = 0.5f;
    auto lfo = preparedLfo (1000.0);
    // At phase 0 the square is +1, giving level 0.5. At phase 0.6 it is -1, which unipolar turns
    // into 0 and bipolar keeps as -0.5.
    EXPECT_NEAR (lfo.tick (s, 4), 0.5f, 1e-6f);
    s.bipolar = false;
    auto uni = preparedLfo (1000.0);
    uni.phase = 0.6f;
    EXPECT_NEAR (uni.tick (s, 4), 0.0f, 1e-6f);
    s.bipolar = true;
    auto bi = preparedLfo (1000.0);
    bi.phase = 0.6f;
    EXPECT_NEAR (bi.tick (s, 4), -0.5f, 1e-6f);
}

TEST (VoiceLfo, CrossfadeAveragesTheTwoShapes)
{
    auto s = freeLfo (0);
    s.waveB = 5;
    s.xfade = 0.5f;
    auto lfo = preparedLfo();
    lfo.phase = 0.125f;
    // At phase 0.125 the square is +1, so a 0.5 crossfade gives the mean of sin(π/4) and 1.
    const float expected = 0.5f * (std::sin (twoPi * 0.125f) + 1.0f);
    EXPECT_NEAR (lfo.tick (s, 4), expected, 1.0e-5f);
}

TEST (VoiceLfo, SeedingIsReproducibleAndRestValuesAreFixed)
{
    VoiceLfo a, b, c;
    a.seed (1234);
    b.seed (1234);
    c.seed (1235);
    // Equal seeds must give equal state and hold value, and adjacent seeds must diverge.
    EXPECT_EQ (a.randomState, b.randomState);
    EXPECT_EQ (a.holdValue, b.holdValue);
    EXPECT_NE (a.randomState, c.randomState);

    VoiceLfo zero;
    zero.seed (0);
    // Seed 0 must give the same state as two nextRandom steps from this constant, with the hold
    // value taken from the first step.
    const uint32_t j = nextRandom (0x87654321u);
    EXPECT_EQ (zero.randomState, nextRandom (j));
    EXPECT_EQ (zero.holdValue, bipolarRandom (j));

    struct Rest
    {
        float hold, target;
        uint32_t state;
    };
    const Rest rests[] = { { 0.18392646f, 0.59298754f, 0xcbe70372u }, { 0.53281033f, 0.5020684f, 0xc043c6c9u },
                           { 0.8816942f, 0.41114938f, 0xb4a08a20u }, { -0.76942205f, 0.32023025f, 0xa8fd4d77u } };
    for (int i = 0; i < 4; ++i)
    {
        VoiceLfo lfo;
        lfo.phase = 0.3f;
        // rest(i) resets the phase to 0 and loads a fixed hold, glide start, glide target and
        // generator state for index i. The glide starts at the hold value.
        lfo.rest (i);
        EXPECT_EQ (lfo.phase, 0.0f);
        EXPECT_EQ (lfo.holdValue, rests[i].hold);
        EXPECT_EQ (lfo.glideValue, rests[i].hold);
        EXPECT_EQ (lfo.glideTarget, rests[i].target);
        EXPECT_EQ (lfo.randomState, rests[i].state);
        // The rest state is a seed's state: the target is the generator's current value.
        EXPECT_EQ (lfo.glideTarget, bipolarRandom (lfo.randomState));
    }
}

TEST (VoiceLfo, RandomHoldStepsEvery516SamplesAtTheUpdateRate)
{
    // The counter adds 4 per update and fires once it exceeds 512, then resets to 0. Exceeding 512
    // takes 129 updates (129 × 4 = 516), so after the first change every gap must be 129 updates.
    auto s = freeLfo (21);
    s.waveB = 0; // a second random slot would share the counter and double its pace
    auto lfo = preparedLfo();
    const float first = lfo.tick (s, 4);
    int changes = 0;
    int lastChange = 0;
    float previous = first;
    for (int update = 2; update <= 400; ++update)
    {
        const float v = lfo.tick (s, 4);
        if (v != previous)
        {
            if (changes > 0)
            {
                EXPECT_EQ (update - lastChange, 129);
            }
            ++changes;
            lastChange = update;
        }
        previous = v;
    }
    EXPECT_GE (changes, 2);
}

TEST (VoiceLfo, FreeRunningLfoKeepsItsPhaseAcrossNotes)
{
    auto s = freeLfo (0);
    s.retrigger = false;
    auto lfo = preparedLfo();
    for (int i = 0; i < 10; ++i)
        lfo.tick (s, 4);
    const float phase = lfo.phase;
    // startNote leaves the phase running when retrigger is off and zeroes it when retrigger is on.
    lfo.startNote (s, 99);
    EXPECT_EQ (lfo.phase, phase);
    s.retrigger = true;
    lfo.startNote (s, 99);
    EXPECT_EQ (lfo.phase, 0.0f);
}

namespace
{
// The LFO's update as first written, every shape of both slots worked out with its exp2, pow and
// sine: the reference the cheaper update must match bit for bit.
struct ReferenceLfo
{
    // Only VoiceLfo's fields are used, such as phase, sampleRate, the random state and counters.
    // The reference never calls VoiceLfo's own update.
    VoiceLfo state;

    // The phase is wrapped to [0, 1) and then bent with the exponent 2^(-2 × clamped bend). The
    // elapsed count is clamped to [1, 32] for the random counters. The sine of the bent phase, s,
    // is computed once and reused by the tube, waist, planes and FM shapes.
    float shape (int shape, float shapePhase, float bend, int elapsedSamples)
    {
        constexpr float pi = 3.14159265358979323846f;
        const auto fraction = [] (float x) { return x - std::floor (x); };
        const float exponent = std::exp2 (-2.0f * std::clamp (bend, -1.0f, 1.0f));
        const float p = std::pow (fraction (shapePhase), exponent);
        const int e = std::clamp (elapsedSamples, 1, 32);
        const float s = std::sin (twoPi * p);
        auto& r = state;
        switch (static_cast<LfoShape> (shape))
        {
            case LfoShape::Sine:        return s;
            case LfoShape::Ramp:        return 2.0f * p - 1.0f;
            case LfoShape::Triangle:    return 1.0f - 4.0f * std::abs (p - 0.5f);
            case LfoShape::Saw:         return 1.0f - 2.0f * p;
            case LfoShape::SawHalf:     return p < 0.5f ? 1.0f - 4.0f * p : -1.0f;
            case LfoShape::Square:      return p < 0.5f ? 1.0f : -1.0f;
            case LfoShape::TubeSoft:    return std::tanh (1.5f * s);
            case LfoShape::TubeStrong:  return std::tanh (3.5f * s);
            case LfoShape::Waist:       return (1.0f - 0.55f * s) * s;
            case LfoShape::CurveDown:   return 1.0f - 2.0f * std::pow (p, 0.35f);
            case LfoShape::CurveUp:     return 2.0f * std::pow (p, 2.4f) - 1.0f;
            case LfoShape::Chimes:      return 0.65f * std::sin (3.0f * twoPi * p) + 0.25f * std::sin (7.0f * twoPi * p);
            case LfoShape::Planes:      return 0.45f * (1.0f - 4.0f * std::abs (fraction (2.0f * p) - 0.5f)) + 0.55f * s;
            case LfoShape::HalfSine:    return std::sin (pi * p);
            case LfoShape::FmSine:      return std::sin (twoPi * p + 1.8f * s);
            case LfoShape::DoubleFall:  return 1.0f - 2.0f * std::sqrt (p);
            // floor(3p) takes the values 0, 1 and 2, which map to -1, 0 and 1. The four- and
            // eight-step shapes use the same pattern with 3 and 7 as divisors.
            case LfoShape::ThreeSteps:  return std::floor (3.0f * p) / 2.0f * 2.0f - 1.0f;
            case LfoShape::FourSteps:   return std::floor (4.0f * p) / 3.0f * 2.0f - 1.0f;
            case LfoShape::EightSteps:  return std::floor (8.0f * p) / 7.0f * 2.0f - 1.0f;
            // Noise advances the shared generator on every call, so a noise slot changes the draws
            // seen by the other slot.
            case LfoShape::Noise:
                r.randomState = nextRandom (r.randomState);
                return bipolarRandom (r.randomState);
            case LfoShape::RandomGlide:
                if ((r.randomCounter += e) > 512)
                {
                    r.randomCounter = 0;
                    r.randomState = nextRandom (r.randomState);
                    r.glideTarget = bipolarRandom (r.randomState);
                }
                // The glide closes 0.6% of the remaining gap to the target on each call, whatever
                // the elapsed count.
                r.glideValue += (r.glideTarget - r.glideValue) * 0.006f;
                return r.glideValue;
            case LfoShape::RandomHold:
                if ((r.randomCounter += e) > 512)
                {
                    r.randomCounter = 0;
                    r.randomState = nextRandom (r.randomState);
                    r.holdValue = bipolarRandom (r.randomState);
                }
                return r.holdValue;
        }
        return s;
    }

    // Slot A is evaluated before slot B, which fixes the order of random draws through the shared
    // state. The phase advances only after both slots are evaluated. A non-finite output returns 0
    // while state.output keeps the raw value. There is no delay, fade or unipolar handling, so
    // this matches only the settings built below.
    float tick (const LfoSettings& settings, int elapsedSamples)
    {
        const auto fraction = [] (float x) { return x - std::floor (x); };
        state.elapsedSeconds += static_cast<float> (elapsedSamples / state.sampleRate);
        const float increment = std::clamp (static_cast<float> (settings.rate * elapsedSamples / state.sampleRate), 0.0f, 0.49f);
        const float a = shape (settings.waveA, fraction (state.phase + settings.phaseA), settings.bendA, elapsedSamples);
        const float b = shape (settings.waveB, fraction (state.phase + settings.phaseB), settings.bendB, elapsedSamples);
        const float v = a + (b - a) * settings.xfade;
        state.output = v * settings.level;
        state.phase = fraction (state.phase + increment);
        return std::isfinite (state.output) ? state.output : 0.0f;
    }
};
} // namespace

// 20000 ticks with elapsed counts cycling 1 to 4 exercise the random counters and varying
// increments. bit_cast comparison fails on any bit difference, including -0.0 against 0.0, and the
// random state must agree after every tick.
TEST (VoiceLfo, CheapUpdateMatchesTheFullFormulaBitForBit)
{
    struct Case
    {
        LfoShape a, b;
        float xfade, bendA, bendB, phaseB;
    };
    // clang-format off
    const Case cases[] = {
        { LfoShape::Sine,       LfoShape::Sine,        0.0f,  0.0f,  0.0f, 0.0f  }, // a skipped second slot
        { LfoShape::Sine,       LfoShape::Triangle,    0.0f,  0.6f, -0.3f, 0.25f },
        { LfoShape::Triangle,   LfoShape::Noise,       0.0f,  0.0f,  0.0f, 0.0f  }, // the second slot draws values
        { LfoShape::RandomHold, LfoShape::RandomGlide, 0.0f, -1.0f,  1.0f, 0.5f  },
        { LfoShape::Waist,      LfoShape::FmSine,      0.35f, 0.0f,  0.4f, 0.1f  },
        { LfoShape::Square,     LfoShape::Planes,      1.0f, -0.5f,  0.0f, 0.0f  }, // a is 0 on no sample
        { LfoShape::Ramp,       LfoShape::TubeSoft,    0.0f,  0.0f,  0.0f, 0.0f  }, // a passes through 0
        { LfoShape::ThreeSteps, LfoShape::Saw,         0.0f,  0.2f,  0.0f, 0.0f  },
        { LfoShape::CurveUp,    LfoShape::Chimes,      0.0f,  1.0f,  0.0f, 0.0f  },
        { LfoShape::HalfSine,   LfoShape::EightSteps,  0.6f,  0.0f, -1.0f, 0.9f  },
        { static_cast<LfoShape> (31), LfoShape::DoubleFall, 0.0f, 0.3f, 0.0f, 0.0f }, // unknown reads as Sine
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Encodes the pair as a × 100 + b, so Waist (8) with FmSine (14) traces as 814.
        SCOPED_TRACE (static_cast<int> (c.a) * 100 + static_cast<int> (c.b));
        LfoSettings settings = freeLfo (static_cast<int> (c.a), 3.7f);
        settings.waveB = static_cast<int> (c.b);
        settings.xfade = c.xfade;
        settings.bendA = c.bendA;
        settings.bendB = c.bendB;
        settings.phaseB = c.phaseB;
        VoiceLfo lfo = preparedLfo();
        ReferenceLfo reference { preparedLfo() };
        for (int k = 0; k < 20000; ++k)
        {
            const int elapsed = 1 + k % 4;
            ASSERT_EQ (std::bit_cast<std::uint32_t> (lfo.tick (settings, elapsed)),
                       std::bit_cast<std::uint32_t> (reference.tick (settings, elapsed)))
                << k;
            ASSERT_EQ (lfo.randomState, reference.state.randomState) << k;
        }
    }
}
