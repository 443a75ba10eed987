/*
 * Tests the per-sample wave building blocks: partial fading near Nyquist, the PolyBLEP residual
 * and the saw and pulse built on it, and the choice between mip tables and PolyBLEP by pulse width
 * and mix. It also checks finite, bounded output for every wave over phases outside 0..1, how many
 * RNG steps each noise wave takes, the exact noise formula, and silence for the stack waves and
 * out-of-range indices.
 */
#include "dsp/osc/OscillatorRandom.h"
#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rsq::dsp;

TEST (WaveGenerators, PartialsFadeOutTowardNyquist)
{
    // At inc 0.05: partial 5 sits at 0.25 (full), 8 at 0.40 (faded), 10 at 0.50 (gone).
    EXPECT_EQ (partialFade (0.05f, 5), 1.0f);
    EXPECT_NEAR (partialFade (0.05f, 8), 0.31640625f, 1e-6f);
    EXPECT_EQ (partialFade (0.05f, 10), 0.0f);
    // Partial 10 at an increment of 0.05 falls on 0.5, so it is silent whatever the phase.
    EXPECT_EQ (sinePartial (0.123f, 0.05f, 10, 0.3f), 0.0f);
    // The expected value is the sine of 2π × 0.3, and 0.3 is 2.5 × 0.1 + 0.05. The tiny increment
    // leaves the fade at 1.
    EXPECT_NEAR (sinePartial (0.1f, 0.001f, 2.5f, 0.05f), std::sin (2.0f * 3.14159265f * 0.3f), 1e-5f);
}

TEST (WaveGenerators, PolyBlepCorrectsOnlyNearTheEdges)
{
    EXPECT_EQ (polyBlepResidual (0.5f, 0.01f), 0.0f);
    // At 0.005 with an increment of 0.01, t = 0.5 and the residual is 2t − t² − 1 = −0.25.
    EXPECT_NEAR (polyBlepResidual (0.005f, 0.01f), 2 * 0.5f - 0.25f - 1.0f, 1e-6f);
    // Just before the wrap, t = −0.5 and the residual is t² + 2t + 1 = 0.25.
    EXPECT_NEAR (polyBlepResidual (0.995f, 0.01f), 0.25f - 1.0f + 1.0f, 1e-5f);
    // A zero increment gives no correction.
    EXPECT_EQ (polyBlepResidual (0.0f, 0.0f), 0.0f);
    // Away from the edges the saw is 2p − 1, so a phase of 0.3 gives −0.4.
    EXPECT_FLOAT_EQ (polyBlepTableSaw (0.3f, 0.01f), -0.4f);
    EXPECT_FLOAT_EQ (polyBlepPulse (0.3f, 0.01f, 0.6f), 1.0f);
    EXPECT_FLOAT_EQ (polyBlepPulse (0.7f, 0.01f, 0.6f), -1.0f);
    EXPECT_FLOAT_EQ (polyBlepPulse (0.5f, 0.01f, 0.99f), 1.0f); // width held to 0.95
}

TEST (WaveGenerators, TableBlocksChooseTheirSetByWidthAndMix)
{
    const float inc = 0.003f; // level 2
    const int level = mipLevelForIncrement (inc);
    const float p = 0.37f;
    // Widths near 0.5 read the square set and a width of 0.354 reads the pulse set. Narrow widths,
    // or a mix of 0, fall back to PolyBLEP.
    struct Case
    {
        float width, k, expected;
    };
    // clang-format off
    const Case cases[] = {
        { 0.5f,   0.4f, readBandLimited (BandLimitedSet::square, level, p) },
        { 0.545f, 0.4f, readBandLimited (BandLimitedSet::square, level, p) },
        { 0.354f, 0.4f, readBandLimited (BandLimitedSet::pulse, level, p) },  // Pulse wave at morph 0.3
        { 0.18f,  0.4f, polyBlepPulse (p, inc, 0.18f) },                      // Pulse wave at morph 0
        { 0.11f,  0.4f, polyBlepPulse (p, inc, 0.11f) },
        { 0.5f,   0.0f, polyBlepPulse (p, inc, 0.5f) },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (mipSquareOrPulse (p, inc, c.width, c.k), c.expected) << c.width << " " << c.k;

    const float saw = readBandLimited (BandLimitedSet::saw, level, p);
    // A mix of 0.35 gives the plain saw table.
    EXPECT_FLOAT_EQ (mipSaw (p, inc, 0.36f, 0.35f), saw);
    const float stack = readBandLimited (BandLimitedSet::stack, level, p + 0.0035f);
    // A mix of 1.0 blends in 0.273 of the stack table, read 0.0035 ahead of p.
    EXPECT_NEAR (mipSaw (p, inc, 0.36f, 1.0f), saw + 0.273f * (stack - saw), 1e-6f);
    // A first argument of 0 falls back to the PolyBLEP saw.
    EXPECT_FLOAT_EQ (mipSaw (p, inc, 0.0f, 1.0f), polyBlepTableSaw (p, inc));
}

TEST (WaveGenerators, EveryWaveStaysFiniteAndBounded)
{
    const float increments[] = { 0.0f, 1e-6f, 0.0005f, 0.004f, 0.05f, 0.2f, 0.33f, 0.45f, 0.4999f };
    for (int wave = 0; wave < waveCount; ++wave)
    {
        // Noise may exceed 1 slightly, since its white and smoothed terms together weigh up to
        // 1.02.
        const float bound = wave == static_cast<int> (Wave::noise) ? 1.08f : 1.0f;
        for (const float inc : increments)
            for (const float morph : { 0.0f, 0.37f, 1.0f })
            {
                SubOscillator sub;
                float worst = 0.0f;
                // Phases past 0..1 too: the building blocks wrap or clamp whatever they get.
                for (int i = -2048; i <= 6144; ++i)
                {
                    // Phases run from −0.5 to just under 1.5.
                    const float p = static_cast<float> (i) / 4096.0f * 0.99999994f;
                    const float y = renderWave (wave, p, inc, morph, sub);
                    ASSERT_TRUE (std::isfinite (y)) << "wave " << wave << " inc " << inc << " p " << p;
                    worst = std::max (worst, std::abs (y));
                }
                EXPECT_LE (worst, bound) << "wave " << wave << " inc " << inc << " morph " << morph;
            }
    }
}

TEST (WaveGenerators, NoiseWavesAdvanceTheirGeneratorByFixedSteps)
{
    // Returns how many steps lead from the first state to the second, up to 4, or −1 if neither is
    // reached.
    const auto stepsTaken = [] (std::uint32_t from, std::uint32_t to) {
        for (int n = 0; n <= 4; ++n, from = randomStep (from))
            if (from == to)
                return n;
        return -1;
    };
    struct Case
    {
        Wave wave;
        int steps;
    };
    // Glass draws nothing per sample.
    const Case cases[] = { { Wave::noise, 2 }, { Wave::air, 1 }, { Wave::noiseTexture, 2 }, { Wave::glass, 0 } };
    for (const auto& c : cases)
    {
        SubOscillator sub;
        const auto before = sub.rngState;
        renderWave (static_cast<int> (c.wave), 0.2f, 0.01f, 0.5f, sub);
        EXPECT_EQ (stepsTaken (before, sub.rngState), c.steps) << "wave " << static_cast<int> (c.wave);
    }

    // Noise Texture renews its glide target every 513 samples, with one extra step.
    SubOscillator sub;
    for (int i = 0; i < 512; ++i)
        renderWave (static_cast<int> (Wave::noiseTexture), 0.2f, 0.01f, 0.5f, sub);
    // The counter reaches 512 after 512 samples. The 513th sample resets it to 0 and takes a third
    // step for the new target.
    EXPECT_EQ (sub.glideCounter, 512);
    const float oldTarget = sub.glideTarget;
    const auto before = sub.rngState;
    renderWave (static_cast<int> (Wave::noiseTexture), 0.2f, 0.01f, 0.5f, sub);
    EXPECT_EQ (stepsTaken (before, sub.rngState), 3);
    EXPECT_EQ (sub.glideCounter, 0);
    EXPECT_NE (sub.glideTarget, oldTarget);
    // The new target is the bipolar value of the state after the final step.
    EXPECT_FLOAT_EQ (sub.glideTarget, randomBipolar (sub.rngState));
}

TEST (WaveGenerators, NoiseWaveMixesWhiteAndSmoothedDraws)
{
    SubOscillator sub;
    const std::uint32_t first = randomStep (sub.rngState);
    const std::uint32_t second = randomStep (first);
    // Noise takes two draws: the first goes straight into the white part, and the second, scaled
    // by 0.015, becomes the smoothed value.
    const float smooth = 0.015f * randomBipolar (second);
    const float expected = 0.92f * randomBipolar (first) + 0.1f * std::clamp (4.0f * smooth, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ (renderWave (static_cast<int> (Wave::noise), 0.0f, 0.01f, 0.0f, sub), expected);
    EXPECT_FLOAT_EQ (sub.noiseSmooth, smooth);
}

TEST (WaveGenerators, StackWavesAndUnknownIndicesAreSilentHere)
{
    SubOscillator sub;
    for (const int wave : { 6, 7, -1, 18 })
        EXPECT_EQ (renderWave (wave, 0.3f, 0.01f, 0.5f, sub), 0.0f);
    // Wave 2 mixes at 0.36, wave 10 at 0.5 and wave 16 at 0.
    EXPECT_EQ (waveTableMix (2), 0.36f);
    EXPECT_EQ (waveTableMix (10), 0.5f);
    EXPECT_EQ (waveTableMix (16), 0.0f);
}
