/*
 * Tests for the multiband saturator. Its static curve, fold and per-type band-drive functions are
 * checked against precomputed reference values. The per-instance tests cover split-frequency
 * limits at low rates and rejection of a too-low rate. They also check that zero mix leaves input
 * and state untouched, that the bands setting does not change the output, and that hot output
 * stays limited. Static functions are called through the Sat alias; the per-instance tests inspect
 * the left channel's state after process calls.
 */
#include "dsp/fx/MultibandSaturator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rsq::dsp
{
namespace
{
using Sat = MultibandSaturator;

TEST (MultibandSaturatorTest, CurvesMatchTheirFormulas)
{
    // Reference values worked out in double precision from the curve definitions.
    EXPECT_NEAR (Sat::softClip (1.0f, 1.0f), 0.777778f, 1e-5f);
    EXPECT_NEAR (Sat::softClip (10.0f, 1.0f), 0.997260f, 1e-5f); // argument clamped to 2.4
    EXPECT_NEAR (Sat::squareBoost (1.0f, 0.5f, 0.7f), 1.0322f, 1e-5f);
    // The large input with both shaping arguments at 1 must give exactly 3.5, not a value merely
    // close to it.
    EXPECT_EQ (Sat::squareBoost (3.0f, 1.0f, 1.0f), 3.5f);
    EXPECT_NEAR (Sat::warmCurve (1.0f, 0.0f), 0.527350f, 1e-5f);
    EXPECT_NEAR (Sat::warmCurve (-2.0f, 0.7f), -0.935988f, 1e-5f);
    EXPECT_NEAR (Sat::warmCurve (9.0f, 1.0f), 0.973580f, 1e-5f);

    // clang-format off
    const struct { float x, folded; } folds[] = { { 1.5f, 0.5f }, { 3.5f, -0.5f }, { 4.5f, 0.5f }, { 7.5f, -1.0f }, { -2.5f, 0.5f } };
    // clang-format on
    for (const auto& f : folds)
        EXPECT_NEAR (Sat::fold (f.x), f.folded, 1e-6f) << f.x;
}

// Fold Warmth is the only type whose third case turns a positive input negative.
TEST (MultibandSaturatorTest, DriveBandMatchesItsFormulaForEveryType)
{
    // (x, band drive, global amount, quality): (0.3, 0.4, 0.5, High), (-0.05, 0, 0, Eco), (0.8, 1, 1, Normal).
    // clang-format off
    const double expected[6][3] = {
        { 0.4469901093, -0.0321717978,  0.4685872772 }, // Warm Tube
        { 0.4455119553, -0.0386262726,  0.4355325284 }, // Analog Drive
        { 0.3374640558, -0.0303125499,  0.4216531408 }, // Tube Density
        { 0.4515098940, -0.0388884081,  0.4214587772 }, // Tube Stack
        { 0.2913442190, -0.0584374589, -0.2237832348 }, // Fold Warmth
        { 0.4067330473, -0.0318374257,  0.5152555910 }, // Air Satin
    };
    // clang-format on
    for (int type = 0; type < 6; ++type)
    {
        // The arguments are input, band drive, global amount, quality index and type index; the
        // quality indices 2, 0 and 1 are the High, Eco and Normal cases named above.
        EXPECT_NEAR (Sat::driveBand (0.3f, 0.4f, 0.5f, 2, type), expected[type][0], 2e-5) << type;
        EXPECT_NEAR (Sat::driveBand (-0.05f, 0.0f, 0.0f, 0, type), expected[type][1], 2e-5) << type;
        EXPECT_NEAR (Sat::driveBand (0.8f, 1.0f, 1.0f, 1, type), expected[type][2], 2e-5) << type;
    }
}

// At 8000 Hz a 7800 Hz request is designed at 3600 Hz, 0.45 of the rate, and the top split uses
// that same coefficient. A 500 Hz prepare then gives 44100, not the previous 8000.
TEST (MultibandSaturatorTest, SplitFrequenciesStayBelowTheRateLimit)
{
    Sat sat;
    sat.prepare (8000.0);
    EXPECT_NEAR (sat.bandCoefficient (7800.0f), 0.940835f, 1e-5f); // designed at 3600 Hz
    EXPECT_EQ (sat.coefficients.split[3], sat.bandCoefficient (3600.0f));
    sat.prepare (500.0);
    EXPECT_EQ (sat.sampleRate, 44100.0);
}

// The saturator here is never prepared, so it runs at its default rate.
TEST (MultibandSaturatorTest, ZeroMixLeavesInputAndStateStill)
{
    Sat sat;
    SaturatorSettings s;
    s.mix = 1.0f;
    for (int n = 0; n < 50; ++n)
        sat.process ({ 0.4f, -0.2f }, s);
    const auto held = sat.left;
    s.mix = 0.0f;
    // Zero mix must return the input exactly and leave the split and drive state where 50 full-mix
    // samples left it.
    const auto y = sat.process ({ 0.7f, 0.1f }, s);
    EXPECT_EQ (y.left, 0.7f);
    EXPECT_EQ (y.right, 0.1f);
    EXPECT_EQ (sat.left.split180a, held.split180a);
    EXPECT_EQ (sat.left.drive, held.drive);
}

// Eco quality at default drive still changes a 0.5 sine by more than 1 in summed difference over
// 2000 samples. Bands settings 0, 1 and 2 must end on the identical sample.
TEST (MultibandSaturatorTest, ColoursAtZeroDriveAndIgnoresTheBandsSetting)
{
    const auto render = [] (int bands)
    {
        Sat sat;
        sat.prepare (48000.0);
        SaturatorSettings s;
        s.mix = 1.0f;
        s.quality = 0;
        s.bands = bands;
        double difference = 0.0;
        float last = 0.0f;
        for (int n = 0; n < 2000; ++n)
        {
            const float x = 0.5f * std::sin (0.05f * float (n));
            last = sat.process ({ x, x }, s).left;
            difference += std::abs (last - x);
        }
        return std::pair { difference, last };
    };
    const auto two = render (0);
    EXPECT_GT (two.first, 1.0); // not the input
    EXPECT_EQ (render (1).second, two.second);
    EXPECT_EQ (render (2).second, two.second);
}

// An alternating ±2 input at +24 dB output gain and full drive must never leave more than 1.45 in
// magnitude.
TEST (MultibandSaturatorTest, HotOutputIsLimited)
{
    Sat sat;
    SaturatorSettings s;
    s.mix = 1.0f;
    s.outputGain = 24.0f;
    s.globalDrive = 1.0f;
    for (int n = 0; n < 500; ++n)
    {
        const float x = (n % 2 == 0 ? 1.0f : -1.0f) * 2.0f;
        const float y = sat.processChannel (x, sat.left, s);
        EXPECT_LE (std::abs (y), 1.45f);
    }
}
} // namespace
} // namespace rsq::dsp
