/*
 * Tests the wave tables: ramp and auxiliary single-cycle entries, and that every band-limited set
 * and level peaks at exactly 1 with a guard entry at waveTableSize equal to entry 0. It checks
 * that the tables match a direct double-precision sum of partials passed through a rational tanh,
 * and covers mip level choice and interpolated reads that wrap through the guard entry.
 */
#include "dsp/osc/RationalTanh.h"
#include "dsp/osc/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace rsq::dsp;

TEST (WaveTables, RampAndAuxiliaryEntries)
{
    const auto& ramp = rampTable();
    EXPECT_EQ (ramp[0], -1.0f);
    // The ramp rises from −1 in steps of 2/2048, so index 1024 is 0 and index 2047 is 1 − 1/1024.
    EXPECT_EQ (ramp[1024], 0.0f);
    EXPECT_FLOAT_EQ (ramp[2047], 0.9990234f);

    // The auxiliary waves sit back to back, 2048 entries each, in the order of their enum values.
    const auto aux = [] (AuxWave wave, int i) { return auxWaveTable()[static_cast<std::size_t> (static_cast<int> (wave) * 2048 + i)]; };
    EXPECT_FLOAT_EQ (aux (AuxWave::sine, 512), 1.0f);
    EXPECT_NEAR (aux (AuxWave::sine, 1024), 0.0f, 1e-7f);
    EXPECT_EQ (aux (AuxWave::saw, 0), -1.0f);
    EXPECT_EQ (aux (AuxWave::square, 1023), 1.0f);
    EXPECT_EQ (aux (AuxWave::square, 1024), -1.0f);
    EXPECT_EQ (aux (AuxWave::triangle, 0), -1.0f);
    EXPECT_EQ (aux (AuxWave::triangle, 1024), 1.0f);
    EXPECT_EQ (aux (AuxWave::triangle, 512), 0.0f);

    // The last ramp segment falls back to -1 within 1/2048 of a cycle.
    EXPECT_NEAR (readRamp (2047.5f / 2048.0f), (0.9990234f - 1.0f) / 2.0f, 1e-6f);
    // Negative phases wrap, so −0.25 reads like 0.75.
    EXPECT_FLOAT_EQ (readRamp (-0.25f), readRamp (0.75f));
}

TEST (WaveTables, EveryBandLimitedLevelPeaksAtOneAndRepeatsItsFirstEntry)
{
    for (int set = 0; set < bandLimitedSetCount; ++set)
        for (int level = 0; level < bandLimitedLevelCount; ++level)
        {
            const float* t = bandLimitedLevel (static_cast<BandLimitedSet> (set), level);
            float peak = 0.0f;
            for (int i = 0; i < waveTableSize; ++i)
                peak = std::max (peak, std::abs (t[i]));
            EXPECT_EQ (peak, 1.0f) << "set " << set << " level " << level;
            // The guard entry lets a read interpolate from the last entry without wrapping the
            // index.
            EXPECT_EQ (t[waveTableSize], t[0]) << "set " << set << " level " << level;
        }
}

// The build sums partials through rotations of one grid cycle; a direct evaluation with one sine
// per partial must give the same tables.
TEST (WaveTables, BandLimitedValuesMatchADirectSumOfPartials)
{
    constexpr double pi = std::numbers::pi;
    const auto saw = [] (double y, int n) {
        double sum = 0.0;
        for (int k = 1; k <= n; ++k)
            sum += std::sin (2.0 * pi * k * y) / k;
        return -2.0 / pi * sum;
    };
    const auto pulse = [] (double y, double w, int n) {
        double sum = 0.0;
        for (int k = 1; k <= n; ++k)
            sum += 2.0 * std::sin (pi * k * w) / (pi * k) * std::cos (2.0 * pi * k * (y - w / 2.0));
        return sum;
    };
    // Clamps to ±2.4, then applies v(27 + v²) / (27 + 9v²), which the expected tables below pass
    // through.
    const auto rt = [] (double v) {
        v = std::clamp (v, -2.4, 2.4);
        return v * (27.0 + v * v) / (27.0 + 9.0 * v * v);
    };
    const auto frac = [] (double x) { return x - std::floor (x); };

    for (const int level : { 0, 6, 7 })
    {
        const int n = bandLimitedHarmonics[static_cast<std::size_t> (level)];
        std::vector<double> expected[4];
        for (int i = 0; i < waveTableSize; ++i)
        {
            const double x = i / 2048.0;
            const double a = saw (x, n), b = saw (frac (x + 0.0075), n), c = saw (frac (x - 0.011), n);
            // The extra component at seven times the fundamental exists only when the level has at
            // least 13 harmonics.
            const double h = n >= 13 ? 0.025 * std::sin (2.0 * pi * frac (7.0 * x + 0.047)) : 0.0;
            double odd = 0.0;
            for (int k = 1; k <= n; k += 2)
                odd += std::sin (2.0 * pi * k * x) / k;
            // The expected arrays follow the set order of the cast below, from 0 to 3.
            expected[0].push_back (rt (0.92 * a + 0.1 * b + h));
            expected[1].push_back (rt (0.08 * std::sin (2.0 * pi * x) + 0.94 * (4.0 / pi) * odd));
            expected[2].push_back (rt (0.12 * pulse (frac (x + 0.018), 0.5, n) + 1.06 * pulse (x, 0.36, n)));
            expected[3].push_back (rt (0.86 * a + 0.18 * b + 0.14 * c + 1.35 * h));
        }
        for (int set = 0; set < 4; ++set)
        {
            double peak = 0.0;
            for (double v : expected[set])
                peak = std::max (peak, std::abs (v));
            const float* t = bandLimitedLevel (static_cast<BandLimitedSet> (set), level);
            double worst = 0.0;
            for (int i = 0; i < waveTableSize; ++i)
                worst = std::max (worst, std::abs (t[i] - expected[set][static_cast<std::size_t> (i)] / peak));
            EXPECT_LT (worst, 2e-7) << "set " << set << " level " << level;
        }
    }
}

// Here r is 0.5 / increment, the number of harmonics that fit below Nyquist. An r of 512 or more
// gives level 0, and zero or negative increments also give level 0.
TEST (WaveTables, MipLevelFollowsTheHarmonicsBelowNyquist)
{
    struct Case
    {
        float increment;
        int level;
    };
    // clang-format off
    const Case cases[] = {
        { 0.0f,          0 }, { -0.1f,       0 },
        { 0.0005f,       0 },                     // r = 1000
        { 0.5f / 512.0f, 0 }, { 0.5f / 511.0f, 1 }, // the edge r = 512
        { 0.005f,        3 },                     // r = 100
        { 0.5f / 8.0f,   6 }, { 0.5f / 7.9f, 7 },
        { 0.1f,          7 },                     // r = 5
        { 0.45f,         7 },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (mipLevelForIncrement (c.increment), c.level) << "increment " << c.increment;
}

TEST (WaveTables, BandLimitedReadsInterpolateThroughTheGuardEntry)
{
    const float* t = bandLimitedLevel (BandLimitedSet::saw, 2);
    const float phase = 2047.25f / 2048.0f;
    // A phase a quarter of the way past entry 2047 interpolates toward the guard entry, which
    // equals t[0].
    EXPECT_NEAR (readBandLimited (BandLimitedSet::saw, 2, phase), t[2047] + 0.25f * (t[0] - t[2047]), 1e-6f);
    // A phase of 1.1 wraps to 0.1.
    EXPECT_FLOAT_EQ (readBandLimited (BandLimitedSet::square, 4, 1.0f + 0.1f), readBandLimited (BandLimitedSet::square, 4, 0.1f));
}
