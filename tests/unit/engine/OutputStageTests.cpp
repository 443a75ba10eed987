/*
 * Checks the output stage's free functions against closed-form values written into each case:
 * polyphony gains from oscillator load and voice count, one oscillator's load, the soft clipper,
 * the per-channel stage, and the snapshot's effect modifiers.
 */
#include "dsp/engine/OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace rsq::dsp;

TEST (OutputStage, PolyphonyGains)
{
    // g1 starts at 1.12 and is floored at 0.72; g2 starts at 1.02 and never goes below 0.84. Zero
    // voices count as one.
    struct Case { int quality; int oscillators; int unison; int waveIndex; int voices; float g1, g2; };
    // clang-format off
    const Case cases[] {
        { 2, 1, 1, 2, 1,  1.12f, 1.02f },      // L = 1, N = 1
        { 2, 1, 1, 2, 0,  1.12f, 1.02f },      // no voice counts as one
        // three SuperSaws of 8: L = 3 × 1.96, clamped to 4
        { 0, 3, 8, 6, 16, 0.72f, 1.02f / std::sqrt (1.0f + 0.15f + 0.132f) },
        // L = 1 + 3 × 0.32 = 1.96, N = 4, Rich
        { 2, 1, 8, 6, 4,  1.12f / std::sqrt (1.0f + 0.044f * (1.96f * 4 * 0.72f - 1.0f)),
                          1.02f / std::sqrt (1.0f + 0.03f + 0.06f * 0.16f) },
        { 1, 1, 1, 2, 64, 0.72f, 0.84f },      // floor of g1, clamp of g2
    };
    // clang-format on
    for (const auto& c : cases)
    {
        ParameterSnapshot s;
        s.cpuQuality = c.quality;
        for (int i = 0; i < 3; ++i)
        {
            auto& osc = s.oscillators[(size_t) i];
            // Clears each oscillator's defaults so that only the fields set here feed the load.
            osc = {};
            osc.enabled = i < c.oscillators;
            osc.level = 1.0f;
            osc.unisonVoices = c.unison;
            osc.waveIndex = c.waveIndex;
        }
        const auto gains = polyphonyGain (s, c.voices);
        EXPECT_NEAR (gains.g1, c.g1, 1e-5f) << c.voices << " voices, quality " << c.quality;
        EXPECT_NEAR (gains.g2, c.g2, 1e-5f) << c.voices << " voices, quality " << c.quality;
    }
}

TEST (OutputStage, OscillatorLoad)
{
    OscillatorSettings osc;
    osc.level = 0.5f;
    osc.unisonVoices = 4;
    osc.waveIndex = 7;
    osc.shapeAmount1 = 1.0f;
    // Level 0.5, four unison voices and wave 7 at full shape give (1 + 2 × 0.32) × 0.5 × 1.1 ≈
    // 0.902.
    EXPECT_NEAR (oscillatorLoadOf (osc), (1.0f + 2.0f * 0.32f) * 0.5f * 1.1f, 1e-6f);
    osc.waveIndex = 0;
    osc.shapeAmount1 = 2.0f; // clamped to 1
    EXPECT_NEAR (oscillatorLoadOf (osc), (1.0f + 2.0f * 0.22f) * 0.5f * 1.1f, 1e-6f);
    osc.level = 0.00001f;
    // A level this small, like a disabled oscillator, contributes no load.
    EXPECT_EQ (oscillatorLoadOf (osc), 0.0f);
    osc.level = 1.0f;
    osc.enabled = false;
    EXPECT_EQ (oscillatorLoadOf (osc), 0.0f);

    ParameterSnapshot silent;
    for (auto& o : silent.oscillators)
        o.enabled = false;
    // With every oscillator disabled, the snapshot's load is 0.35, not 0.
    EXPECT_FLOAT_EQ (oscillatorLoad (silent), 0.35f);
}

TEST (OutputStage, SoftClipKneeBoundsAndNonFinite)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float lowThreshold = softClipThreshold (0.0f);
    const float highThreshold = softClipThreshold (1.0f);
    EXPECT_FLOAT_EQ (lowThreshold, 0.52f);
    EXPECT_FLOAT_EQ (highThreshold, 0.92f);

    // Below the knee (0.8 × threshold) samples pass untouched.
    EXPECT_EQ (softClip (0.416f, lowThreshold), 0.416f);
    EXPECT_EQ (softClip (-0.736f, highThreshold), -0.736f);
    // Above it they bend: k + m tanh((|x| - k) / m)
    EXPECT_NEAR (softClip (0.6f, lowThreshold), 0.416f + 0.104f * std::tanh ((0.6f - 0.416f) / 0.104f), 1e-6f);
    EXPECT_NEAR (softClip (-0.6f, lowThreshold), -softClip (0.6f, lowThreshold), 1e-7f);

    // Large inputs stay at or under the threshold, and even a threshold of 5 keeps the output at
    // or under 0.965.
    for (float x : { 1.0f, 5.0f, 1.0e6f })
    {
        EXPECT_LE (softClip (x, lowThreshold), 0.52f);
        EXPECT_LE (softClip (x, highThreshold), 0.92f);
        EXPECT_LE (softClip (x, 5.0f), 0.965f);
    }
    // NaN and infinite samples become 0 rather than passing through.
    EXPECT_EQ (softClip (nan, 0.5f), 0.0f);
    EXPECT_EQ (softClip (inf, 0.5f), 0.0f);
    EXPECT_EQ (sanitizeSample (-inf), 0.0f);
    EXPECT_EQ (sanitizeSample (0.25f), 0.25f);
}

TEST (OutputStage, ChannelStageFollowsLevelAndReplacesNonFinite)
{
    float level = 0.0f, low = 0.0f, high = 0.0f;
    // From a zero state with coefficients 0.02 and 0.3, level moves to 0.005, low to 0.02 × 0.5
    // and high to 0.3 × 0.5. The pre-gain sum then passes through x(27 + x²)/(27 + 9x²).
    const float y = outputStage (0.5f, level, low, high, 0.02f, 0.3f);
    // States move first, then y = (x / (1 + 0.42 max(level - 0.34, 0)) + 0.02 low + 0.028 (x - high)) 1.025
    EXPECT_FLOAT_EQ (level, 0.005f);
    EXPECT_FLOAT_EQ (low, 0.01f);
    EXPECT_FLOAT_EQ (high, 0.15f);
    const float pre = (0.5f + 0.02f * 0.01f + 0.028f * 0.35f) * 1.025f;
    EXPECT_NEAR (y, pre * (27.0f + pre * pre) / (27.0f + 9.0f * pre * pre), 1e-6f);

    // The follower falls slowly.
    level = 1.0f;
    outputStage (0.0f, level, low, high, 0.02f, 0.3f);
    // From 1 with silent input, the level drops by 0.0014 in one sample.
    EXPECT_FLOAT_EQ (level, 1.0f - 0.0014f);

    level = low = high = 0.0f;
    EXPECT_EQ (outputStage (std::numeric_limits<float>::quiet_NaN(), level, low, high, 0.02f, 0.3f), 0.0f);
    // A NaN input returns 0 and leaves the level follower untouched.
    EXPECT_EQ (level, 0.0f);
    // Even a huge input comes out within 2.6 in magnitude.
    EXPECT_LE (std::abs (outputStage (1.0e9f, level, low, high, 0.02f, 0.3f)), 2.6f);
}

TEST (OutputStage, FxModifiersShiftAndClampDelayAndReverb)
{
    ParameterSnapshot s;
    s.mixmodDelay = 1.0f;
    s.mixmodReverb = 1.0f;
    s.delay.mixL = 0.7f;
    s.delay.feedbackR = 0.2f;
    s.delay.crossFeedback = 0.3f;
    s.reverb.decay = 3.2f;
    s.reverb.modulate = 0.16f;
    // With both amounts at +1, mixL 0.7 + 0.14 is capped at 0.72, mixR and modulate gain 0.14,
    // feedbackR gains 0.12, crossFeedback ends at 0.34, and decay is scaled by 2^0.65.
    s.applyFxModifiers();
    EXPECT_FLOAT_EQ (s.delay.mixL, 0.72f);
    EXPECT_FLOAT_EQ (s.delay.mixR, 0.25f + 0.14f);
    EXPECT_FLOAT_EQ (s.delay.feedbackR, 0.32f);
    EXPECT_FLOAT_EQ (s.delay.crossFeedback, 0.34f);
    EXPECT_NEAR (s.reverb.decay, 3.2f * std::exp2 (0.65f), 1e-5f);
    EXPECT_FLOAT_EQ (s.reverb.modulate, 0.3f);
    EXPECT_FLOAT_EQ (s.reverb.mix, 0.34f);

    ParameterSnapshot down;
    down.mixmodDelay = -2.0f; // clamped to -1
    down.mixmodReverb = -1.0f;
    down.delay.crossFeedback = 0.5f;
    // Negative amounts lower the mix and scale decay by 2^−0.65 but leave modulate unchanged;
    // crossFeedback 0.5 is still clamped to 0.34.
    down.applyFxModifiers();
    EXPECT_FLOAT_EQ (down.delay.mixL, 0.25f - 0.14f);
    EXPECT_FLOAT_EQ (down.delay.crossFeedback, 0.34f); // only raised by positive amounts, but still clamped
    EXPECT_NEAR (down.reverb.decay, 3.2f * std::exp2 (-0.65f), 1e-5f);
    EXPECT_FLOAT_EQ (down.reverb.modulate, 0.16f);
}
