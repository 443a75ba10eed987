/*
 * Checks the lite filter models through VoiceFilter: each model's response shape around a 1 kHz
 * cutoff, that loud noise at full resonance and drive stays finite and under a fixed bound, that a
 * NaN sample zeroes both state-variable stages of its own channel only, and that single-stage
 * models never write the second stage. Each test builds a fresh VoiceFilter, calls noteOn with the
 * settings, then feeds stereo samples through processSample.
 */
#include "dsp/filters/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace rsq::dsp
{
namespace
{
// Sets only type, cutoff, resonance and drive; every other field keeps its FilterSettings default.
FilterSettings liteSettings (int code, float cutoffHz, float resonance, float drive = 0.0f)
{
    FilterSettings s;
    s.type = code;
    s.cutoff = cutoffHz;
    s.resonance = resonance;
    s.drive = drive;
    return s;
}

// RMS gain of the left channel for a sine, after settling; measured around the mean, since some input
// clips carry a small offset.
float liteGain (int code, float resonance, float frequencyHz)
{
    VoiceFilter f;
    f.prepare (44100.0);
    const auto s = liteSettings (code, 1000.0f, resonance);
    f.noteOn (s);
    const double w = 2.0 * std::numbers::pi * frequencyHz / 44100.0;
    double in = 0.0, out = 0.0, sum = 0.0;
    int count = 0;
    // This is 0.4 s at 44.1 kHz, and only the second 0.2 s (from sample 8820) is summed, so the
    // start-up transient stays out of the measurement.
    for (int i = 0; i < 17640; ++i)
    {
        const float x = 0.05f * static_cast<float> (std::sin (w * i));
        const auto y = f.processSample ({ x, x }, s, 0.0f, 0.0f, 60);
        if (i >= 8820)
        {
            in += static_cast<double> (x) * x;
            out += static_cast<double> (y.left) * y.left;
            sum += y.left;
            ++count;
        }
    }
    const double mean = sum / count;
    // Subtracting count·mean² takes the DC part out of the output energy; the square root of what
    // is left over the input energy is the RMS gain.
    return static_cast<float> (std::sqrt ((out - count * mean * mean) / in));
}

TEST (LiteModels, ResponseShapes)
{
    for (int code = FilterModelCode::firstLite; code <= FilterModelCode::lastLite; ++code)
        for (float resonance : { 0.1f, 0.9f })
        {
            SCOPED_TRACE (::testing::Message() << "model " << code << " r=" << resonance);
            // 125 Hz and 8 kHz sit three octaves either side of the 1 kHz cutoff, so a tenfold gap
            // between them shows which side passes.
            const float low = liteGain (code, resonance, 125.0f);
            const float high = liteGain (code, resonance, 8000.0f);
            if (code == FilterModelCode::ms20HighpassLite)
            {
                EXPECT_GT (high, 0.3f);
                EXPECT_LT (low, 0.1f * high);
            }
            else
            {
                EXPECT_GT (low, 0.3f);
                EXPECT_LT (high, 0.1f * low);
            }
        }
}

TEST (LiteModels, BoundedAndFinite)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> noise (-6.0f, 6.0f);
    // R(x) = x(27 + x²)/(27 + 9x²) at x = 2.4 gives 78.624 / 78.84 ≈ 0.997, so no output may reach
    // 1.
    const float limit = 2.4f * (27.0f + 2.4f * 2.4f) / (27.0f + 9.0f * 2.4f * 2.4f); // R(2.4)
    for (int code = FilterModelCode::firstLite; code <= FilterModelCode::lastLite; ++code)
        for (float cutoff : { 20.0f, 3000.0f, 20000.0f })
        {
            VoiceFilter f;
            auto s = liteSettings (code, cutoff, 1.0f, 1.0f);
            s.treble = 1.0f;
            f.noteOn (s);
            for (int i = 0; i < 4000; ++i)
            {
                const auto y = f.processSample ({ noise (rng), noise (rng) }, s, 0.0f, 0.0f, 60);
                ASSERT_TRUE (std::isfinite (y.left) && std::isfinite (y.right));
                ASSERT_LE (std::abs (y.left), limit) << "model " << code;
                ASSERT_LE (std::abs (y.right), limit) << "model " << code;
            }
        }
}

TEST (LiteModels, NonFiniteInputClearsBothStages)
{
    VoiceFilter f;
    const auto s = liteSettings (FilterModelCode::diodeSvf24Lite, 800.0f, 0.8f);
    f.noteOn (s);
    for (int i = 0; i < 100; ++i)
        f.processSample ({ 0.5f, 0.5f }, s, 0.0f, 0.0f, 60);
    const auto y = f.processSample ({ std::numeric_limits<float>::quiet_NaN(), 0.5f }, s, 0.0f, 0.0f, 60);
    EXPECT_EQ (y.left, 0.0f);
    EXPECT_TRUE (std::isfinite (y.right));
    // svf is read as [channel][stage]: the NaN came in on the left, so both left stages must be
    // zeroed while the right first stage keeps its state.
    EXPECT_EQ (f.svf[0][0].ic1, 0.0f);
    EXPECT_EQ (f.svf[0][1].lowpass, 0.0f);
    EXPECT_NE (f.svf[1][0].ic1, 0.0f); // the other channel runs on
}

TEST (LiteModels, SingleStageModelsLeaveStageBAlone)
{
    for (int code : { FilterModelCode::proTptLp12Lite, FilterModelCode::warmTptLp12Lite })
    {
        VoiceFilter f;
        const auto s = liteSettings (code, 800.0f, 0.5f);
        f.noteOn (s);
        // Plants a marker in the left second stage; one sample later it must still hold exactly
        // that value while the first stage has moved off zero.
        f.svf[0][1].ic1 = 0.25f;
        f.processSample ({ 0.5f, 0.5f }, s, 0.0f, 0.0f, 60);
        EXPECT_EQ (f.svf[0][1].ic1, 0.25f);
        EXPECT_NE (f.svf[0][0].ic1, 0.0f);
    }
}
} // namespace
} // namespace rsq::dsp
