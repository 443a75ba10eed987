/*
 * Tests for the stereo chorus check its delay arithmetic and its guards: one fixed echo time at
 * zero depth, the per-voice delay law for each channel, the feedback limit, bypass at zero mix,
 * clamping of reads into the delay line, reset, and recovery from settings that are not finite.
 * The fixture prepares one engine at 48 kHz with a fully wet mix and low and high cut at 10 Hz and
 * 20 kHz, and each test changes only the settings it probes. Static helpers (voiceDelays, read,
 * sanitize) are called directly with made-up inputs.
 */
#include "dsp/fx/ChorusEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace rsq::dsp
{
namespace
{
// Every delay in samples below, such as the fixed echo at 743, follows from this rate.
constexpr double rate = 48000.0;

struct ChorusEngineTest : ::testing::Test
{
    std::unique_ptr<ChorusEngine> chorus = std::make_unique<ChorusEngine>();
    ChorusSettings settings;

    ChorusEngineTest()
    {
        chorus->prepare (rate);
        // With mix at 1 the output is the wet signal only, so an impulse's echo is the peak the
        // tests search for.
        settings.mix = 1.0f;
        settings.lowCut = 10.0f;
        settings.highCut = 20000.0f;
    }
};

TEST_F (ChorusEngineTest, DepthZeroGivesOneFixedDelay)
{
    settings.depth = 0.0f;
    settings.voices = 4;
    settings.predelay = 0.01f;
    settings.offset = 0.5f;
    // 744 samples; the input is written before the voices read, so a delay of 1 is the input itself.
    const int fixed = static_cast<int> (std::lround ((0.01 + 0.004 + 0.0015) * rate)) - 1;
    // Two impulses a quarter of the oscillator's cycle apart: the echo neither moves nor spreads.
    for (int start : { 0, 30000 })
    {
        // The search keeps the first index of the largest magnitude over 2000 samples after the
        // impulse.
        float peak = 0.0f;
        int at = -1;
        for (int n = start; n < start + 2000; ++n)
        {
            const float y = chorus->process ({ n == start ? 1.0f : 0.0f, 0.0f }, settings).left;
            if (std::abs (y) > peak)
            {
                peak = std::abs (y);
                at = n - start;
            }
        }
        EXPECT_EQ (at, fixed);
        EXPECT_GT (peak, 0.9f); // all four voices in one place
    }
}

TEST_F (ChorusEngineTest, VoicePhasesSpreadEvenlyWithTheRightSideLaterAndOddRightVoicesInverted)
{
    const float base = 600.0f, swing = 100.0f, phase = 0.2f;
    struct Case
    {
        int voices;
        float leftShift;
        float rightShift;
    };
    for (const Case c : { Case { 1, 0.0f, 0.0f }, Case { 1, 0.5f, -0.25f }, Case { 2, 0.0f, 0.0f }, Case { 2, 1.0f, 2.0f },
                          Case { 5, 0.3f, 0.0f }, Case { 8, -2.0f, 0.7f } })
    {
        std::array<ChorusVoiceDelays, 8> delays {};
        ChorusEngine::voiceDelays (c.voices, phase, base, swing, c.leftShift, c.rightShift, delays);
        for (int k = 0; k < c.voices; ++k)
        {
            // Voice k sits at cycle position k / voices + phase; with 2 voices and phase 0.2,
            // voice 1 is at 0.7. The right channel reads 0.31 cycle later and negates odd voices.
            const double g = double (k) / c.voices + phase;
            const double side = k % 2 == 0 ? 1.0 : -1.0;
            const auto& d = delays[size_t (k)];
            EXPECT_NEAR (d.left, base + swing * std::sin (2 * M_PI * g + c.leftShift), 2e-3) << c.voices << " " << k;
            EXPECT_NEAR (d.right, base + side * swing * std::sin (2 * M_PI * (g + 0.31) + c.rightShift), 2e-3)
                << c.voices << " " << k;
        }
    }
    // One voice: the right delay runs 0.31 cycle after the left. Two voices: the right channel's
    // second voice swings against its first (sin(a + pi) = -sin(a), times -1).
    std::array<ChorusVoiceDelays, 8> two {};
    ChorusEngine::voiceDelays (2, phase, base, swing, 0.0f, 0.0f, two);
    EXPECT_NEAR (two[1].right - base, two[0].right - base, 2e-3f);
    // On the left the two voices are half a cycle apart, so their swings are opposite.
    EXPECT_NEAR (two[1].left - base, -(two[0].left - base), 2e-3f);
}

TEST_F (ChorusEngineTest, FeedbackBeyondTheLimitActsAsTheLimit)
{
    auto other = std::make_unique<ChorusEngine>();
    other->prepare (rate);
    auto limited = settings;
    // A feedback of -0.95 must give the same bits as -0.92 for 4000 samples, so values past -0.92
    // act as -0.92.
    settings.feedback = -0.95f;
    limited.feedback = -0.92f;
    for (int n = 0; n < 4000; ++n)
    {
        // Left impulses every 700 samples and a slow sine on the right keep feedback at work
        // throughout.
        const StereoSample x { n % 700 == 0 ? 0.8f : 0.0f, 0.1f * std::sin (0.01f * float (n)) };
        const auto a = chorus->process (x, settings);
        const auto b = other->process (x, limited);
        ASSERT_EQ (a.left, b.left);
        ASSERT_EQ (a.right, b.right);
    }
}

TEST_F (ChorusEngineTest, ZeroMixPassesTheInputAndHoldsTheState)
{
    for (int n = 0; n < 100; ++n)
        chorus->process ({ 0.3f, 0.2f }, settings);
    // The oscillator phase and write index are recorded, so the test shows zero mix freezes the
    // engine rather than only muting it.
    const float phase = chorus->phase;
    const int index = chorus->left.writeIndex;
    settings.mix = 0.0f;
    const auto y = chorus->process ({ 0.7f, -0.1f }, settings);
    EXPECT_EQ (y.left, 0.7f);
    EXPECT_EQ (y.right, -0.1f);
    EXPECT_EQ (chorus->phase, phase);
    EXPECT_EQ (chorus->left.writeIndex, index);
}

TEST_F (ChorusEngineTest, ReadsStayInsideTheLineForAnyDelay)
{
    ChorusLine& line = chorus->left;
    for (int n = 0; n < 100; ++n)
    {
        // Index n holds n / 100 and writeIndex is 100, so a delay of 10 reads index 90 (0.90) and
        // a delay of 10.5 interpolates linearly between 0.90 and 0.89 to get 0.895.
        line.samples[static_cast<size_t> (n)] = static_cast<float> (n) / 100.0f; // a ramp
    }
    line.writeIndex = 100;
    line.written.count = 100;
    EXPECT_NEAR (ChorusEngine::read (line, 10.0f), 0.90f, 1e-6f);
    EXPECT_NEAR (ChorusEngine::read (line, 10.5f), 0.895f, 1e-6f);
    // NaN, -inf and 0 read what the shortest delay of 1 reads, and +inf what 32764 reads; 1e30
    // reads 0.
    EXPECT_EQ (ChorusEngine::read (line, std::numeric_limits<float>::quiet_NaN()), ChorusEngine::read (line, 1.0f));
    EXPECT_EQ (ChorusEngine::read (line, -std::numeric_limits<float>::infinity()), ChorusEngine::read (line, 1.0f));
    EXPECT_EQ (ChorusEngine::read (line, std::numeric_limits<float>::infinity()), ChorusEngine::read (line, 32764.0f));
    EXPECT_EQ (ChorusEngine::read (line, 1e30f), 0.0f); // older than anything written
    EXPECT_EQ (ChorusEngine::read (line, 0.0f), ChorusEngine::read (line, 1.0f));
}

TEST_F (ChorusEngineTest, AResetSoundsExactlyLikeZeroedLines)
{
    settings.feedback = 0.7f;
    settings.depth = 0.8f;
    settings.voices = 8;
    for (int n = 0; n < 40000; ++n) // longer than the line: every sample holds sound
        chorus->process ({ std::sin (0.03f * float (n)), std::cos (0.05f * float (n)) }, settings);
    // After reset the engine must match a freshly prepared one bit for bit over 40000 samples,
    // impulse and feedback tail included.
    chorus->reset();

    auto zeroed = std::make_unique<ChorusEngine>();
    zeroed->prepare (rate);
    for (int n = 0; n < 40000; ++n)
    {
        const StereoSample x { n < 5 ? 0.5f : 0.0f, n == 3 ? -0.4f : 0.0f }; // an impulse, then the tail
        const auto a = chorus->process (x, settings);
        const auto b = zeroed->process (x, settings);
        ASSERT_EQ (a.left, b.left) << n;
        ASSERT_EQ (a.right, b.right) << n;
    }
}

TEST_F (ChorusEngineTest, SettingsThatAreNotNumbersNeverSilenceTheInput)
{
    settings.mix = 0.5f;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Each float setting in turn gets NaN, +inf and -inf for the first 1000 of 3000 samples before
    // the good settings return; the output must stay finite all through and the last sample must
    // not be zero.
    float ChorusSettings::*fields[] { &ChorusSettings::depth, &ChorusSettings::feedback, &ChorusSettings::predelay,
                                      &ChorusSettings::rate, &ChorusSettings::shift1, &ChorusSettings::shift2,
                                      &ChorusSettings::offset, &ChorusSettings::lowCut, &ChorusSettings::highCut };
    for (auto field : fields)
        for (float bad : { nan, inf, -inf })
        {
            chorus->reset();
            auto spoiled = settings;
            spoiled.*field = bad;
            float last = 0.0f;
            for (int n = 0; n < 3000; ++n)
            {
                const float x = 0.5f * std::sin (0.01f * float (n));
                const auto y = chorus->process ({ x, x }, n < 1000 ? spoiled : settings);
                ASSERT_TRUE (std::isfinite (y.left) && std::isfinite (y.right));
                last = y.left;
            }
            EXPECT_NE (last, 0.0f);
        }
}

TEST_F (ChorusEngineTest, SanitizeLimitsAndFlushes)
{
    // NaN and tiny values such as 1e-21 become 0, -7 is limited to -1.5, and in-range values pass
    // unchanged.
    EXPECT_EQ (ChorusEngine::sanitize (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (ChorusEngine::sanitize (1e-21f), 0.0f);
    EXPECT_EQ (ChorusEngine::sanitize (-7.0f), -1.5f);
    EXPECT_EQ (ChorusEngine::sanitize (0.25f), 0.25f);
}
} // namespace
} // namespace rsq::dsp
