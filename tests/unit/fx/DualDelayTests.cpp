/*
 * Exercises the stereo delay, from the ring buffer and the per-sample helpers up to whole process
 * calls. plainEcho and firstEcho set up a delay without feedback and report where the first echo
 * of a left impulse lands. Other tests call the static pieces directly: sync and free times, cubic
 * reads and clear, the wet and feedback filters, the one-pole coefficient, the saturation curves,
 * output saturation and mix. Two tests run process and then look into the left and right lines to
 * check the feedback guard and the restart of states that stopped being finite.
 */
#include "dsp/fx/DualDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace rsq::dsp
{
namespace
{
// NaN and the infinities stand for broken delay times, frequencies and state values in the tests
// below.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A delay that shows the raw echo: full mix, no feedback, no modulation, the one-pole wet filter
// fully open.
DelaySettings plainEcho()
{
    DelaySettings s;
    s.mixL = s.mixR = 1.0f;
    s.feedbackL = s.feedbackR = 0.0f;
    // Model 5 gives the same steady state as models 0, 11 and 55 in the filter test further down.
    s.filterTypeL = s.filterTypeR = 5;
    s.filterFreqL = s.filterFreqR = 20000.0f;
    s.filterResoL = s.filterResoR = 0.0f;
    // With sync on, timeL and timeR pick note values from the synced table rather than the free
    // one.
    s.syncL = s.syncR = true;
    return s;
}

// The sample at which the left output is largest after an impulse at sample 0, and the largest
// magnitude before it.
struct Echo
{
    // Stays -1 when no sample after the impulse is louder than 0.
    int at = -1;
    float before = 0.0f;
};

// Feeds a unit impulse into the left input at sample 0 and silence afterwards, and keeps a running
// peak of the left output from sample 1 on. Each new peak first folds the old peak into before, so
// before ends as the largest magnitude seen ahead of the final peak. For outputs 0, 0, 0.2, 0.1,
// 0.8 the result is at = 4, before = 0.2.
Echo firstEcho (DualDelay& delay, const DelaySettings& settings, int samples)
{
    Echo echo;
    float peak = 0.0f;
    for (int n = 0; n < samples; ++n)
    {
        const float y = delay.process ({ n == 0 ? 1.0f : 0.0f, 0.0f }, settings).left;
        // Sample 0 is left out so that any direct sound of the impulse is not taken for the echo.
        if (n > 0 && std::abs (y) > peak)
        {
            echo.before = std::max (echo.before, peak);
            peak = std::abs (y);
            echo.at = n;
        }
    }
    return echo;
}

TEST (DualDelayTest, AnEighthNoteEchoArrivesAfterAQuarterSecondAtAnyRate)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        auto delay = std::make_unique<DualDelay>();
        delay->prepare (rate);
        auto settings = plainEcho();
        settings.timeL = 3; // "1/8"
        // Runs 0.3 s, a little past the expected echo.
        const auto echo = firstEcho (*delay, settings, static_cast<int> (0.3 * rate));
        // 0.25 s is a whole number of samples at both rates (11025 and 24000), so the peak must
        // fall exactly on it.
        EXPECT_EQ (echo.at, static_cast<int> (0.25 * rate)) << rate;
        // A before of 0 means every output from sample 1 up to the echo was exactly zero.
        EXPECT_EQ (echo.before, 0.0f) << rate; // nothing sounds earlier
    }
}

TEST (DualDelayTest, TheLongestDelayIsLimitedToTheLine)
{
    auto delay = std::make_unique<DualDelay>();
    delay->prepare (192000.0);
    auto settings = plainEcho();
    settings.timeL = 0; // "1/1" dotted: 3 s, 576,000 samples
    settings.dotL = true;
    // The dotted whole note asks for 576,000 samples, yet the echo comes at 524,284, so the time
    // is held to the longest delay the line gives; 530,000 samples run just past that point.
    EXPECT_EQ (firstEcho (*delay, settings, 530000).at, 524284);
}

// In the synced table each step of the index halves the note: 2, 1, 0.5, 0.25 s and on to 1/64 s
// at index 7. Dotting multiplies by 1.5 and a triplet by 2/3.
TEST (DualDelayTest, SyncedAndFreeTimes)
{
    struct Case
    {
        int index;
        bool dotted;
        bool triplet;
        double seconds;
    };
    // clang-format off
    const Case cases[] {
        { 3, false, false, 0.25 },       // "1/8" at 120 beats per minute
        { 3, true,  false, 0.375 },
        { 3, false, true,  0.25 * 2 / 3 },
        { 3, true,  true,  0.25 * 2 / 3 }, // the triplet wins
        { 0, false, false, 2.0 },
        { 7, false, false, 1.0 / 64 },
        { -4, false, false, 2.0 },       // indices are held within 0..7
        { 12, false, false, 1.0 / 64 },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (delaySyncTimeSeconds (c.index, c.dotted, c.triplet), c.seconds) << c.index;
    // Free times take the index alone, with no tempo: index 0 is 20 ms, 5 is 260 ms and 9 is 560
    // ms.
    EXPECT_DOUBLE_EQ (delayFreeTimeSeconds (0), 0.02);
    EXPECT_DOUBLE_EQ (delayFreeTimeSeconds (5), 0.26);
    EXPECT_DOUBLE_EQ (delayFreeTimeSeconds (9), 0.56);
}

// Each test gets a new line that no earlier write has touched.
struct DelayLineTest : ::testing::Test
{
    std::unique_ptr<DelayLine> line = std::make_unique<DelayLine>();
};

TEST_F (DelayLineTest, CubicReadsOfARampAcrossTheRingsEnd)
{
    // 100, 101, ... written so that the ring's end lies 10 samples back.
    line->writeIndex = DelayLine::length - 30;
    for (int n = 0; n < 40; ++n)
        line->write (100.0f + static_cast<float> (n));
    // The first 30 writes filled the ring up to its end, and the last 10 wrapped to the start.
    EXPECT_EQ (line->writeIndex, 10);
    // Delay 1 is the sample written last, and every expected value lies on the ramp as 140 - d:
    // 140 - 12.25 = 127.75 and 140 - 20.5 = 119.5.
    EXPECT_EQ (line->readCubic (1.0), 139.0f); // the newest sample
    EXPECT_NEAR (line->readCubic (12.25), 127.75f, 1e-4f); // straddles the wrap
    EXPECT_NEAR (line->readCubic (20.5), 119.5f, 1e-4f);
}

TEST_F (DelayLineTest, DelaysThatAreNotNumbersOrOutOfRangeReadInsideTheLine)
{
    for (int n = 0; n < 50; ++n)
        line->write (static_cast<float> (n + 1));
    const float newest = line->readCubic (1.0);
    // NaN, minus infinity, huge negative delays and 0 all fall back to delay 1, the newest sample.
    EXPECT_EQ (line->readCubic (nan), newest);
    EXPECT_EQ (line->readCubic (-inf), newest);
    EXPECT_EQ (line->readCubic (-1e30), newest);
    EXPECT_EQ (line->readCubic (0.0), newest);
    // Beyond the longest delay: held there, older than anything written.
    EXPECT_EQ (line->readCubic (inf), 0.0f);
    // Only 50 samples were ever written, so a read held at maximumDelaySamples finds 0.
    EXPECT_EQ (line->readCubic (1e30), 0.0f);
    EXPECT_EQ (line->readCubic (DelayLine::maximumDelaySamples), 0.0f);
}

TEST_F (DelayLineTest, AClearForgetsEverySampleWithoutZeroingThem)
{
    for (int n = 0; n < DelayLine::length + 100; ++n)
        line->write (0.5f);
    // Both states are set nonzero so that clear can be seen to reset them.
    line->wetS1 = line->colourFollower = 0.3f;
    line->clear();
    EXPECT_EQ (line->writeIndex, 0);
    EXPECT_EQ (line->wetS1, 0.0f);
    EXPECT_EQ (line->colourFollower, 0.0f);
    // Each of these delays read 0.5 before the clear, since the ring had been filled once over
    // plus 100 samples.
    for (double d : { 1.0, 2.5, 1000.0, 300000.0, DelayLine::maximumDelaySamples })
        EXPECT_EQ (line->readCubic (d), 0.0f) << d;
    // After the clear, one write shows at delay 1, while delay 2, older than the clear, still
    // reads 0.
    line->write (0.25f);
    EXPECT_EQ (line->readCubic (1.0), 0.25f);
    EXPECT_EQ (line->readCubic (2.0), 0.0f);
}

// Model 55, beyond the listed models, gives the same values as 0, 5 and 11.
TEST (DualDelayFilterTest, ModelIndicesChooseTheRowsOfTheDelaysOwnTable)
{
    // Steady state under a constant input at resonance 0.5: s1 settles on the input, s2 on 0.
    struct Case
    {
        int model;
        float wet;
        float feedback;
    };
    // clang-format off
    const Case cases[] {
        { 6,  0.0f,   0.0f },  // (x - s1) terms: no DC
        { 7,  0.0f,   0.0f },
        { 8,  0.08f,  0.0f },  // only the direct term passes DC
        { 10, 0.08f,  0.0f },
        { 14, 1.0f,   1.0f },  // s1 passes it
        { 15, 1.0f,   1.0f },
        { 0,  0.9725f, 0.92f }, // (1 - 0.04) + 0.0125 and 0.98 - 0.06
        { 5,  0.9725f, 0.92f },
        { 11, 0.9725f, 0.92f },
        { 55, 0.9725f, 0.92f },
    };
    // clang-format on
    const float coefficient = onePoleCoefficient (2000.0f, 48000.0);
    for (const auto& c : cases)
    {
        // A fresh line for each model starts its states at rest. With a coefficient of 1 -
        // exp(-2π·2000/48000) ≈ 0.23 per sample, 20,000 samples of input 1 leave them settled.
        auto line = std::make_unique<DelayLine>();
        float wet = 0.0f;
        float feedback = 0.0f;
        for (int n = 0; n < 20000; ++n)
        {
            // The wet and feedback filters are called in turn on the same line each sample.
            wet = DualDelay::wetFilter (1.0f, *line, c.model, coefficient, 0.5f);
            feedback = DualDelay::feedbackFilter (1.0f, *line, c.model, coefficient, 0.5f);
        }
        EXPECT_NEAR (wet, c.wet, 1e-4f) << c.model;
        EXPECT_NEAR (feedback, c.feedback, 1e-4f) << c.model;
    }
}

TEST (DualDelayFilterTest, OnePoleCoefficientHoldsFrequencyAndResult)
{
    // For 1000 Hz at 48 kHz: 2π·1000/48000 ≈ 0.131, so the coefficient is about 1 - 0.877 = 0.123.
    EXPECT_NEAR (onePoleCoefficient (1000.0f, 48000.0), 1.0 - std::exp (-2.0 * M_PI * 1000.0 / 48000.0), 1e-6);
    // Frequencies below 20 Hz, and NaN, are held at 20 Hz.
    EXPECT_EQ (onePoleCoefficient (5.0f, 48000.0), onePoleCoefficient (20.0f, 48000.0));
    EXPECT_EQ (onePoleCoefficient (nan, 48000.0), onePoleCoefficient (20.0f, 48000.0));
    // At 48 kHz the top is 21,600 Hz, 0.45 of the rate.
    EXPECT_EQ (onePoleCoefficient (40000.0f, 48000.0), onePoleCoefficient (21600.0f, 48000.0));
    // At a rate of 1e9, 20 Hz would give about 1.3e-7, so the result itself is held at no less
    // than 0.0001.
    EXPECT_EQ (onePoleCoefficient (1.0f, 1e9), 0.0001f);
}

// At x = 2 with amount 0.58, the fifth character reaches exactly 1.18, the bound checked at the
// end.
TEST (DualDelaySaturationTest, CharactersMatchTheirCurvesAndStayBounded)
{
    // Values of the five characters' formulas, worked out apart from this code.
    struct Case
    {
        float x;
        float amount;
        float expected[5];
    };
    // clang-format off
    const Case cases[] {
        {  0.3f, 0.0f,  { 0.2859874f, 0.2892146f, 0.2892278f, 0.3080968f, 0.2919898f } },
        {  0.3f, 0.5f,  { 0.4339825f, 0.4432154f, 0.3574246f, 0.4735461f, 0.3492285f } },
        { -0.8f, 1.0f,  { -0.5483472f, -0.5271529f, -0.4927790f, -0.5446734f, -0.6072937f } },
        {  2.0f, 0.58f, { 0.8902324f, 0.9114186f, 1.0015312f, 0.9475911f, 1.18f } },
    };
    // clang-format on
    for (const auto& c : cases)
        for (int type = 0; type < 5; ++type)
            EXPECT_NEAR (DualDelay::saturationCurve (c.x, c.amount, type), c.expected[type], 2e-6f)
                << "type " << type << ", x " << c.x << ", amount " << c.amount;

    // Type numbers outside 0..4 fall to the nearest end.
    EXPECT_EQ (DualDelay::saturationCurve (0.3f, 0.5f, -3), DualDelay::saturationCurve (0.3f, 0.5f, 0));
    EXPECT_EQ (DualDelay::saturationCurve (0.3f, 0.5f, 9), DualDelay::saturationCurve (0.3f, 0.5f, 4));
    // At full amount, even inputs of a million stay within 1.18 in magnitude.
    for (int type = 0; type < 5; ++type)
        for (float x : { -1e6f, -3.0f, 3.0f, 1e6f })
            EXPECT_LE (std::abs (DualDelay::saturationCurve (x, 1.0f, type)), 1.18f);
}

TEST (DualDelaySaturationTest, OutputSaturationAndMix)
{
    // Zero, negative and NaN amounts leave the input untouched.
    EXPECT_EQ (DualDelay::saturateOutput (0.7f, 0.0f, 2), 0.7f);
    EXPECT_EQ (DualDelay::saturateOutput (0.7f, -0.5f, 2), 0.7f);
    EXPECT_EQ (DualDelay::saturateOutput (0.7f, nan, 2), 0.7f);
    const float y = DualDelay::saturationCurve (0.7f, 0.72f * 0.5f, 2);
    // With amount 0.5 the curve runs at 0.72 × 0.5 = 0.36. Its difference from the input is added
    // at 0.44, together with 0.0225 of the input itself.
    EXPECT_FLOAT_EQ (DualDelay::saturateOutput (0.7f, 0.5f, 2), 0.7f + (y - 0.7f) * 0.44f + 0.0225f * 0.7f);
    // An infinite input comes out as 0, not as an infinity.
    EXPECT_EQ (DualDelay::saturateOutput (inf, 0.5f, 2), 0.0f);

    // mixOutput(dry, wet, mix) is dry + mix·(0.994·wet - dry). For 0.2, 0.5, 0.4 that is 0.2 + 0.4
    // × 0.297 = 0.3188.
    EXPECT_FLOAT_EQ (DualDelay::mixOutput (0.2f, 0.5f, 0.4f), 0.2f + 0.4f * (0.994f * 0.5f - 0.2f));
    // A negative mix gives the dry input alone.
    EXPECT_EQ (DualDelay::mixOutput (0.2f, 0.5f, -1.0f), 0.2f);
    // A mix of 3 yields 0.47, with nothing of the dry input left.
    EXPECT_FLOAT_EQ (DualDelay::mixOutput (0.2f, 0.5f, 3.0f), 0.94f * 0.5f);
    // An infinite dry input gives 0.
    EXPECT_EQ (DualDelay::mixOutput (inf, 0.5f, 0.3f), 0.0f);
}

TEST (DualDelayTest, TheLoudnessGuardScalesWhatFeedsBack)
{
    // An impulse into the left line only; at its echo both lines take their feedback for the
    // first time, from filter and colour states that are still at rest.
    constexpr double rate = 48000.0;
    auto delay = std::make_unique<DualDelay>();
    delay->prepare (rate);
    auto s = plainEcho();
    s.syncL = s.syncR = false;
    s.timeL = 0; // 0.02 s
    s.timeR = 7;
    s.feedbackL = s.feedbackR = 0.64f;
    s.crossFeedback = 0.3f;
    s.saturate = 0.4f;
    s.saturationType = 3;
    // Free time 0 is 0.02 s, 960 samples, and the loop runs through that sample, so the echo's
    // feedback has been written.
    const int echo = static_cast<int> (0.02 * rate);
    for (int n = 0; n <= echo; ++n)
        delay->process ({ n == 0 ? 0.5f : 0.0f, 0.0f }, s);

    const float own = (1.08f + 0.16f * 0.64f) * 0.64f; // 0.757
    const float cross = 1.08f * 0.3f;
    // The own gain of about 0.757 and the cross gain 1.08 × 0.3 = 0.324 add to 1.081. The guard is
    // then 1 / (1 + 0.48 × (1.081 - 0.62)) = 1 / 1.221 ≈ 0.8189.
    const float guard = 1.0f / (1.0f + 0.48f * (cross + own - 0.62f));
    // Rebuilds the feedback path from a line at rest: filter model 5 at the left filter settings,
    // saturation character 3 at the saturate amount, then tape colour.
    const auto fedBack = [&] (float x, int model)
    {
        auto rest = std::make_unique<DelayLine>();
        const float f = DualDelay::feedbackFilter (x, *rest, model, onePoleCoefficient (s.filterFreqL, rate), s.filterResoL);
        return DualDelay::tapeColour (DualDelay::saturationCurve (f, s.saturate, 3), *rest, s.saturate, 3);
    };
    // At the echo's index the left line holds its own feedback of the 0.5 impulse and the right
    // line the cross-fed part, both scaled by the same guard.
    EXPECT_NEAR (delay->left.samples[static_cast<size_t> (echo)], guard * fedBack (own * 0.5f, 5), 1e-6f);
    EXPECT_NEAR (delay->right.samples[static_cast<size_t> (echo)], guard * fedBack (cross * 0.5f, 5), 1e-6f);
    EXPECT_NEAR (guard, 0.8189f, 1e-4f);
}

TEST (DualDelayTest, FilterAndColourStatesThatStopBeingFiniteStartAgain)
{
    auto delay = std::make_unique<DualDelay>();
    delay->prepare (48000.0);
    auto s = plainEcho();
    // Free time 0 repeats every 960 samples, so the feedback path is well in use before the states
    // are spoiled.
    s.syncL = false;
    s.timeL = 0;
    s.feedbackL = 0.5f;
    s.mixL = 0.4f;
    for (int n = 0; n < 2000; ++n)
        delay->process ({ 0.3f * std::sin (0.05f * float (n)), 0.0f }, s);
    // Two filter states and the colour envelope are made NaN or infinite mid-run.
    delay->left.wetS1 = nan;
    delay->left.feedbackS2 = inf;
    delay->left.colourEnvelope = nan;
    float last = 0.0f;
    for (int n = 2000; n < 4000; ++n)
        last = delay->process ({ 0.3f * std::sin (0.05f * float (n)), 0.0f }, s).left;
    // After 2000 more samples all three are finite again, and the output still sounds.
    EXPECT_TRUE (std::isfinite (delay->left.wetS1 + delay->left.feedbackS2 + delay->left.colourEnvelope));
    EXPECT_NE (last, 0.0f);
}
} // namespace
} // namespace rsq::dsp
