#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/ShapingBlocks.h"
#include "dsp/osc/VoiceOscillator.h"
#include "dsp/osc/WaveShaping.h"
#include "dsp/osc/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rsq::dsp;

// Expected values below were worked out from the formulas independently of this code.

TEST (OscillatorShaping, BuildingBlocks)
{
    EXPECT_EQ (rationalTanh (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (rationalTanh (1.0f), 28.0f / 36.0f);
    EXPECT_FLOAT_EQ (rationalTanh (50.0f), 2.4f * 32.76f / 78.84f); // clamped to 2.4 first
    EXPECT_FLOAT_EQ (rationalTanh (-50.0f), -rationalTanh (50.0f));

    // Amount 0 is not transparent: rationalTanh(0.92 rationalTanh(x) + x).
    float memory = 0.0f;
    EXPECT_NEAR (organicDrive (0.5f, 0.0f, 0.3f, memory), 0.7442898f, 1e-6f);
    EXPECT_NEAR (memory, 0.0011f, 1e-7f);

    memory = 0.2f;
    EXPECT_NEAR (softDriveShape (0.4f, 0.5f, 0.5f, memory), 0.6360659f, 1e-6f);
    EXPECT_NEAR (memory, 0.20560952f, 1e-7f);

    EXPECT_EQ (softKneeWave (0.5f, 0.6f, 2.0f), 0.5f);
    EXPECT_NEAR (softKneeWave (0.9f, 0.6f, 2.0f), 0.8148198f, 1e-6f);
    EXPECT_NEAR (softKneeWave (-0.9f, 0.6f, 2.0f), -0.8148198f, 1e-6f);

    struct FoldCase
    {
        float x, amount, expected;
    };
    // clang-format off
    const FoldCase folds[] = {
        {  0.5f, 0.2f,  1.0f  }, // exactly at the edge: no fold
        {  0.3f, 1.0f,  0.2f  }, // 1.8 folds back to 0.2
        { -0.5f, 1.0f,  1.0f  }, // -3 folds twice, up to +1
        {  0.9f, 0.5f, -0.85f }, // 3.15
    };
    // clang-format on
    for (const auto& c : folds)
        EXPECT_NEAR (foldWave (c.x, c.amount), c.expected, 1e-5f) << c.x << " " << c.amount;
}

TEST (OscillatorShaping, GenericModesOnOneSample)
{
    // Wave Sine (no table mix, so the saw and pulse blocks are the PolyBLEP forms).
    struct Input
    {
        float h, W, inc, A1, A2, morph, driveMemory, noiseWobble;
        std::uint32_t rng;
        float expected[shapeTypeCount]; // by mode: None .. Noise Blend
    };
    // clang-format off
    const Input inputs[] = {
        { 0.6f, 0.3f, 0.01f, 0.7f, 0.4f, 0.25f, 0.0f, 0.0f, 0x12345678u,
          { 0.6f, 0.8851528f, 0.7293264f, 0.6136954f, 0.6f, 0.1854553f,
            0.8846792f, 0.1395679f, 0.6605690f, 0.5384258f, 0.5241732f, 0.5427973f } },
        { -0.45f, 0.82f, 0.03f, 0.25f, 0.9f, 0.8f, 0.1f, 0.05f, 0xCAFEBABEu,
          { -0.45f, -0.7797311f, -0.6537053f, -0.4937751f, -0.45f, -0.7303082f,
            -0.7773458f, -0.4211175f, -0.5725749f, -0.4014456f, -0.4113324f, -0.4398539f } },
    };
    // clang-format on
    for (const auto& in : inputs)
    {
        for (int mode = 0; mode < shapeTypeCount; ++mode)
        {
            OscillatorSettings settings;
            settings.waveIndex = 0;
            settings.shapeType = mode;
            settings.shapeAmount1 = in.A1;
            settings.shapeAmount2 = in.A2;
            settings.morph = in.morph;
            SubOscillator sub;
            sub.driveMemory = in.driveMemory;
            sub.noiseWobble = in.noiseWobble;
            sub.rngState = in.rng;
            EXPECT_NEAR (applyWaveShaping (in.h, settings, in.W, in.inc, sub), in.expected[mode], 2e-5f)
                << "mode " << mode << " h " << in.h;
            if (mode == static_cast<int> (ShapeType::noiseBlend))
            {
                EXPECT_EQ (sub.rngState, in.rng * 1664525u + 1013904223u); // one draw per sample
            }
        }
    }

    // The drive modes follow the input at 0.0022, the fold at 0.0014 within +-1.2.
    OscillatorSettings settings;
    settings.shapeAmount1 = 0.25f;
    SubOscillator sub;
    sub.driveMemory = 0.1f;
    settings.shapeType = static_cast<int> (ShapeType::softDrive);
    applyWaveShaping (-0.45f, settings, 0.0f, 0.01f, sub);
    EXPECT_NEAR (sub.driveMemory, 0.09879f, 1e-7f);
    sub.driveMemory = 0.1f;
    settings.shapeType = static_cast<int> (ShapeType::mirrorFold);
    applyWaveShaping (-0.45f, settings, 0.0f, 0.01f, sub);
    EXPECT_NEAR (sub.driveMemory, 0.09923f, 1e-7f);

    // Codes past the list act as None.
    OscillatorSettings unlisted;
    unlisted.shapeType = 14;
    unlisted.shapeAmount1 = 1.0f;
    EXPECT_EQ (applyWaveShaping (0.3f, unlisted, 0.1f, 0.01f, sub), 0.3f);
}

TEST (OscillatorShaping, HardSyncAtFullAmountReadsTheSawAtEightTimesThePhase)
{
    // W = 0.3 reads the saw at frac(2.4) = 0.4; the increment 8 * 0.1 is held to 0.45, which puts
    // 0.4 inside the PolyBLEP window: saw = -0.2 - (2x - x^2 - 1), x = 0.4 / 0.45.
    OscillatorSettings settings;
    settings.waveIndex = 0;
    settings.shapeType = static_cast<int> (ShapeType::hardSync);
    settings.shapeAmount1 = 1.0f;
    SubOscillator sub;
    const float x = 0.4f / 0.45f;
    const float saw = -0.2f - (2.0f * x - x * x - 1.0f);
    EXPECT_NEAR (applyWaveShaping (0.1f, settings, 0.3f, 0.1f, sub), rationalTanh (0.35f * saw + 0.1f), 2e-6f);
}

TEST (OscillatorShaping, PulseWidthBlendsHarderIntoPulsedWaves)
{
    // Square carries a pulse already: mix a = 0.52 + 0.28 A1 with the table square (width 0.5).
    OscillatorSettings settings;
    settings.waveIndex = 3;
    settings.shapeType = static_cast<int> (ShapeType::pulseWidth);
    settings.shapeAmount1 = 0.5f;
    SubOscillator sub;
    const float square = readBandLimited (BandLimitedSet::square, mipLevelForIncrement (0.01f), 0.3f);
    EXPECT_NEAR (applyWaveShaping (0.2f, settings, 0.3f, 0.01f, sub), rationalTanh (0.34f * 0.2f + 0.66f * square), 1e-6f);
}

TEST (OscillatorShaping, GenericToneStage)
{
    // One step from rest with h = 1: toneLow 0.0045, toneHigh 0.08, the part above 0.92.
    struct Case
    {
        float bass, treble, expected;
    };
    // clang-format off
    const Case cases[] = {
        { 0.0f,  0.0f, 1.0f - 0.07f * 0.92f }, // trims 7 % of the top
        { 0.0f,  1.0f, 1.0f + 0.65f * 0.92f }, // adds 0.65 of it
        { 0.0f, -1.0f, 0.08f + 0.12f * 0.92f }, // keeps 0.12 of it
        { 1.0f,  0.0f, 1.0054f - 0.07f * (1.0054f - 0.080432f) },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        float low = 0.0f, high = 0.0f;
        EXPECT_NEAR (genericToneStage (1.0f, c.bass, c.treble, low, high), c.expected, 1e-6f) << c.bass << " " << c.treble;
    }
}

TEST (OscillatorShaping, StackShapingAndTone)
{
    // x = 0.7, amounts 0.6 and 0.3, morph 0.2, detune 0.5, spread 0.4, bass 0.5, fresh memories;
    // expected at treble +0.5 and -0.5.
    struct Case
    {
        ShapeType type;
        float trebleUp, trebleDown;
    };
    // clang-format off
    const Case cases[] = {
        { ShapeType::none,           0.7949099f, 0.4273146f }, // light drive: amount 0.33, bias 0.12
        { ShapeType::pulseWidth,     0.7949099f, 0.4273146f }, // no stack counterpart: the same drive
        { ShapeType::softDrive,      0.8085947f, 0.4394835f },
        { ShapeType::hardClip,       0.7265037f, 0.3726905f },
        { ShapeType::mirrorFold,     0.8086937f, 0.4395734f },
        { ShapeType::asymmetricClip, 0.8122758f, 0.4428446f },
    };
    // clang-format on
    for (const auto& c : cases)
        for (const float treble : { 0.5f, -0.5f })
        {
            OscillatorSettings settings;
            settings.shapeType = static_cast<int> (c.type);
            settings.shapeAmount1 = 0.6f;
            settings.shapeAmount2 = 0.3f;
            settings.morph = 0.2f;
            settings.unisonDetune = 0.5f;
            settings.stereoSpread = 0.4f;
            settings.toneBass = 0.5f;
            settings.toneTreble = treble;
            float low = 0.0f, high = 0.0f, drive = 0.0f;
            EXPECT_NEAR (VoiceOscillator::applyShaping (0.7f, settings, low, high, drive),
                         treble > 0.0f ? c.trebleUp : c.trebleDown, 2e-6f)
                << "type " << static_cast<int> (c.type) << " treble " << treble;
        }

    // At amount 1 of 0.001 or less, None leaves the stack undriven: only the tone stage acts.
    OscillatorSettings plain;
    plain.shapeAmount1 = 0.001f;
    float low = 0.0f, high = 0.0f, drive = 0.0f;
    VoiceOscillator::applyShaping (0.5f, plain, low, high, drive);
    EXPECT_EQ (drive, 0.0f);
}
