/*
 * Tests the filter cores through the harness list. It checks the oversampling helper's
 * interpolation and blend and compares the plain multi-output step with its analog prototype.
 * Then, for every core, it checks the shape of each labelled output, impulse decay below
 * self-oscillation, bounded output under full drive and resonance on loud noise, and recovery from
 * non-finite input or state. Each loop sets SCOPED_TRACE with the core name and the varied
 * settings, so a failure names its case.
 */
#include "FilterCoreHarness.h"

#include "dsp/filters/ZeroDelaySvf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>

namespace rsq::dsp
{
namespace
{
using testing::allCores;
using testing::Band;
using testing::bandOf;
using testing::CoreParams;
using testing::CoreStates;
using testing::sineGain;

// The sub-steps walk a straight line from the stored previous input to this one, and the result
// blends their mean with the last by the core's weight.
TEST (FilterCores, OversampledRunInterpolatesAndBlends)
{
    for (int count : { 1, 2, 3, 4 })
    {
        float previous = 0.2f;
        float seen[4] {};
        int calls = 0;
        // The fake core returns x, twice x and the call count, so the blend can be checked on two
        // linear outputs.
        const auto out = runOversampled (previous, 1.0f, count, 0.3f, [&] (float x) {
            seen[calls++] = x;
            return FilterBands { x, 2.0f * x, static_cast<float> (calls) };
        });
        ASSERT_EQ (calls, count);
        float mean = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            // Sub-step i sits (i + 1)/count of the way from 0.2 to 1.0, so the last sub-step
            // always lands on the new input.
            EXPECT_FLOAT_EQ (seen[i], 0.2f + 0.8f * static_cast<float> (i + 1) / static_cast<float> (count));
            mean += seen[i] / static_cast<float> (count);
        }
        // For count 2 the sub-steps see 0.6 and 1.0 and their mean is 0.8, so lowpass comes out as
        // 0.3 * 0.8 + 0.7 * 1.0 = 0.94.
        EXPECT_FLOAT_EQ (out.lowpass, 0.3f * mean + 0.7f * 1.0f);
        EXPECT_FLOAT_EQ (out.bandpass, 2.0f * (0.3f * mean + 0.7f));
        // The helper stores the new input as the next call's starting point.
        EXPECT_EQ (previous, 1.0f);
    }
}

// The plain step against the analog prototype it discretises: with the bilinear transform and
// prewarping, |H| at f equals the analog |H| at the prewarped frequency. The outputs' clips act as
// their small-signal scales at this level.
TEST (FilterCores, MultiOutputStepMatchesItsPrototype)
{
    const double fs = 44100.0;
    const float fc = 1000.0f;
    for (float r : { 0.2f, 0.7f })
    {
        // Damping from resonance: r = 0.2 gives k = 1.632 and r = 0.7 gives k = 0.662, both inside
        // the clamp.
        const double k = std::clamp (2.02 - 1.94 * r, 0.08, 2.18);
        // The bandpass scale grows with resonance; at r = 0.2 it is 1.044 * 0.92 ≈ 0.960.
        const double bandScale = (0.22 * r + 1.0) * (0.1 * r + 0.9);
        for (float f : { 125.0f, 1000.0f, 4000.0f })
        {
            SvfState s;
            const double w = 2.0 * std::numbers::pi * f / fs;
            // The prewarped ratio of test frequency to cutoff. At f = fc it is exactly 1, so den
            // reduces to k.
            const double omega = std::tan (std::numbers::pi * f / fs) / std::tan (std::numbers::pi * fc / fs);
            // The magnitude of the analog second-order denominator 1 − Ω² + jkΩ.
            const double den = std::abs (std::complex<double> (1.0 - omega * omega, k * omega));
            double squares[3] {}, inSquares = 0.0;
            for (int i = 0; i < 20000; ++i)
            {
                const float x = 0.01f * static_cast<float> (std::sin (w * i));
                const auto y = multiOutputSvfStep (s, x, fc, r, fs);
                // The first 10000 samples let the state settle; only the second half is measured.
                if (i < 10000)
                    continue;
                inSquares += static_cast<double> (x) * x;
                for (int b = 0; b < 3; ++b)
                    squares[b] += static_cast<double> (bandOf (y, b)) * bandOf (y, b);
            }
            SCOPED_TRACE (::testing::Message() << "r=" << r << " f=" << f);
            // The lowpass, bandpass and highpass gains are expected at 0.93, bandScale·Ω and
            // 0.76·Ω², each divided by den and each within 1%.
            EXPECT_NEAR (std::sqrt (squares[0] / inSquares), 0.93 / den, 0.01 * 0.93 / den);
            EXPECT_NEAR (std::sqrt (squares[1] / inSquares), bandScale * omega / den, 0.01 * bandScale * omega / den);
            EXPECT_NEAR (std::sqrt (squares[2] / inSquares), 0.76 * omega * omega / den, 0.01 * 0.76 * omega * omega / den);
        }
    }
}

// Each output of each core has the shape it is named for, at low and at high resonance.
TEST (FilterCores, ResponseShapes)
{
    for (float resonance : { 0.2f, 0.9f })
        for (const auto& core : allCores())
        {
            SCOPED_TRACE (::testing::Message() << core.name << " r=" << resonance);
            CoreParams p;
            p.resonance = resonance;
            const auto low = sineGain (core, p, 125.0f);
            const auto mid = sineGain (core, p, 1000.0f);
            const auto high = sineGain (core, p, 8000.0f);
            const Band bands[3] { core.first, core.second, core.third };
            for (int b = 0; b < 3; ++b)
            {
                const float lo = bandOf (low, b), at = bandOf (mid, b), hi = bandOf (high, b);
                switch (bands[b])
                {
                    case Band::lowpass:
                        // Lowpass must pass 125 Hz at more than 0.2 gain.
                        EXPECT_GT (lo, 0.2f);
                        // three octaves above: a single pole gives about 1/8, two poles 1/64
                        EXPECT_LT (hi, (core.name == "mg ladder 1" ? 0.25f : 0.15f) * lo);
                        break;
                    case Band::highpass:
                        EXPECT_GT (hi, 0.2f);
                        // Highpass must pass 8000 Hz above 0.2 and hold 125 Hz below 60% of that.
                        EXPECT_LT (lo, 0.6f * hi);
                        break;
                    case Band::bandpass:
                        // Bandpass must exceed the larger of its two edges by half again at 1000
                        // Hz.
                        EXPECT_GT (at, 1.5f * std::max (lo, hi));
                        break;
                    case Band::peak:
                        EXPECT_GT (at, 1.2f * std::max (lo, hi));
                        // Peak needs only a 20% lift at 1000 Hz over the larger edge, because both
                        // edges must also stay above 0.5.
                        EXPECT_GT (std::min (lo, hi), 0.5f); // a peak passes the rest of the band
                        break;
                    case Band::none:
                        break;
                }
            }
        }
}

// Below the self-oscillating range every core's impulse response dies away, also near the top of the
// cutoff range where an explicitly solved SVF loop turns unstable.
TEST (FilterCores, ImpulseResponsesDecayAtHighCutoffAndResonance)
{
    for (const auto& core : allCores())
    {
        const bool ladder = core.name.find ("ladder") != std::string::npos;
        const bool diode = core.name.find ("coreC") != std::string::npos || core.name == "diode highpass";
        // The ladders and the diode cores are meant to self-oscillate at high resonance; the diode
        // ladder's stages run hot and start to ring above about 0.5.
        const float ladderResonance = core.name == "diode ladder" ? 0.4f : 0.5f;
        // Each ladder tests its one resonance twice, the diode cores use 0.9 and 0.6, and all
        // other cores use 0.9 and 1.0.
        const float resonances[] { ladder ? ladderResonance : 0.9f, ladder ? ladderResonance : diode ? 0.6f : 1.0f };
        for (float resonance : resonances)
            for (float cutoff : { 6000.0f, 15000.0f })
                for (int quality : { 0, 2 })
                {
                    SCOPED_TRACE (::testing::Message() << core.name << " r=" << resonance << " fc=" << cutoff << " q=" << quality);
                    CoreParams p;
                    p.resonance = resonance;
                    p.cutoffHz = cutoff;
                    p.quality = quality;
                    CoreStates s;
                    // Sentinels, so the first measured sample sets both bounds.
                    float lo[3] { 1e9f, 1e9f, 1e9f }, hi[3] { -1e9f, -1e9f, -1e9f };
                    const int length = 44100;
                    for (int i = 0; i < length; ++i)
                    {
                        const auto y = core.run (s, i == 0 ? 1.0f : 0.0f, p);
                        if (i >= length - 2000)
                            for (int b = 0; b < 3; ++b)
                            {
                                lo[b] = std::min (lo[b], bandOf (y, b));
                                hi[b] = std::max (hi[b], bandOf (y, b));
                            }
                    }
                    for (int b = 0; b < 3; ++b)
                        EXPECT_LT (hi[b] - lo[b], 1.0e-5f) << "band " << b;
                }
    }
}

TEST (FilterCores, BoundedUnderFullDriveAndResonance)
{
    // One seeded generator runs through all cores in order, so each core gets different but
    // repeatable noise.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-4.0f, 4.0f);
    for (const auto& core : allCores())
        for (double fs : { 44100.0, 96000.0 })
            for (int quality : { 0, 2 })
            {
                SCOPED_TRACE (::testing::Message() << core.name << " fs=" << fs << " q=" << quality);
                float peak = 0.0f;
                bool finite = true;
                // 30000 Hz lies above Nyquist at 44100 Hz but below it at 96000 Hz.
                for (float cutoff : { 5.0f, 500.0f, 5000.0f, 30000.0f })
                {
                    // Resonance and drive are both at 1, with a fresh state for each cutoff.
                    CoreParams p { cutoff, 1.0f, 1.0f, fs, quality };
                    CoreStates s;
                    for (int i = 0; i < 8000; ++i)
                    {
                        const auto y = core.run (s, noise (rng), p);
                        for (int b = 0; b < 3; ++b)
                        {
                            finite = finite && std::isfinite (bandOf (y, b));
                            peak = std::max (peak, std::abs (bandOf (y, b)));
                        }
                    }
                }
                EXPECT_TRUE (finite);
                // The peak is taken across all four cutoffs, with noise input spanning ±4.
                EXPECT_LT (peak, 2.5f);
            }
}

TEST (FilterCores, NonFiniteInputGivesZerosAndTheCoreRestartsFromSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& core : allCores())
    {
        SCOPED_TRACE (core.name);
        CoreParams p;
        p.resonance = 0.7f;
        p.drive = 0.4f;

        // Hit while quiet: afterwards identical to a fresh core.
        CoreStates hitQuiet, fresh;
        // Every output must be exactly zero on the NaN sample.
        const auto first = core.run (hitQuiet, nan, p);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ (bandOf (first, b), 0.0f);
        for (int i = 0; i < 64; ++i)
        {
            const float x = 0.5f * std::sin (0.3f * static_cast<float> (i));
            const auto a = core.run (hitQuiet, x, p);
            const auto b = core.run (fresh, x, p);
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ (bandOf (a, k), bandOf (b, k)) << "sample " << i;
        }

        // Hit while ringing: that sample is silent and nothing non-finite is kept.
        CoreStates busy;
        for (int i = 0; i < 500; ++i)
            core.run (busy, 0.8f * std::sin (0.2f * static_cast<float> (i)), p);
        // Infinity arrives after 500 samples of sine, so the state holds energy when it is hit.
        const auto hit = core.run (busy, std::numeric_limits<float>::infinity(), p);
        for (int b = 0; b < 3; ++b)
            EXPECT_TRUE (std::isfinite (bandOf (hit, b)));
        // Checks every float of the core's own block, not only the outputs.
        testing::forEachStateFloat (busy, core.block, [] (float& v) { EXPECT_TRUE (std::isfinite (v)); });
    }
}

TEST (FilterCores, NonFiniteStateIsClearedAndTheCoreRecovers)
{
    for (const auto& core : allCores())
    {
        SCOPED_TRACE (core.name);
        CoreStates s;
        // Poisons every float of the block this core uses.
        testing::forEachStateFloat (s, core.block, [] (float& v) { v = std::numeric_limits<float>::quiet_NaN(); });
        CoreParams p;
        double energy = 0.0;
        for (int i = 0; i < 2000; ++i)
        {
            // 0.05 rad per sample is about 351 Hz at 44100 Hz, below the 1000 Hz default cutoff,
            // so the lowpass outputs carry it.
            const auto y = core.run (s, 0.3f * std::sin (0.05f * static_cast<float> (i)), p);
            for (int b = 0; b < 3; ++b)
            {
                // Outputs must be finite from the very first sample, not just after a few steps.
                ASSERT_TRUE (std::isfinite (bandOf (y, b))) << "sample " << i;
                if (i >= 1000)
                    energy += static_cast<double> (bandOf (y, b)) * bandOf (y, b);
            }
        }
        // Energy is summed over the last 1000 samples of every band.
        EXPECT_GT (energy, 1.0); // passing signal again, not stuck at zero
    }
}
} // namespace
} // namespace rsq::dsp
