#include "editor/PreviewGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace rsq::editor;

namespace
{
constexpr float twoPi = 6.2831855f;

std::vector<float> lfo (int a, int b, float blend = 0.0f, float bendA = 0.0f, float bendB = 0.0f, bool bipolar = true)
{
    return fillLfoPreview (a, b, blend, bendA, bendB, bipolar);
}

int runsOf (const std::vector<float>& samples)
{
    int runs = 1;
    for (size_t i = 1; i < samples.size(); ++i)
        runs += samples[i] != samples[i - 1] ? 1 : 0;
    return runs;
}
} // namespace

TEST (OscillatorPreview, ExactValuesPerFamily)
{
    // Sine: one cycle from 0 whatever the morph.
    const auto sine = makeOscillatorPreview (0, 0.7f);
    ASSERT_EQ (sine.size(), 256u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (sine[(size_t) i], std::sin (twoPi * (float) i / 256.0f)) << i;
    EXPECT_EQ (sine, makeOscillatorPreview (0, 0.0f));

    // Pulse: the width follows the morph, 0.18 + 0.58 m.
    const auto highCount = [] (float morph)
    {
        const auto pulse = makeOscillatorPreview (4, morph);
        EXPECT_TRUE (std::all_of (pulse.begin(), pulse.end(), [] (float v) { return v == 1.0f || v == -1.0f; }));
        return std::count (pulse.begin(), pulse.end(), 1.0f);
    };
    EXPECT_EQ (highCount (0.0f), 47);
    EXPECT_EQ (highCount (1.0f), 195);
    EXPECT_EQ (highCount (-5.0f), 13); // the width stops at 0.05

    EXPECT_NEAR (makeOscillatorPreview (2, 0.0f)[0], std::tanh (-1.08f), 1e-6f);              // Saw starts low
    EXPECT_NEAR (makeOscillatorPreview (3, 0.0f)[64], std::tanh (0.92f + 0.1f), 1e-6f);        // Square, top of its sine
    EXPECT_NEAR (makeOscillatorPreview (14, 0.0f)[64], formantPreviewSample (0.25f, 0.0f), 0.0f);
    EXPECT_NEAR (makeOscillatorPreview (30, 0.5f)[0], -0.5f, 1e-6f); // out of range: u m + s
    EXPECT_NEAR (makeOscillatorPreview (16, 1.0f)[64], std::tanh (0.76f * 4.0f), 1e-6f);    // Fold drives by 1 + 3 (0.35 + 0.65 m)
}

TEST (OscillatorPreview, NoiseIsSeededByTheWaveAndRepeats)
{
    const auto first = makeOscillatorPreview (5, 0.0f);
    EXPECT_EQ (first, makeOscillatorPreview (5, 0.3f));
    std::uint32_t state = 5u * 977u + 0x12345678u;
    state = state * 1664525u + 1013904223u;
    EXPECT_FLOAT_EQ (first[0], 0.86f * (2.0f * ((float) (state >> 8) / 16777215.0f) - 1.0f));
    EXPECT_GT (std::set<float> (first.begin(), first.end()).size(), 200u);
    EXPECT_TRUE (std::all_of (first.begin(), first.end(), [] (float v) { return std::abs (v) <= 0.86f; }));

    for (int wave = 0; wave < 20; ++wave)
        for (float v : makeOscillatorPreview (wave, 2.0f))
            ASSERT_TRUE (v >= -1.0f && v <= 1.0f) << wave;
}

TEST (LfoPreview, SineUnipolarBlendAndBend)
{
    const auto sine = lfo (0, 0);
    ASSERT_EQ (sine.size(), 512u);
    EXPECT_EQ (sine[0], 0.0f);
    EXPECT_NEAR (sine[128], 1.0f, 1e-6f);
    EXPECT_NEAR (sine[384], -1.0f, 1e-6f);

    const auto unipolar = lfo (0, 0, 0.0f, 0.0f, 0.0f, false);
    EXPECT_EQ (unipolar[0], 0.5f);
    EXPECT_TRUE (std::all_of (unipolar.begin(), unipolar.end(), [] (float v) { return v >= 0.0f && v <= 1.0f; }));

    // Blend 1 shows wave B alone, 0.5 the average of the two.
    const auto ramp = lfo (1, 1);
    const auto blendedFull = lfo (0, 1, 1.0f);
    const auto blendedHalf = lfo (0, 1, 0.5f);
    for (size_t i = 0; i < 512; ++i)
    {
        ASSERT_NEAR (blendedFull[i], ramp[i], 1e-6f) << i;
        ASSERT_NEAR (blendedHalf[i], 0.5f * (sine[i] + ramp[i]), 1e-6f) << i;
    }
    // Above 1 the blend is clamped for the crossfade but shapes Curve Down at full strength.
    EXPECT_NEAR (lfo (0, 9, 2.0f)[256], 1.0f - 2.0f * std::pow (0.5f, 0.35f + 3.0f), 1e-6f);

    EXPECT_FLOAT_EQ (bendPreviewPhase (0.5f, 1.0f), std::pow (0.5f, 0.25f));
    EXPECT_FLOAT_EQ (bendPreviewPhase (0.5f, -1.0f), 0.0625f);
    EXPECT_EQ (bendPreviewPhase (0.5f, 3.0f), bendPreviewPhase (0.5f, 1.0f));
    EXPECT_EQ (bendPreviewPhase (0.5f, -7.0f), bendPreviewPhase (0.5f, -1.0f));
    EXPECT_FLOAT_EQ (bendPreviewPhase (1.25f, 0.0f), 0.25f);
    // A positive bend reaches the ramp's middle earlier in the cycle.
    EXPECT_NEAR (lfo (1, 1, 0.0f, 1.0f)[32], 2.0f * std::pow (0.0625f, 0.25f) - 1.0f, 1e-6f);
}

TEST (LfoPreview, StepsAndRandomShapes)
{
    struct Case
    {
        float phase;
        int steps;
        float value;
    };
    const Case cases[] = { { 0.1f, 3, -1.0f }, { 0.5f, 3, 0.0f }, { 0.9f, 3, 1.0f },
                           { 0.0f, 8, -1.0f }, { 0.99f, 8, 1.0f }, { 0.3f, 4, -1.0f / 3.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (steppedPreviewValue (c.phase, c.steps), c.value) << c.phase << " " << c.steps;

    // Random Hold changes eight times per cycle and its first value is always a new draw.
    const auto hold = lfo (21, 21);
    EXPECT_EQ (runsOf (hold), 8);
    PreviewNoise noise { 1234u, 0.25f, 0.25f, 0.25f };
    std::uint32_t expected = 1234u;
    EXPECT_EQ (lfoPreviewShape (21, 0.0f, 0.0f, 0.0f, noise, 0, 512), nextPreviewNoise (expected));

    // Noise, glide and hold previews are the same on every call.
    for (int shape : { 19, 20, 21 })
        EXPECT_EQ (lfo (shape, shape), lfo (shape, shape)) << shape;
    // The glide moves smoothly: no jump larger than one eighth of a cycle's range.
    const auto glide = lfo (20, 20);
    for (size_t i = 1; i < glide.size(); ++i)
        ASSERT_LT (std::abs (glide[i] - glide[i - 1]), 0.25f) << i;
}
