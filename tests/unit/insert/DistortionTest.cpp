/*
 * Tests the distortion shaping curves, their fast-math helpers and four-lane forms, and the
 * Distortion insert built on them. For the insert they cover how many sub-samples each type, drive
 * and oversampling setting gives, and how channel state advances per sub-sample. Other tests check
 * that the stereo path matches running each channel alone, and cover the antialiased tanh, rate
 * guarding, mix bypass, DC blocking, EQ, tone and post-gain levels, and recovery from NaN or
 * infinite input. Several tests rebuild the expected result by hand from the shapers and compare
 * it with the channel fields that Distortion exposes in left and right.
 */
#include "dsp/fx/Distortion.h"
#include "dsp/fx/DistortionShapers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <limits>
#include <numbers>

namespace rsq::dsp
{
namespace
{
constexpr double rate = 48000.0;
constexpr float twoPi = 6.28318530717958647692f;

DistortionSettings settingsFor (int type, float drive, int oversampling = 0)
{
    // Full mix makes the output the processed signal alone; every other setting keeps its
    // DistortionSettings default.
    DistortionSettings s;
    s.mix = 1.0f;
    s.drive = drive;
    s.type = type;
    s.oversampling = oversampling;
    return s;
}

// RMS of the left output over the second half of `samples` samples of a sine.
float sineRms (Distortion& d, const DistortionSettings& s, float hz, float amplitude, int samples = 9600)
{
    // Only the second half is summed, so filter and DC-blocker start-up is left out; the default
    // 9600 samples at 48 kHz measure the last 4800.
    double sum = 0.0;
    for (int n = 0; n < samples; ++n)
    {
        const float x = amplitude * std::sin (twoPi * hz * static_cast<float> (n) / static_cast<float> (rate));
        const float y = d.process ({ x, x }, s).left;
        if (n >= samples / 2)
            sum += static_cast<double> (y) * y;
    }
    return static_cast<float> (std::sqrt (sum / (samples / 2)));
}

bool sameState (const DistortionChannel& a, const DistortionChannel& b)
{
    const auto floats = [] (const DistortionChannel& c)
    {
        // Every float and flag must match exactly; std::array equality compares element by
        // element.
        return std::array { c.dcPreviousInput, c.dcPreviousOutput, c.dcCoefficient, c.lastInput, c.previousShaped,
                            c.eqLowpass, c.toneLowpass, c.bodyLowpass, c.presenceLowpass, c.follower,
                            c.antiderivativeLastInput, c.antiderivativeLastValue };
    };
    const auto flags = [] (const DistortionChannel& c)
    { return std::array { c.started, c.eqStarted, c.toneStarted, c.bodyStarted, c.presenceStarted, c.antiderivativeStarted }; };
    return floats (a) == floats (b) && flags (a) == flags (b);
}

// Amplitude ratio to decibels, so a ratio of 2 gives about 6.02 dB.
float decibels (float ratio) { return 20.0f * std::log10 (ratio); }

float sine (float hz, int n, float amplitude)
{
    return amplitude * std::sin (twoPi * hz * static_cast<float> (n) / static_cast<float> (rate));
}
} // namespace

TEST (DistortionShapers, CurvesMatchTheirDefinitions)
{
    // For large |y|, ln cosh y approaches |y| - ln 2, and the curve is even, so both signs give
    // the same value.
    EXPECT_FLOAT_EQ (tanhAntiderivative (20.0f), 20.0f - std::log (2.0f));
    EXPECT_FLOAT_EQ (tanhAntiderivative (-20.0f), 20.0f - std::log (2.0f));
    for (float y = -11.9f; y < 12.0f; y += 0.37f)
    {
        EXPECT_NEAR (tanhAntiderivative (y), std::log (std::cosh (static_cast<double> (y))), 2e-6) << y;
        EXPECT_NEAR (expTanh (y), std::tanh (static_cast<double> (y)), 3e-7) << y;
    }
    // Far out of range the curve reaches exactly plus or minus 1 instead of overflowing.
    EXPECT_EQ (expTanh (1e6f), 1.0f);
    EXPECT_EQ (expTanh (-1e6f), -1.0f);
    // Both branches agree where they meet.
    EXPECT_NEAR (tanhAntiderivative (12.0f), tanhAntiderivative (12.0001f), 1e-3f);

    EXPECT_FLOAT_EQ (rationalClip (3.0f), 1.0f);
    EXPECT_FLOAT_EQ (warmSaturate (0.0f, 0.5f), 0.0f);
    // The bias alone gives nothing.
    EXPECT_FLOAT_EQ (biasedSoftClip (0.0f, 0.095f, 0.88f), 0.0f);
    // The square term makes the curve asymmetric.
    EXPECT_GT (biasedSoftClip (0.5f, 0.0f, 1.0f), -biasedSoftClip (-0.5f, 0.0f, 1.0f));

    // Below the 0.42 threshold the input passes unchanged; above it, for -0.9 the excess 0.48 is
    // scaled by 5.4, passed through tanh, weighted by 1 - 0.42 = 0.58 and added to the threshold,
    // keeping the sign.
    EXPECT_FLOAT_EQ (softKnee (0.3f, 0.42f, 5.4f), 0.3f);
    EXPECT_FLOAT_EQ (softKnee (-0.9f, 0.42f, 5.4f), -(0.42f + 0.58f * std::tanh (0.48f * 5.4f)));
    EXPECT_NEAR (softKnee (50.0f, 0.42f, 5.4f), 1.0f, 1e-6f);

    // warmSaturate at k = 1: d = 1.08 x, f = 0.86 d
    const float x = 0.7f;
    const float d = 1.08f * x;
    // The two weights, 0.14 and 0.86, add up to 1.
    EXPECT_NEAR (warmSaturate (x, 1.0f), 0.14f * std::tanh (0.48f * d) + 0.86f * rationalClip (0.86f * d), 1e-6f);
}

TEST (DistortionShapers, FastMathStaysWithinFloatRounding)
{
    // The range stays inside what a float exp can represent, and the check is on relative error.
    for (float x = -87.0f; x <= 88.0f; x += 0.173f)
        EXPECT_NEAR (fastmath::exp (x) / std::exp (static_cast<double> (x)), 1.0, 3e-7) << x;
    for (float x = -3.14159f; x <= 3.14159f; x += 0.0123f)
        EXPECT_NEAR (fastmath::sin (x), std::sin (static_cast<double> (x)), 2e-7) << x;
    for (float e = 0.0f; e <= 1.0f; e += 0.0071f)
        EXPECT_NEAR (fastmath::log1pUnit (e), std::log1p (static_cast<double> (e)), 2e-7) << e;
    // A tiny input keeps its full relative precision instead of rounding to zero.
    EXPECT_NEAR (fastmath::log1pUnit (1e-12f), 1e-12f, 1e-18f);
}

TEST (DistortionShapers, FourLanesGiveTheSameValuesAsOne)
{
    using lanes::Float4;
    const auto check = [] (const char* name, auto&& shaper)
    {
        for (float start = -14.0f; start < 14.0f; start += 0.37f)
        {
            // The four lanes hold differently scaled inputs, so each lane sees a different part of
            // the curve on every step.
            const float in[4] = { start, start + 0.11f, -start * 0.5f, start * 0.013f };
            float out[4];
            lanes::store (out, shaper (lanes::loadAs<Float4> (in)));
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ (out[i], shaper (in[i])) << name << " at " << in[i];
        }
    };
    check ("warmSaturate", [] (auto x) { return warmSaturate (x, 0.44f); });
    check ("biasedSoftClip", [] (auto x) { return biasedSoftClip (x, 0.095f, 0.88f); });
    check ("softKnee", [] (auto x) { return softKnee (x, 0.42f, 5.4f); });
    check ("tanhAntiderivative", [] (auto x) { return tanhAntiderivative (x); });
    check ("triangleFold", [] (auto x) { return triangleFold (x); });
    check ("expTanh", [] (auto x) { return expTanh (x); });
    // Clamped to plus or minus pi, the only range in which fastmath::sin is checked above.
    check ("sin", [] (auto x) { return fastmath::sin (lanes::clampTo (x, -3.14159265f, 3.14159265f)); });
}

TEST (DistortionShapers, TriangleFoldReflectsThreeTimesThenLimits)
{
    struct Case { float in, out; };
    // clang-format off
    const Case cases[] = {
        { 0.4f,   0.4f }, { 1.5f,   0.5f }, { -1.5f, -0.5f },
        { 3.5f,  -0.5f }, { 4.5f,   0.5f }, { 100.0f, -1.0f }, { -100.0f, 1.0f },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (triangleFold (c.in), c.out) << "input " << c.in;
}

TEST (Distortion, SubSampleCountFollowsTypeDriveAndSetting)
{
    struct Case { int type; float drive; int oversampling; int count; };
    // clang-format off
    const Case cases[] = {
        { 1, 0.5f,  0, 4 }, { 1, 0.7f, 0, 8 }, { 1, 0.3f, 0, 1 }, { 1, 0.5f, 2, 4 },
        { 5, 0.33f, 0, 4 }, { 5, 0.63f, 1, 8 },
        { 0, 0.6f,  0, 2 }, { 0, 0.5f, 0, 1 }, { 3, 0.6f,  0, 2 }, { 3, 0.9f, 2, 4 },
        { 2, 1.0f,  0, 1 }, { 4, 1.0f, 0, 1 }, { 2, 0.1f,  1, 2 }, { 4, 0.0f, 2, 4 },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (Distortion::subSampleCount (c.type, c.drive, c.oversampling), c.count)
            << "type " << c.type << " drive " << c.drive << " oversampling " << c.oversampling;
}

TEST (Distortion, ShaperStateAdvancesOncePerSubSample)
{
    // With a constant input every sub-sample drives the follower toward the same a, so after the
    // direct first sample and one interpolated sample it has stepped 1 + n times.
    struct Case { int type; float drive; float followerCoefficient; int count; };
    const Case cases[] = { { 1, 0.5f, 0.0009f, 4 }, { 1, 0.7f, 0.0009f, 8 }, { 0, 0.6f, 0.0022f, 2 }, { 4, 0.9f, 0.0006f, 1 } };
    for (const auto& c : cases)
    {
        Distortion d;
        d.prepare (rate);
        const auto s = settingsFor (c.type, c.drive);
        const float x = 0.05f;
        d.process ({ x, x }, s);
        d.process ({ x, x }, s);
        // The pre-gain rebuilt by hand; at drive 0.5 it is 1 + 1.775 + 2.075 = 4.85 times the type
        // gain.
        const float p = (1.0f + 3.55f * c.drive + 8.3f * c.drive * c.drive) * Distortion::typeGain (c.type);
        const float a = p * x;
        // A one-pole follower starting at 0 with coefficient c reaches a(1 - (1 - c)^m) after m
        // steps toward a.
        const float expected = a * (1.0f - std::pow (1.0f - c.followerCoefficient, static_cast<float> (1 + c.count)));
        EXPECT_NEAR (d.left.follower, expected, 1e-6f) << "type " << c.type << " drive " << c.drive;
    }
}

TEST (Distortion, SubSamplesAtOnceMatchOneAtATime)
{
    // The sub-samples of one sample are shaped side by side; shaping them one by one through
    // shapeDriven must leave the same state and give the same average.
    for (int type = 0; type < distortionTypeCount; ++type)
    {
        for (int oversampling : { 1, 2 })
        {
            const auto s = settingsFor (type, 0.4f, oversampling);
            const int count = Distortion::subSampleCount (type, 0.4f, oversampling);
            const float preGain = (1.0f + 3.55f * 0.4f + 8.3f * 0.16f) * Distortion::typeGain (type);
            Distortion d;
            d.prepare (rate);
            // A copy of the freshly prepared channel, shaped by hand next to the real one.
            DistortionChannel reference = d.left;

            const float inputs[] = { 0.3f, -0.45f, 0.8f };
            // The first sample is shaped directly, with no interpolation.
            float previousShaped = Distortion::shapeDriven (reference, inputs[0], preGain, type);
            (void) d.processChannel (d.left, inputs[0], s);
            for (int n = 1; n < 3; ++n)
            {
                float sum = 0.0f;
                const float last = inputs[n - 1];
                for (int i = 1; i <= count; ++i)
                    sum += Distortion::shapeDriven (reference, last + (static_cast<float> (i) / static_cast<float> (count)) * (inputs[n] - last), preGain, type);
                // The smoothing weight depends on the count: 0.72 for 2, 0.58 for 4, and 0.46
                // otherwise.
                const float smoothing = count == 2 ? 0.72f : (count == 4 ? 0.58f : 0.46f);
                previousShaped += (sum / static_cast<float> (count) - previousShaped) * smoothing;
                (void) d.processChannel (d.left, inputs[n], s);

                EXPECT_NEAR (d.left.previousShaped, previousShaped, 1e-6f) << "type " << type << " count " << count;
                EXPECT_FLOAT_EQ (d.left.follower, reference.follower) << "type " << type;
                EXPECT_FLOAT_EQ (d.left.antiderivativeLastValue, reference.antiderivativeLastValue) << "type " << type;
            }
        }
    }
}

TEST (Distortion, StereoPathMatchesEachChannelOnItsOwn)
{
    // process shapes both channels' sub-samples side by side; processChannel runs one channel.
    for (int type = 0; type < distortionTypeCount; ++type)
    {
        for (int oversampling = 0; oversampling <= 2; ++oversampling)
        {
            for (float drive : { 0.3f, 0.7f, 1.0f })
            {
                const auto s = settingsFor (type, drive, oversampling);
                Distortion stereo;
                stereo.prepare (rate);
                Distortion mono;
                mono.prepare (rate);
                for (int n = 0; n < 64; ++n)
                {
                    const float l = sine (440.0f, n, 0.9f);
                    const float r = sine (1300.0f, n, 0.4f) + 0.1f;
                    const StereoSample out = stereo.process ({ l, r }, s);
                    // Mix 1: out = x + 1 (y - x), within +-1.35.
                    const float yl = mono.processChannel (mono.left, l, s);
                    const float yr = mono.processChannel (mono.right, r, s);
                    // An exact comparison, so the side-by-side stereo path must be bit-identical
                    // to processing each channel alone.
                    ASSERT_EQ (out.left, std::clamp (l + (yl - l), -1.35f, 1.35f))
                        << "type " << type << " oversampling " << oversampling << " drive " << drive << " n " << n;
                    ASSERT_EQ (out.right, std::clamp (r + (yr - r), -1.35f, 1.35f));
                }
                EXPECT_TRUE (sameState (stereo.left, mono.left));
                EXPECT_TRUE (sameState (stereo.right, mono.right));
            }
        }
    }
}

TEST (Distortion, AntialiasedTanhUsesTheAntiderivativeDifference)
{
    DistortionChannel channel;
    const float k = 2.0f;
    // First call: plain tanh.
    EXPECT_FLOAT_EQ (Distortion::antialiasedTanh (channel, 0.3f, k), std::tanh (0.6f));
    // Then (F(c) - F(c1)) / (c - c1) with F(c) = ln cosh(k c) / k.
    const float expected = (std::log (std::cosh (1.0f)) / k - std::log (std::cosh (0.6f)) / k) / (0.5f - 0.3f);
    EXPECT_NEAR (Distortion::antialiasedTanh (channel, 0.5f, k), expected, 1e-5f);
    // An unchanged argument falls back to tanh at the midpoint.
    EXPECT_NEAR (Distortion::antialiasedTanh (channel, 0.5f, k), std::tanh (1.0f), 1e-6f);
    // The argument is limited to +-8 and the result to +-1.2.
    const float big = Distortion::antialiasedTanh (channel, 1000.0f, 8.0f);
    EXPECT_TRUE (std::isfinite (big));
    EXPECT_LE (std::abs (big), 1.2f);
    // The stored last input is the limited value 8, not the raw input of 1000.
    EXPECT_FLOAT_EQ (channel.antiderivativeLastInput, 8.0f);
}

TEST (Distortion, PrepareGuardsTheRateAndSetsTheDcBlocker)
{
    Distortion d;
    // Before prepare the coefficient already has a usable default.
    EXPECT_FLOAT_EQ (d.left.dcCoefficient, 0.995f);
    // A rate of 1000 is rejected like zero, a negative rate or NaN, and each falls back to 44100.
    for (double bad : { 0.0, 1000.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        d.prepare (bad);
        EXPECT_EQ (d.sampleRate, 44100.0);
    }
    d.prepare (rate);
    // A 12 Hz corner; at 48 kHz that is exp(-0.0015708), about 0.99843.
    EXPECT_FLOAT_EQ (d.left.dcCoefficient, static_cast<float> (std::exp (-2.0 * std::numbers::pi * 12.0 / rate)));
    EXPECT_FLOAT_EQ (d.right.dcCoefficient, d.left.dcCoefficient);

    d.process ({ 0.5f, 0.5f }, settingsFor (0, 0.5f));
    // Reset keeps the rate-derived coefficient but clears the started flags and the follower.
    d.reset();
    EXPECT_FLOAT_EQ (d.left.dcCoefficient, static_cast<float> (std::exp (-2.0 * std::numbers::pi * 12.0 / rate)));
    EXPECT_FALSE (d.left.started);
    EXPECT_EQ (d.left.follower, 0.0f);
}

TEST (Distortion, MixAtZeroPassesTheInputAndKeepsTheState)
{
    Distortion d;
    d.prepare (rate);
    auto s = settingsFor (3, 0.8f, 2);
    d.process ({ 0.2f, -0.3f }, s);
    const Distortion before = d;

    // A tiny, negative or NaN mix is treated like zero: the input comes out unchanged, even -2.0
    // past the 1.35 output limit, and no state moves.
    for (float mix : { 0.0f, 0.00001f, -0.5f, std::numeric_limits<float>::quiet_NaN() })
    {
        s.mix = mix;
        const StereoSample out = d.process ({ 0.7f, -2.0f }, s);
        EXPECT_EQ (out.left, 0.7f);
        EXPECT_EQ (out.right, -2.0f);
        EXPECT_TRUE (sameState (d.left, before.left));
        EXPECT_TRUE (sameState (d.right, before.right));
    }
}

TEST (Distortion, DcBlockerRemovesAConstant)
{
    for (int type = 0; type < distortionTypeCount; ++type)
    {
        Distortion d;
        d.prepare (rate);
        const auto s = settingsFor (type, 0.5f);
        StereoSample out;
        // One second of a constant input; by then the output is within 0.001 of zero for every
        // type.
        for (int n = 0; n < static_cast<int> (rate); ++n)
            out = d.process ({ 0.4f, -0.4f }, s);
        EXPECT_NEAR (out.left, 0.0f, 1e-3f) << "type " << type;
        EXPECT_NEAR (out.right, 0.0f, 1e-3f) << "type " << type;
    }
}

TEST (Distortion, EqBoostRaisesTheHighsByHalfTheBoost)
{
    // Clean Clip at drive 0 is nearly linear for small inputs.
    auto s = settingsFor (4, 0.0f);
    // The 10 kHz test tone lies far above this 200 Hz EQ frequency.
    s.eqFreq = 200.0f;
    Distortion flat;
    flat.prepare (rate);
    const float reference = sineRms (flat, s, 10000.0f, 0.05f);

    struct Case { float boostDb, expectedDb; };
    for (const auto& c : { Case { 24.0f, 12.0f }, Case { -24.0f, -12.0f }, Case { 12.0f, 6.0f } })
    {
        s.eqBoost = c.boostDb;
        Distortion d;
        d.prepare (rate);
        // A 24 dB boost raises the highs by about 12 dB, within 0.7 dB.
        EXPECT_NEAR (decibels (sineRms (d, s, 10000.0f, 0.05f) / reference), c.expectedDb, 0.7f) << c.boostDb;
    }
}

TEST (Distortion, ToneTiltsAroundItsCorner)
{
    auto s = settingsFor (4, 0.0f);
    // Each call builds a fresh flat instance and a fresh toned instance, so no state carries over
    // between measurements.
    const auto gainDb = [&s] (float tone, float hz)
    {
        s.tone = 0.0f;
        Distortion flat;
        flat.prepare (rate);
        const float reference = sineRms (flat, s, hz, 0.05f);
        s.tone = tone;
        Distortion d;
        d.prepare (rate);
        return decibels (sineRms (d, s, hz, 0.05f) / reference);
    };
    // A tone of -1 cuts 14 kHz by more than 6 dB and +1 lifts it by more than 2 dB, while 100 Hz
    // stays within 0.5 dB either way.
    EXPECT_LT (gainDb (-1.0f, 14000.0f), -6.0f);
    EXPECT_GT (gainDb (1.0f, 14000.0f), 2.0f);
    EXPECT_NEAR (gainDb (-1.0f, 100.0f), 0.0f, 0.5f);
    EXPECT_NEAR (gainDb (1.0f, 100.0f), 0.0f, 0.5f);
}

TEST (Distortion, PostGainScalesTheOutput)
{
    auto s = settingsFor (4, 0.0f);
    Distortion flat;
    flat.prepare (rate);
    // A 0.02 amplitude keeps the shaper close to linear, so the ratio shows the post-gain alone.
    const float reference = sineRms (flat, s, 500.0f, 0.02f);
    s.postGain = -12.0f;
    Distortion d;
    d.prepare (rate);
    EXPECT_NEAR (decibels (sineRms (d, s, 500.0f, 0.02f) / reference), -12.0f, 0.05f);
}

TEST (Distortion, EveryTypeStaysFiniteAndBoundedAndRecoversFromBadInput)
{
    for (int type = 0; type < distortionTypeCount; ++type)
    {
        for (int oversampling = 0; oversampling <= 2; ++oversampling)
        {
            Distortion d;
            d.prepare (rate);
            // The harshest settings and a sine four times full scale, with NaN and then infinity
            // injected at samples 1000 and 1001.
            auto s = settingsFor (type, 1.0f, oversampling);
            s.postGain = 24.0f;
            s.eqBoost = 24.0f;
            s.tone = 1.0f;
            float peak = 0.0f;
            for (int n = 0; n < 4800; ++n)
            {
                float x = 4.0f * std::sin (twoPi * 3000.0f * static_cast<float> (n) / static_cast<float> (rate));
                if (n == 1000)
                    x = std::numeric_limits<float>::quiet_NaN();
                if (n == 1001)
                    x = std::numeric_limits<float>::infinity();
                const StereoSample out = d.process ({ x, -x }, s);
                ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right)) << "type " << type << " n " << n;
                ASSERT_LE (std::abs (out.left), 1.35f);
                ASSERT_LE (std::abs (out.right), 1.35f);
                // The peak is taken only after sample 1100, so it shows that the output recovered
                // from the bad input.
                if (n > 1100)
                    peak = std::max (peak, std::abs (out.left));
            }
            EXPECT_GT (peak, 0.1f) << "type " << type << " stays silent after a bad input";
            EXPECT_TRUE (std::isfinite (d.left.follower) && std::isfinite (d.left.previousShaped));
        }
    }
}

TEST (Distortion, MixBlendsDryAndProcessed)
{
    auto s = settingsFor (1, 0.8f);
    Distortion full;
    full.prepare (rate);
    Distortion half;
    half.prepare (rate);
    for (int n = 0; n < 200; ++n)
    {
        const float x = 0.5f * std::sin (twoPi * 220.0f * static_cast<float> (n) / static_cast<float> (rate));
        s.mix = 1.0f;
        const float wet = full.process ({ x, x }, s).left;
        s.mix = 0.5f;
        // Half mix is a linear blend of dry and wet; this holds only because the half-mix
        // instance's processed path tracks the full-mix one sample for sample.
        EXPECT_NEAR (half.process ({ x, x }, s).left, x + 0.5f * (wet - x), 1e-6f);
    }
}
} // namespace rsq::dsp
