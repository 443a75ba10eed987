/*
 * Checks SynthEngine's prepare guards and smoothing coefficients, and what allNotesOff and reset
 * each clear. The first two tests reuse one engine across their cases, so each prepare must
 * overwrite whatever the previous one set.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace rsq::dsp;
using namespace rsq::dsp::testing;

TEST (EngineLifecycle, PrepareGuardsRateAndBlockSize)
{
    // Rates of 1000 or below, negative rates and NaN fall back to 44100, and blocks below 1 become
    // 1. A valid rate is kept and reaches every voice.
    struct Case { double rate; int block; double expectedRate; int expectedBlock; };
    // clang-format off
    const Case cases[] {
        { 500.0, 0, 44100.0, 1 },
        { std::numeric_limits<double>::quiet_NaN(), 512, 44100.0, 512 },
        { 1000.0, 1, 44100.0, 1 },
        { -48000.0, -5, 44100.0, 1 },
        { 96000.0, 64, 96000.0, 64 },
    };
    // clang-format on
    auto engine = std::make_unique<SynthEngine>();
    for (const auto& c : cases)
    {
        engine->prepare (c.rate, c.block);
        EXPECT_EQ (engine->sampleRate, c.expectedRate) << c.rate;
        EXPECT_EQ (engine->blockSize, c.expectedBlock) << c.block;
        for (const auto& voice : engine->voices)
            ASSERT_EQ (voice.sampleRate, c.expectedRate);
    }
}

TEST (EngineLifecycle, OutputStageSmoothingByRate)
{
    struct Case { double rate; float low, high; };
    // One-pole coefficient 1 − exp(−2π f / fs). Low smoothing uses 190 Hz capped at 0.05, and high
    // uses 7200 Hz capped at 0.32, so at 44100 Hz about 0.641 becomes 0.32.
    const auto coefficient = [] (double f, double fs) { return static_cast<float> (1.0 - std::exp (-2.0 * M_PI * f / fs)); };
    // clang-format off
    const Case cases[] {
        { 44100.0,  coefficient (190.0, 44100.0),  0.32f },   // 0.0267; the 7200 Hz split sits at its ceiling
        { 8000.0,   0.05f,                         0.32f },   // 0.1386 clamped
        { 192000.0, coefficient (190.0, 192000.0), coefficient (7200.0, 192000.0) }, // 0.2099
    };
    // clang-format on
    auto engine = std::make_unique<SynthEngine>();
    EXPECT_EQ (engine->lowSmoothing, 0.0f); // frozen until the first prepare
    for (const auto& c : cases)
    {
        engine->prepare (c.rate, 128);
        EXPECT_NEAR (engine->lowSmoothing, c.low, 1e-6f) << c.rate;
        EXPECT_NEAR (engine->highSmoothing, c.high, 1e-6f) << c.rate;
    }
    // The last prepare was at 192000 Hz, so the high coefficient is the unclamped 0.2099.
    EXPECT_NEAR (engine->highSmoothing, 0.2099f, 1e-4f);
}

TEST (EngineLifecycle, PanicKeepsControllersResetClearsThem)
{
    auto engine = makePreparedEngine();
    ParameterSnapshot s;
    send (*engine, s, 0xB0, 1, 127);
    press (*engine, s, 60);
    const auto serial = engine->nextVoiceSerial;
    const auto seed = engine->noteSeed;
    // Set by hand so the checks below show which call clears the output stage's memory.
    engine->outputState.level[0] = 0.5f;

    engine->allNotesOff();
    EXPECT_EQ (engine->countActiveVoices(), 0);
    EXPECT_EQ (engine->keyHeldCounts[60], 0);
    // allNotesOff rewinds the key stamp counter to 1 but keeps the mod wheel and the output level.
    EXPECT_EQ (engine->keyStampCounter, 1u);
    EXPECT_FLOAT_EQ (engine->controllers.modWheel, 1.0f);
    EXPECT_FLOAT_EQ (engine->outputState.level[0], 0.5f);

    engine->reset();
    EXPECT_FLOAT_EQ (engine->controllers.modWheel, 0.0f);
    EXPECT_FLOAT_EQ (engine->outputState.level[0], 0.0f);

    // Neither rewinds the serials or the seed: the next note is new.
    EXPECT_EQ (engine->nextVoiceSerial, serial);
    EXPECT_EQ (engine->noteSeed, seed);
    press (*engine, s, 60);
    // The new note takes the serial read before the panic, so neither call used it up or rewound
    // it.
    EXPECT_EQ (voiceForKey (*engine, 60)->startSerial, serial);
}
