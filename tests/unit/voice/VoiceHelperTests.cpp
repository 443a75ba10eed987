/*
 * Spot-checks the free helpers declared with SynthVoice: note to frequency with note 69 at 440 Hz,
 * cents to ratio, a bounded saturator, equal-power pan gains, a seed-to-random mapping, and the
 * modulation update interval for each quality.
 */
#include "dsp/voice/SynthVoice.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rsq::dsp;

TEST (VoiceHelpers, PitchConversions)
{
    EXPECT_FLOAT_EQ (noteToFrequency (69.0f), 440.0f);
    EXPECT_NEAR (noteToFrequency (72.0f), 523.2511f, 1e-3f);
    EXPECT_NEAR (noteToFrequency (60.5f), 269.2918f, 1e-3f);
    EXPECT_FLOAT_EQ (centsToRatio (1200.0f), 2.0f);
    EXPECT_NEAR (centsToRatio (-100.0f), 0.9438743f, 1e-6f);
}

TEST (VoiceHelpers, SaturationIsRationalAndBounded)
{
    EXPECT_EQ (voiceSaturate (0.0f), 0.0f);
    // The expected values match x(27 + x²)/(27 + 9x²). For 0.5 this is 0.5 x 27.25/29.25. Inputs
    // beyond about 3.2 give the same output as 3.2, and the curve is odd-symmetric.
    EXPECT_NEAR (voiceSaturate (0.5f), 0.5f * 27.25f / 29.25f, 1e-7f);
    EXPECT_NEAR (voiceSaturate (3.2f), 1.000067f, 1e-6f);
    EXPECT_EQ (voiceSaturate (50.0f), voiceSaturate (3.2f));
    EXPECT_EQ (voiceSaturate (-50.0f), -voiceSaturate (3.2f));
}

TEST (VoiceHelpers, EqualPowerPan)
{
    struct Case { float pan, left, right; };
    for (const Case c : { Case { -1.0f, 1.0f, 0.0f }, Case { 0.0f, std::sqrt (0.5f), std::sqrt (0.5f) },
                          Case { 1.0f, 0.0f, 1.0f }, Case { 0.5f, 0.5f, std::sqrt (0.75f) } })
    {
        EXPECT_FLOAT_EQ (panGainLeft (c.pan), c.left) << c.pan;
        EXPECT_FLOAT_EQ (panGainRight (c.pan), c.right) << c.pan;
    }
}

TEST (VoiceHelpers, SeedHashAndUpdateInterval)
{
    EXPECT_EQ (voiceRandomFromSeed (0), 0.0f);
    EXPECT_NEAR (voiceRandomFromSeed (1), 0.40834906f, 1e-7f);
    EXPECT_NEAR (voiceRandomFromSeed (0x4d595df4u), 0.59795794f, 1e-7f);

    // The interval for qualities 0, 1 and 2, with the second argument false and then true.
    const int expected[3][2] = { { 8, 24 }, { 6, 16 }, { 4, 8 } };
    for (int q = 0; q < 3; ++q)
    {
        EXPECT_EQ (modulationUpdateInterval (q, false), expected[q][0]);
        EXPECT_EQ (modulationUpdateInterval (q, true), expected[q][1]);
    }
}
