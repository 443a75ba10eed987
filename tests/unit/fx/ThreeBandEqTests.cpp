/*
 * Tests how the EQ's biquad bands are designed, how they glide between coefficients and how they
 * recover, and tests the three-band stereo wrapper. responseDb evaluates a band's target
 * coefficients on the unit circle. designed builds a band by one design call. The tests compare
 * band responses, including the doubled gain, with exact dB values. They check that a processed
 * sine matches the design, and that only changes beyond small tolerances start a 64-sample linear
 * glide. They also cover the clamps, the reset after a non-finite state, a reset that keeps the
 * coefficients, and the wrapper's output limit.
 */
#include "dsp/fx/ThreeBandEq.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace rsq::dsp
{
namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// |H| in dB of the band's target coefficients at `hz`.
double responseDb (const EqCoefficients& c, double hz, double sampleRate = rate)
{
    // z1 is e^(-j omega) at the probe frequency. The transfer function is evaluated with a0 taken
    // as 1.
    const std::complex<double> z1 = std::polar (1.0, -2.0 * pi * hz / sampleRate);
    const auto numerator = double (c.b0) + double (c.b1) * z1 + double (c.b2) * z1 * z1;
    const auto denominator = 1.0 + double (c.a1) * z1 + double (c.a2) * z1 * z1;
    return 20.0 * std::log10 (std::abs (numerator / denominator));
}

// Builds a band from a single design call. The enum is passed as an int, as design expects.
EqBiquad designed (float hz, float q, float gain, EqBandType type, double sampleRate = rate)
{
    EqBiquad band;
    band.design (hz, q, gain, static_cast<int> (type), sampleRate);
    return band;
}

TEST (EqBiquadTest, EachBandTypeRealisesItsResponseWithTwiceTheGain)
{
    struct Case
    {
        EqBandType type;
        float hz, q, gain;
        double probeHz, expectedDb;
    };
    // clang-format off
    const Case cases[] = {
        { EqBandType::bell,      1000, 0.7f,  6,  1000,  12.0 },  // A = 10^(g/20): +12 dB for +6
        { EqBandType::bell,      1000, 0.7f, -6,  1000, -12.0 },
        { EqBandType::bell,      1000, 0.7f,  6,    20,   0.0 },
        { EqBandType::lowShelf,   200, 0.7f,  6,     0,  12.0 },
        { EqBandType::lowShelf,   200, 0.7f,  6, 20000,   0.0 },
        { EqBandType::highShelf, 4000, 0.7f, -9, 23999, -18.0 },
        { EqBandType::highShelf, 4000, 0.7f, -9,     0,   0.0 },
        { EqBandType::lowpass,   1000, 0.7071f, 0, 1000, -3.01 },
        { EqBandType::lowpass,   1000, 0.7071f, 0,   10,   0.0 },
        { EqBandType::highpass,  1000, 0.7071f, 0, 1000, -3.01 },
        { EqBandType::highpass,  1000, 0.7071f, 0, 20000,  0.0 },
        { EqBandType::notch,     1000, 2.0f,  0,  1000, -60.0 },  // deep at the centre
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto band = designed (c.hz, c.q, c.gain, c.type);
        // Only the target coefficients are measured, so any glide still under way does not matter
        // here.
        const double db = responseDb (band.target, c.probeHz);
        // A notch has no finite dB value at its centre, so it is only required to fall below -60
        // dB.
        if (c.type == EqBandType::notch)
            EXPECT_LT (db, c.expectedDb) << "notch";
        else
            EXPECT_NEAR (db, c.expectedDb, 0.05) << "type " << int (c.type) << " at " << c.probeHz << " Hz";
    }
}

TEST (EqBiquadTest, AProcessedSineFollowsTheDesignedResponse)
{
    auto band = designed (1000.0f, 0.7f, 6.0f, EqBandType::bell);
    double sumIn = 0.0, sumOut = 0.0;
    // 9600 samples is 0.2 s at 48 kHz. Only the second half is measured, after the start-up
    // transient has died away.
    for (int n = 0; n < 9600; ++n)
    {
        const float x = 0.1f * float (std::sin (2.0 * pi * 1000.0 * n / rate));
        const float y = band.process (x);
        if (n >= 4800)
        {
            sumIn += double (x) * x;
            sumOut += double (y) * y;
        }
    }
    // The ratio of output to input power in dB must be within 0.1 of the 12 dB the bell is
    // designed for.
    EXPECT_NEAR (10.0 * std::log10 (sumOut / sumIn), 12.0, 0.1);
}

TEST (EqBiquadTest, RedesignsOnlyBeyondTheTolerancesAndGlidesOver64Samples)
{
    auto band = designed (1000.0f, 0.7f, 6.0f, EqBandType::bell);
    // 64 zero samples finish the glide from the first design, so the current coefficients stand
    // still before the moves are tried.
    for (int n = 0; n < 64; ++n)
        band.process (0.0f);
    const EqCoefficients before = band.current;

    // clang-format off
    struct Move { float hz, q, gain; bool redesigns; };
    // A redesign needs a frequency change above 0.005 Hz (0.02 redesigns), a Q change above 0.0004
    // (0.001 redesigns), or a gain change above 0.0009 dB (0.002 redesigns).
    const Move moves[] = {
        { 1000.005f, 0.7f,    6.0f,    false },
        { 1000.0f,   0.7004f, 6.0f,    false },
        { 1000.0f,   0.7f,    6.0009f, false },
        { 1000.02f,  0.7f,    6.0f,    true },
        { 1000.0f,   0.701f,  6.0f,    true },
        { 1000.0f,   0.7f,    6.002f,  true },
    };
    // clang-format on
    for (const auto& m : moves)
    {
        // Each move works on a copy, so every case starts from the same settled band.
        auto moved = band;
        moved.design (m.hz, m.q, m.gain, 0, rate);
        EXPECT_EQ (moved.rampCountdown, m.redesigns ? 64 : 0) << m.hz << " " << m.q << " " << m.gain;
    }

    band.design (2000.0f, 0.7f, 6.0f, 0, rate);
    const EqCoefficients target = band.target;
    for (int n = 1; n <= 64; ++n)
    {
        band.process (0.0f);
        if (n == 32) // halfway along a straight line
        {
            EXPECT_NEAR (band.current.b1, 0.5f * (before.b1 + target.b1), 1e-5f);
        }
    }
    // After 64 samples the coefficients equal the target exactly, not approximately.
    EXPECT_EQ (band.current.b0, target.b0);
    EXPECT_EQ (band.current.a1, target.a1);
    EXPECT_EQ (band.current.a2, target.a2);
    EXPECT_EQ (band.rampCountdown, 0);
}

TEST (EqBiquadTest, ClampsTheDesignAndRecoversFromANonFiniteState)
{
    auto band = designed (20000.0f, 0.7f, 0.0f, EqBandType::lowpass, 44100.0);
    // The frequency is capped at 0.45 x 44100 = 19845 Hz.
    EXPECT_FLOAT_EQ (band.lastFrequency, 19845.0f); // 0.45 x rate
    // Out-of-range values are clamped: the frequency to at least 20 Hz, Q to at most 18 and the
    // gain to at most 24 dB.
    EXPECT_FLOAT_EQ (designed (5.0f, 40.0f, 99.0f, EqBandType::bell).lastFrequency, 20.0f);
    EXPECT_FLOAT_EQ (designed (5.0f, 40.0f, 99.0f, EqBandType::bell).lastQ, 18.0f);
    EXPECT_FLOAT_EQ (designed (5.0f, 40.0f, 99.0f, EqBandType::bell).lastGain, 24.0f);

    // Forcing the state to infinity shows that process returns 0, clears both state values and
    // marks the band with the -999 type.
    band.s1 = std::numeric_limits<float>::infinity();
    EXPECT_EQ (band.process (1.0f), 0.0f);
    EXPECT_EQ (band.s1, 0.0f);
    EXPECT_EQ (band.s2, 0.0f);
    EXPECT_EQ (band.lastType, -999); // redesigns on its next design
    // Because of the -999 type, a design with the same parameters as before still starts a full
    // 64-sample glide.
    band.design (20000.0f, 0.7f, 0.0f, 3, 44100.0);
    EXPECT_EQ (band.rampCountdown, 64);
    EXPECT_TRUE (std::isfinite (band.process (0.5f)));
}

TEST (ThreeBandEqTest, ResetKeepsTheCoefficientsSoTheNextDesignGlidesFromThem)
{
    ThreeBandEq eq;
    eq.prepare (rate);
    EqSettings s;
    s.bands[1].gain = 9.0f;
    for (int n = 0; n < 100; ++n)
        eq.process ({ 0.3f, -0.3f }, s);
    // These are the band 1 coefficients on the left channel after 100 samples at +9 dB.
    const EqCoefficients held = eq.left[1].current;
    eq.reset();
    EXPECT_EQ (eq.left[1].current.b0, held.b0);
    EXPECT_EQ (eq.left[1].s1, 0.0f);

    s.bands[1].gain = -9.0f;
    eq.process ({ 0.0f, 0.0f }, s);
    // The first process call after reset designs for -9 dB and takes one step of the glide,
    // leaving 63. b0 has moved one 64th of the way toward the target.
    EXPECT_EQ (eq.left[1].rampCountdown, 63);
    EXPECT_NEAR (eq.left[1].current.b0, held.b0 + (eq.left[1].target.b0 - held.b0) / 64.0f, 1e-6f);
}

TEST (ThreeBandEqTest, OutputGainIsLimitedTo1Point5)
{
    ThreeBandEq eq;
    eq.prepare (rate);
    EqSettings s;
    // An output gain of 24 dB is more than 15 times, yet a full-scale input comes out at exactly
    // plus or minus 1.5.
    s.outputGain = 24.0f;
    StereoSample y {};
    for (int n = 0; n < 200; ++n)
        y = eq.process ({ 1.0f, -1.0f }, s);
    EXPECT_EQ (y.left, 1.5f);
    EXPECT_EQ (y.right, -1.5f);
}
} // namespace
} // namespace rsq::dsp
