/*
 * Tests VoiceInsert, a per-voice insert that runs one effect type chosen by settings.type and then
 * a global distortion stage and an output limit of ±1.35. InsertFixture prepares one insert at 48
 * kHz and fills in its type, mix and three parameters. Each run call sends one sample through
 * process with the fixture's own DistortionSettings, which stay at their defaults unless a test
 * sets them. The tests check exact passthrough, quantisation and hold lengths, one-pole
 * coefficients, the ring carrier and how drive settings are steered. They also check filter gains
 * measured by RMS against analog prototypes, and that NaN or infinite input leaves no state
 * non-finite.
 */
#include "dsp/insert/VoiceInsert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>
#include <set>

namespace rsq::dsp
{
namespace
{
constexpr double rate = 48000.0;
constexpr float twoPi = 6.28318530717958647692f;

struct InsertFixture
{
    VoiceInsert insert;
    InsertSettings settings;
    DistortionSettings distortion;

    // p1 to p3 fill params[0] to params[2]. Mix defaults to 1, so run returns the fully wet insert
    // unless a test asks for a blend.
    explicit InsertFixture (InsertType type, float p1 = 0.0f, float p2 = 0.0f, float p3 = 0.0f, float mix = 1.0f)
    {
        insert.prepare (rate);
        settings.enabled = true;
        settings.type = static_cast<int> (type);
        settings.mix = mix;
        settings.params[0] = p1;
        settings.params[1] = p2;
        settings.params[2] = p3;
    }

    StereoSample run (StereoSample in) { return insert.process (in, settings, distortion); }
    // Mono shortcut: the same value goes to both channels and only the left output comes back.
    float run (float in) { return run (StereoSample { in, in }).left; }
};

// n counts samples at rate. For example, hz 6000 gives 8 samples per cycle.
float sine (float hz, int n, float amplitude)
{
    return amplitude * std::sin (twoPi * hz * static_cast<float> (n) / static_cast<float> (rate));
}

// Gain in dB of a sine through the fixture, measured over whole cycles after settling.
float measuredGainDb (InsertFixture& f, float hz)
{
    // A small level, so even a resonant filter peak stays well under the 1.35 output limit and the
    // measurement sees only the filter.
    constexpr float amplitude = 0.05f;
    double sum = 0.0;
    // 9600 samples (0.2 s) let the filter state settle before any output is summed.
    const int settle = 9600;
    const int measure = 4800; // 0.1 s: whole cycles for every multiple of 10 Hz
    for (int n = 0; n < settle + measure; ++n)
    {
        const float y = f.run (sine (hz, n, amplitude));
        if (n >= settle)
            sum += static_cast<double> (y) * y;
    }
    // A sine of amplitude A has an RMS of A/√2, so this ratio is the gain. For example, an output
    // RMS of 0.0177 against 0.0354 gives about -6 dB.
    const double rms = std::sqrt (sum / measure);
    return static_cast<float> (20.0 * std::log10 (rms / (amplitude / std::sqrt (2.0))));
}

// The insert parameter that puts the filter cutoff at hz (cutoff = 35 * 571.4286^p).
float cutoffParameter (float hz) { return std::log (hz / 35.0f) / std::log (571.4286f); }
} // namespace

// Running 0.3 first leaves the state non-zero. The disabled call must then return even 3.0, which
// is above the limit, unchanged, and must write no byte of the insert.
TEST (VoiceInsert, DisabledPassesTheInputAndChangesNothing)
{
    InsertFixture f (InsertType::bitcrush, 1.0f, 0.5f);
    f.distortion.mix = 1.0f;
    f.run (0.3f);
    f.settings.enabled = false;
    const VoiceInsert before = f.insert;
    const StereoSample out = f.run (StereoSample { 3.0f, -0.25f });
    EXPECT_EQ (out.left, 3.0f);
    EXPECT_EQ (out.right, -0.25f);
    EXPECT_EQ (std::memcmp (&before, &f.insert, sizeof (VoiceInsert)), 0);
}

TEST (VoiceInsert, TypeNoneAppliesOnlyTheGlobalDistortion)
{
    InsertFixture f (InsertType::none);
    // Distortion mix 0: only the output limit.
    EXPECT_EQ (f.run (0.5f), 0.5f);
    // 2.0 and -2.0 show the output limit at ±1.35 when the distortion mix is 0.
    EXPECT_EQ (f.run (2.0f), 1.35f);
    EXPECT_EQ (f.run (-2.0f), -1.35f);
    // A NaN input comes out as 0 rather than spreading.
    EXPECT_EQ (f.run (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // Distortion mix 0.5: the same as the distortion processor on its own.
    f.insert.reset();
    f.distortion.mix = 0.5f;
    f.distortion.drive = 0.7f;
    f.distortion.type = 1;
    // A freshly prepared Distortion matches the insert just reset above, so both start from the
    // same state on sample 0.
    Distortion reference;
    reference.prepare (rate);
    for (int n = 0; n < 500; ++n)
    {
        const float x = sine (330.0f, n, 0.8f);
        EXPECT_FLOAT_EQ (f.run (x), reference.process ({ x, x }, f.distortion).left) << n;
    }
}

// Each type is run with p = 0, 0.5 and 1, full distortion drive and +24 dB post gain. The input is
// a 1.8-amplitude sine, well past ±1, with a NaN at sample 100 and -infinity at 101.
TEST (VoiceInsert, EveryTypeStaysFiniteAndBounded)
{
    for (int type = 0; type < insertTypeCount; ++type)
    {
        for (float p : { 0.0f, 0.5f, 1.0f })
        {
            InsertFixture f (static_cast<InsertType> (type), p, p, 1.0f - p);
            f.distortion.mix = p;
            f.distortion.drive = 1.0f;
            f.distortion.postGain = 24.0f;
            // Cycles through the distortion types as the insert type changes.
            f.distortion.type = type % distortionTypeCount;
            for (int n = 0; n < 4800; ++n)
            {
                float x = sine (440.0f, n, 1.8f);
                if (n == 100)
                    x = std::numeric_limits<float>::quiet_NaN();
                if (n == 101)
                    x = -std::numeric_limits<float>::infinity();
                const StereoSample out = f.run (StereoSample { x, 0.5f * x });
                ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right)) << "type " << type << " n " << n;
                ASSERT_LE (std::abs (out.left), 1.35f) << "type " << type;
                ASSERT_LE (std::abs (out.right), 1.35f) << "type " << type;
            }
            // A bad input sample must not leave a state stuck at a non-finite value.
            const InsertChannel& c = f.insert.channels[0];
            // The recursive state of each type is listed. A non-finite value left in any of these
            // would repeat on later samples.
            for (float v : { c.filter.ic1, c.filter.ic2, c.filter2.ic1, c.crushValue, c.holdValue, c.exciterLow,
                             c.lagValue, c.envelope, f.insert.ringPhase })
                EXPECT_TRUE (std::isfinite (v)) << "type " << type;
        }
    }
}

TEST (VoiceInsert, BitcrushQuantisesAndHolds)
{
    // p1 = 1: 4 bits, 15 levels each side of zero.
    InsertFixture f (InsertType::bitcrush, 1.0f, 0.0f);
    // Collects the distinct output values, to count the quantisation levels used.
    std::set<float> levels;
    for (int n = 0; n < 2000; ++n)
    {
        // With amplitude 1.2, the clamp to ±1 makes the sine reach both end levels, -15/15 and
        // 15/15.
        const float y = f.run (sine (110.0f, n, 1.2f)); // beyond +-1 is clamped first
        EXPECT_NEAR (y * 15.0f, std::round (y * 15.0f), 1e-4f);
        levels.insert (y);
    }
    // 31 levels: 15 below zero, zero itself and 15 above.
    EXPECT_EQ (levels.size(), 31u);

    // p1 = 0 keeps 16 bits.
    InsertFixture fine (InsertType::bitcrush, 0.0f, 0.0f);
    // At 16 bits the step is 1/65535, so each output lies within half a step of its input.
    for (int n = 0; n < 200; ++n)
    {
        const float x = sine (110.0f, n, 0.9f);
        EXPECT_NEAR (fine.run (x), x, 0.5f / 65535.0f + 1e-7f);
    }

    // p2 = 1 holds each value for 1 + 80 samples; the first sample after a reset takes a value.
    InsertFixture held (InsertType::bitcrush, 0.0f, 1.0f);
    // Each output is the input at the start of its 81-sample block, rounded to 16 bits. For
    // example, n = 100 falls in the block that starts at 81 and gives round(65535 * 0.081) /
    // 65535.
    for (int n = 0; n < 200; ++n)
        EXPECT_FLOAT_EQ (held.run (0.001f * static_cast<float> (n)), std::round (65535.0f * 0.001f * static_cast<float> ((n / 81) * 81)) / 65535.0f) << n;
}

TEST (VoiceInsert, SampleHoldHoldsForItsLength)
{
    struct Case { float p1; int length; };
    // Hold lengths per p1: 1 gives 321 samples, 0.5 gives 81, and 0 gives 1, which passes every
    // sample.
    for (const auto& c : { Case { 1.0f, 321 }, Case { 0.5f, 81 }, Case { 0.0f, 1 } })
    {
        InsertFixture f (InsertType::sampleHold, c.p1);
        for (int n = 0; n < 1000; ++n)
        {
            const float x = 0.001f * static_cast<float> (n);
            // For example, with length 81 and n = 100, the held value is the input at n = 81,
            // which is 0.081.
            EXPECT_FLOAT_EQ (f.run (x), 0.001f * static_cast<float> ((n / c.length) * c.length)) << "p1 " << c.p1 << " n " << n;
        }
    }
}

// At mix 0 the output must equal the input bit for bit. The bitcrusher still runs, and its state
// below shows it.
TEST (VoiceInsert, MixZeroReturnsTheInputWhileTheTypeRuns)
{
    InsertFixture f (InsertType::bitcrush, 1.0f, 0.5f, 0.0f, 0.0f);
    for (int n = 0; n < 10; ++n)
    {
        const float x = 0.3f + sine (200.0f, n, 0.6f);
        EXPECT_EQ (f.run (x), x);
    }
    // The crusher's countdown has moved 9 steps down from 21 over the ten calls, so it kept
    // counting while the output stayed dry.
    EXPECT_EQ (f.insert.channels[0].crushCountdown, 21 - 9);
    EXPECT_NE (f.insert.channels[0].crushValue, 0.0f);
}

TEST (VoiceInsert, RingModMultipliesWithItsCarrier)
{
    // Depth 0 passes the input.
    InsertFixture off (InsertType::ringMod, 0.7f, 0.0f, 1.0f);
    // Depth (p2) 0 passes the input through, shown here on the right channel.
    EXPECT_EQ (off.run (StereoSample { 0.4f, -0.2f }).right, -0.2f);

    // Depth 1 at p1 0: a 20 Hz carrier; p3 0 gives both channels the same carrier.
    InsertFixture full (InsertType::ringMod, 0.0f, 1.0f, 0.0f);
    // n starts at 1 because the carrier phase moves before the first output. The first sample is
    // therefore sin(2π · 20 / 48000).
    for (int n = 1; n <= 600; ++n)
    {
        const StereoSample out = full.run (StereoSample { 0.5f, 0.5f });
        ASSERT_NEAR (out.left, 0.5f * std::sin (twoPi * 20.0f * static_cast<float> (n) / 48000.0f), 1e-4f) << n;
        ASSERT_EQ (out.left, out.right);
    }

    // p3 = 1 puts the right carrier an eighth of a cycle ahead.
    InsertFixture offset (InsertType::ringMod, 0.0f, 1.0f, 1.0f);
    const StereoSample out = offset.run (StereoSample { 0.5f, 0.5f });
    // The first sample's phase is one step of 20/48000 plus 0.125 cycle on the right channel.
    EXPECT_NEAR (out.right, 0.5f * std::sin (twoPi * (20.0f / 48000.0f + 0.125f)), 1e-5f);
}

// The step response of the one-pole y += c(1 - y) after n samples is 1 - (1 - c)^n. p1 0 should
// give 18 Hz and p1 0.5 should give 1518 Hz.
TEST (VoiceInsert, TimeLagIsAOnePoleAtItsFrequency)
{
    struct Case { float p1; float hz; };
    for (const auto& c : { Case { 0.0f, 18.0f }, Case { 0.5f, 1518.0f } })
    {
        InsertFixture f (InsertType::timeLag, c.p1);
        // The standard one-pole coefficient for a cutoff at hz and the sample rate used.
        const double coefficient = 1.0 - std::exp (-2.0 * std::numbers::pi * c.hz / rate);
        for (int n = 1; n <= 2000; ++n)
        {
            const float y = f.run (1.0f);
            if (n % 250 == 0)
            {
                EXPECT_NEAR (y, 1.0 - std::pow (1.0 - coefficient, n), 1e-4) << "p1 " << c.p1 << " n " << n;
            }
        }
    }
}

// A cached coefficient must follow a change of parameter, insert type or sample rate on the very
// next sample.
TEST (VoiceInsert, ParameterAndRateChangesTakeEffectAtOnce)
{
    const auto coefficientAt = [] (double hz, double sampleRate) { return 1.0 - std::exp (-2.0 * std::numbers::pi * hz / sampleRate); };
    InsertFixture f (InsertType::timeLag, 0.0f);
    float y = 0.0f;
    for (int n = 0; n < 100; ++n)
        y = f.run (1.0f);

    f.settings.params[0] = 0.5f; // 1518 Hz
    // One step of the lag from y with the new 1518 Hz coefficient: the change lands without any
    // glide.
    const float next = f.run (1.0f);
    EXPECT_NEAR (next, y + coefficientAt (1518.0, rate) * (1.0 - y), 1e-6);

    // Another type with the same parameters works out its own values.
    f.settings.type = static_cast<int> (InsertType::exciter);
    f.run (0.5f);
    // The exciter's one-pole sits at 35 · 571.4286^(0.55 + 0.35 · p1). With p1 0 that is about
    // 1.15 kHz, although the time lag used the same p1 for 18 Hz.
    EXPECT_NEAR (f.insert.coefficients.onePole, coefficientAt (35.0 * std::pow (571.4286, 0.55 + 0.35 * 0.0), rate), 1e-6);

    f.settings.type = static_cast<int> (InsertType::timeLag);
    f.insert.prepare (96000.0);
    // The lag state starts at 0 after prepare, so the first output equals the new 96 kHz
    // coefficient itself.
    EXPECT_NEAR (f.run (1.0f), coefficientAt (1518.0, 96000.0), 1e-6);
}

// Amount (p1) 0 must pass a 6 kHz sine bit for bit. Amount 1 must raise its peak by more than 10%.
TEST (VoiceInsert, ExciterAndAttackBoosterAddOnlyWithAmount)
{
    for (InsertType type : { InsertType::exciter, InsertType::attackBooster })
    {
        InsertFixture none (type, 0.0f, 0.5f, 0.5f);
        InsertFixture full (type, 1.0f, 0.5f, 0.5f);
        float peakNone = 0.0f;
        float peakFull = 0.0f;
        for (int n = 0; n < 480; ++n)
        {
            const float x = sine (6000.0f, n, 0.3f);
            const float y = none.run (x);
            EXPECT_EQ (y, x);
            peakNone = std::max (peakNone, std::abs (y));
            peakFull = std::max (peakFull, std::abs (full.run (x)));
        }
        EXPECT_GT (peakFull, 1.1f * peakNone) << static_cast<int> (type);
    }
}

// Each drive type runs a Distortion of its own type at mix 1. It blends the insert parameters with
// the global settings. For tubeDrive here, drive = 0.3 + 0.18 + 0.175 = 0.655, tone = 0.65 · 0.6 -
// 0.175 = 0.215, and postGain = 3.2 - 4 + 2 = 1.2.
TEST (VoiceInsert, DriveTypesRunTheDistortionWithSteeredSettings)
{
    struct Case { InsertType type; int distortionType; float baseDrive; };
    const Case cases[] = { { InsertType::tubeDrive, 0, 0.18f }, { InsertType::overdrive, 1, 0.28f }, { InsertType::toneFuzz, 2, 0.42f } };
    for (const auto& c : cases)
    {
        const float p1 = 0.4f, p2 = 0.8f, p3 = 0.25f;
        InsertFixture f (c.type, p1, p2, p3);
        f.distortion.drive = 0.5f;
        f.distortion.tone = -0.5f;
        f.distortion.postGain = 8.0f;
        f.distortion.eqBoost = 6.0f;
        f.distortion.eqFreq = 3000.0f;
        f.distortion.oversampling = 1;
        // The drive type supplies its own distortion type, so expected.type is overwritten below.
        f.distortion.type = 5; // ignored by the drive types

        DistortionSettings expected = f.distortion;
        expected.mix = 1.0f;
        expected.type = c.distortionType;
        expected.drive = std::min (0.75f * p1 + c.baseDrive + 0.35f * 0.5f, 1.0f);
        expected.tone = 0.65f * (2.0f * p2 - 1.0f) + 0.35f * -0.5f;
        expected.postGain = 8.0f * p3 - 4.0f + 0.25f * 8.0f;
        Distortion reference;
        reference.prepare (rate);
        for (int n = 0; n < 300; ++n)
        {
            const float x = sine (250.0f, n, 0.7f);
            // The distortion in the insert starts fresh, like the reference, so the two must agree
            // closely from sample 0.
            ASSERT_NEAR (f.run (x), reference.process ({ x, x }, expected).left, 1e-6f) << static_cast<int> (c.type);
        }
    }
}

TEST (VoiceInsert, FilterTypesFollowTheirResponses)
{
    // Analog prototypes of the trapezoidal filter, with the cutoff prewarped like the filter's g.
    using Complex = std::complex<double>;
    // Damping k = clamp(2 - 1.7q, 0.22, 2). Omega is tan-prewarped against the cutoff, and the
    // cutoff is capped at 0.45 · rate, which is 21.6 kHz.
    const auto response = [] (double hz, double cutoffHz, double resonance)
    {
        const double k = std::clamp (2.0 - 1.7 * resonance, 0.22, 2.0);
        const double omega = std::tan (std::numbers::pi * hz / rate) / std::tan (std::numbers::pi * std::min (cutoffHz, 0.45 * rate) / rate);
        const Complex s (0.0, omega);
        const Complex d = s * s + k * s + 1.0;
        struct { Complex low, band, high; } r { 1.0 / d, s / d, s * s / d };
        return r;
    };
    // The parallel response is the default: half the lowpass plus half a highpass at 1.35 · fc and
    // 0.7 · q. Other types pick or combine the prototype outputs.
    const auto expectedDb = [&] (InsertType type, double hz, double fc, double q)
    {
        const auto a = response (hz, fc, q);
        Complex h = 0.5 * (a.low + response (hz, 1.35 * fc, 0.7 * q).high); // "Parallel LP HP"
        if (type == InsertType::lowpass12)
            h = a.low;
        else if (type == InsertType::highpass12)
            h = a.high;
        else if (type == InsertType::bandpass12)
            h = a.band;
        else if (type == InsertType::peak12)
            h = 1.0 + 0.72 * a.band;
        else if (type == InsertType::notch12)
            h = a.low + a.high;
        else if (type == InsertType::serialLpHp)
            h = a.low * response (hz, 0.65 * fc, 0.7 * q).high;
        return 20.0 * std::log10 (std::abs (h));
    };

    struct Case { InsertType type; float cutoffHz; float p2; float testHz; };
    // clang-format off
    const Case cases[] = {
        { InsertType::lowpass12,    500.0f,  0.0f,  4000.0f }, { InsertType::lowpass12,    500.0f,  0.0f,  8000.0f },
        { InsertType::lowpass12,   2000.0f,  1.0f,  2000.0f }, { InsertType::lowpass12,  12000.0f,  1.0f, 12000.0f },
        { InsertType::highpass12,  4000.0f,  0.0f,   500.0f }, { InsertType::highpass12, 16000.0f,  1.0f, 16000.0f },
        { InsertType::highpass12,  4000.0f,  0.0f,  1000.0f }, { InsertType::bandpass12,  1000.0f,  0.5f,  1000.0f },
        { InsertType::bandpass12,  1000.0f,  0.5f,  8000.0f }, { InsertType::peak12,      1500.0f,  1.0f,  1500.0f },
        { InsertType::notch12,     1000.0f,  0.2f,  1000.0f }, { InsertType::notch12,     1000.0f,  0.2f,  9000.0f },
        { InsertType::serialLpHp,  1000.0f,  0.3f,   100.0f }, { InsertType::serialLpHp,  1000.0f,  0.3f,   800.0f },
        { InsertType::parallelLpHp, 1000.0f, 0.3f,   100.0f }, { InsertType::parallelLpHp, 1000.0f, 0.3f, 10000.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // fc is worked out again from p1 rather than taken from c.cutoffHz, so the prediction uses
        // the same cutoff that the float parameter gives.
        const float p1 = cutoffParameter (c.cutoffHz);
        InsertFixture f (c.type, p1, c.p2);
        const double fc = 35.0 * std::pow (571.4286, static_cast<double> (p1));
        // Resonance is 0.05 + 0.9 · p2. Both sides are floored at -60 dB, so deep stopbands and
        // notch centres compare equal whatever their exact depth.
        const double want = std::max (expectedDb (c.type, c.testHz, fc, 0.05 + 0.9 * c.p2), -60.0);
        EXPECT_NEAR (std::max (measuredGainDb (f, c.testHz), -60.0f), want, 0.3)
            << "type " << static_cast<int> (c.type) << " at " << c.testHz << " Hz";
    }

    // Lowpass 12 falls by 12 dB per octave well above its cutoff.
    InsertFixture slope (InsertType::lowpass12, cutoffParameter (200.0f), 0.0f);
    // 2400 Hz and 4800 Hz are 12 and 24 times the 200 Hz cutoff, far enough above it for the
    // asymptotic slope to hold.
    const float octaveDrop = measuredGainDb (slope, 2400.0f) - measuredGainDb (slope, 4800.0f);
    EXPECT_NEAR (octaveDrop, 12.0f, 0.6f);
}

TEST (VoiceInsert, PrepareGuardsTheRateAndResetClears)
{
    VoiceInsert insert;
    // A rate of 0 falls back to 44100, and both inner distortions receive that rate too.
    insert.prepare (0.0);
    EXPECT_EQ (insert.sampleRate, 44100.0);
    EXPECT_EQ (insert.postDistortion.sampleRate, 44100.0);
    insert.prepare (96000.0);
    EXPECT_EQ (insert.driveDistortion.sampleRate, 96000.0);

    // Ring mod at full depth, with the distortion at mix 1, moves the phase, the channel state and
    // the distortion's started flag. reset must put all three back to their prepared values.
    InsertFixture f (InsertType::ringMod, 0.5f, 1.0f);
    f.distortion.mix = 1.0f;
    f.run (0.5f);
    f.insert.reset();
    VoiceInsert fresh;
    fresh.prepare (rate);
    EXPECT_EQ (std::memcmp (&fresh.channels, &f.insert.channels, sizeof (fresh.channels)), 0);
    EXPECT_EQ (f.insert.ringPhase, 0.0f);
    EXPECT_FALSE (f.insert.postDistortion.left.started);
}
} // namespace rsq::dsp
