/*
 * Provides three zero-delay state-variable cores: Peak Warm, Pro TPT and the multi-output step.
 * Each has its own ZeroDelaySvfShape constants and shares solveZeroDelaySvf. The oversampled forms
 * work out the sub-step count and coefficients once per sample at n times the rate. They then run
 * an always-inline step through runOversampled, which is handed the state's previousInput and a
 * mean weight. The stereo Pro TPT form shares that work between the channels when both need the
 * same sub-step count. The single-step public forms compute coefficients on every call.
 */
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/ZeroDelaySvf.h"

namespace rsq::dsp
{
namespace
{
    // clang-format off
    //                                            gMax    gCap   rMax    k0     kSlope kMin    kMax   cMin  cMax
    constexpr ZeroDelaySvfShape tptShape         { 0.3f,   1.44f, 0.96f,  1.9f,  1.82f, 0.075f, 2.08f, 3.0f, 16.0f };
    // Pro TPT runs a slightly higher ceiling on cMax and a lower rMax than the Peak Warm shape.
    constexpr ZeroDelaySvfShape proTptShape      { 0.315f, 1.3f,  0.955f, 1.96f, 1.74f, 0.09f,  2.05f, 3.5f, 18.0f };
    // The only shape with rMax 1.0; it is used at the plain sample rate.
    constexpr ZeroDelaySvfShape multiOutputShape { 0.32f,  1.58f, 1.0f,   2.02f, 1.94f, 0.08f,  2.18f, 3.0f, 16.0f };
    // clang-format on

    constexpr float peakMeanWeight = 0.32f;
    // Handed to runOversampled as its weight argument for the Pro TPT cores; Peak Warm passes
    // 0.32.
    constexpr float proTptMeanWeight = 0.28f;

    // Drive enters every step clamped to 0..1.
    float clampDrive (float drive) noexcept { return std::clamp (drive, 0.0f, 1.0f); }

    // Steps with ready-made coefficients, worked out once per sample by the oversampled cores.
    [[gnu::always_inline]] inline FilterBands tptStep (float input, const ZeroDelaySvfCoefficients& c, float d, float& s1, float& s2) noexcept;
    // Declared here so the public wrappers above their definitions can call them. always_inline
    // lets each sub-step lambda absorb the step.
    [[gnu::always_inline]] inline FilterBands proTptStep (SvfCoreState& state, float input, const ZeroDelaySvfCoefficients& c, float d) noexcept;
} // namespace

FilterBands tptSvfStep (float input, float cutoffHz, float resonance, float drive, float rate, float& s1,
                        float& s2) noexcept
{
    // Computes coefficients per call; the oversampled cores reuse one set per sample instead.
    return tptStep (input, zeroDelaySvfCoefficients (tptShape, cutoffHz, resonance, rate), clampDrive (drive), s1, s2);
}

namespace
{
[[gnu::always_inline]] inline FilterBands tptStep (float input, const ZeroDelaySvfCoefficients& c, float d, float& s1, float& s2) noexcept
{
    // The resonance as the coefficient solve returns it, not the raw control.
    const float r = c.resonance;

    // in = R(clip(((0.82 d + 1) x + 0.11 r s1) 0.9))
    const float in = rationalSoftClipped (((0.82f * d + 1.0f) * input + 0.11f * r * s1) * 0.9f);
    FilterBands v;
    // A failed solve yields zero bands; the step itself does not touch s1 or s2 here.
    if (! solveZeroDelaySvf (in, c, s1, s2, v))
        return {};
    // At r = 1 the band is boosted 1.3 times and clipped with scale 0.98. The highpass passes
    // unclipped.
    return { softClip27Scaled (v.lowpass, 0.92f),
             softClip27Scaled ((0.3f * r + 1.0f) * v.bandpass, 0.1f * r + 0.88f),
             v.highpass };
}
} // namespace

PeakSvfCoefficients peakSvfCoefficients (float cutoffHz, float resonance, float drive, double sampleRate, int quality) noexcept
{
    // The sub-step count depends on resonance, drive and quality under the peakSvf rule.
    const int n = filterOversamplingFactor (resonance, drive, quality, OversamplingRule::peakSvf);
    // The coefficients are solved at the sub-step rate, for example 2 × 48000 = 96000 Hz.
    const float rate = static_cast<float> (n * sampleRate);
    // The second stage sits 1.28 times higher with 0.94 of the resonance, so a 1000 Hz cutoff puts
    // it at 1280 Hz.
    return { n, zeroDelaySvfCoefficients (tptShape, cutoffHz, resonance, rate),
             zeroDelaySvfCoefficients (tptShape, 1.28f * cutoffHz, 0.94f * resonance, rate) };
}

FilterBands tptSvfOversampled (TwinSvfState& state, float input, float cutoffHz, float resonance, float drive,
                               double sampleRate, int quality) noexcept
{
    // The peak mixes the input itself, so a non-finite one must stop here.
    if (! std::isfinite (input))
    {
        // Clears both stages and previousInput together.
        state = {};
        return {};
    }

    const auto [n, first, second] = peakSvfCoefficients (cutoffHz, resonance, drive, sampleRate, quality);
    // t and u are the clamped controls used in the mixing below.
    const float t = std::clamp (resonance, 0.0f, 1.0f);
    const float u = clampDrive (drive);

    // runOversampled calls the lambda with each sub-step's input x. Both stages see the same x and
    // keep separate states.
    return runOversampled (state.previousInput, input, n, peakMeanWeight, [&] (float x) noexcept {
        const auto a = tptStep (x, first, u, state.stage1S1, state.stage1S2);
        const auto b = tptStep (x, second, u, state.stage2S1, state.stage2S2);

        // The band: both stages' bands with a little lowpass and dry input.
        const float w = clipToSoftRange (((0.52f * t + 0.98f) * a.bandpass + 0.34f * b.bandpass
                                          + (0.14f * t + 0.12f) * a.lowpass + (0.032f * u + 0.03f) * x) * 0.88f);
        // m is the band output, also reused in the peak and highpass mixes below.
        const float m = rationalSoftClipped (rationalSoftClip (w) * (0.08f * u + 1.0f) * 0.92f);

        // The peak: dry input plus the band.
        const float d = clipToSoftRange (((0.72f - 0.06f * t) * x + (0.48f * t + 0.68f) * m
                                          + (0.05f * u + 0.1f) * a.lowpass) * 0.92f);
        // f is the peak, clipped twice before it fills the lowpass slot.
        const float f = clipToSoftRange (rationalSoftClip (d) * (0.06f * u + 1.0f) * 0.94f);

        // Weights the first stage's highpass more than the second's, and subtracts a little band
        // as resonance rises.
        const float h = rationalSoftClipped ((0.22f * b.highpass + 0.52f * a.highpass + 0.08f * x - 0.014f * t * m) * 0.8f);
        return FilterBands { rationalSoftClip (f), m, h };
    });
}

FilterBands proTptSvfStep (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                           float rate) noexcept
{
    return proTptStep (state, input, zeroDelaySvfCoefficients (proTptShape, cutoffHz, resonance, rate), clampDrive (drive));
}

namespace
{
[[gnu::always_inline]] inline FilterBands proTptStep (SvfCoreState& state, float input, const ZeroDelaySvfCoefficients& c, float d) noexcept
{
    const float r = c.resonance;

    // in = R(clip(((0.28 d + 1 + 0.018 r) x + 0.026 r s1) 0.98))
    const float in = rationalSoftClipped (((0.28f * d + 1.0f + 0.018f * r) * input + 0.026f * r * state.s1) * 0.98f);
    FilterBands v;
    if (! solveZeroDelaySvf (in, c, state.s1, state.s2, v))
    {
        // Zeroes the value runOversampled is handed as previousInput on the next sample.
        state.previousInput = 0.0f;
        return {};
    }
    // Level compensation for the resonant gain.
    const float n = 1.0f / (0.24f * r * r + 1.0f + 0.075f * d);
    // Each band takes a small resonance-scaled share of a neighbouring band before clipping.
    return { softClip27Scaled (0.036f * r * v.bandpass + v.lowpass, 0.98f) * n,
             softClip27Scaled ((0.14f * r + 0.92f) * v.bandpass + 0.018f * r * v.lowpass, 0.97f) * n,
             softClip27Scaled (v.highpass - 0.02f * r * v.bandpass, 0.88f) * n };
}
} // namespace

ZeroDelaySvfCoefficients proTptSvfCoefficients (float cutoffHz, float resonance, int subSteps, double sampleRate) noexcept
{
    // The rate is passed as a float of subSteps × sampleRate, as proTptSvfOversampled does.
    return zeroDelaySvfCoefficients (proTptShape, cutoffHz, resonance, static_cast<float> (subSteps * sampleRate));
}

FilterBands proTptSvfOversampled (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                  double sampleRate, int quality) noexcept
{
    const int n = filterOversamplingFactor (resonance, drive, quality, OversamplingRule::proTpt);
    const auto c = zeroDelaySvfCoefficients (proTptShape, cutoffHz, resonance, static_cast<float> (n * sampleRate));
    const float d = clampDrive (drive);
    // The coefficients and drive are captured once and shared by all n sub-steps.
    return runOversampled (state.previousInput, input, n, proTptMeanWeight,
                           [&] (float x) noexcept { return proTptStep (state, x, c, d); });
}

BandsPair proTptSvfOversampledStereo (StatePair<SvfCoreState> s, const std::array<CoreLane, 2>& lanes, double sampleRate,
                                      int quality) noexcept
{
    const auto& [l, r] = lanes;
    const int n = filterOversamplingFactor (l.resonance, l.drive, quality, OversamplingRule::proTpt);
    // Each channel's sub-step count depends on its own resonance and drive; if they differ, each
    // channel runs alone.
    if (n != filterOversamplingFactor (r.resonance, r.drive, quality, OversamplingRule::proTpt))
        return { proTptSvfOversampled (*s[0], l.input, l.cutoffHz, l.resonance, l.drive, sampleRate, quality),
                 proTptSvfOversampled (*s[1], r.input, r.cutoffHz, r.resonance, r.drive, sampleRate, quality) };
    // Both channels share one sub-step rate but keep their own coefficients and drive.
    const auto rate = static_cast<float> (n * sampleRate);
    const auto cl = zeroDelaySvfCoefficients (proTptShape, l.cutoffHz, l.resonance, rate);
    const auto cr = zeroDelaySvfCoefficients (proTptShape, r.cutoffHz, r.resonance, rate);
    const float dl = clampDrive (l.drive), dr = clampDrive (r.drive);
    SvfCoreState& left = *s[0];
    SvfCoreState& right = *s[1];
    return runOversampledStereo (left.previousInput, right.previousInput, l.input, r.input, n, proTptMeanWeight,
                                 [&] (float x) noexcept { return proTptStep (left, x, cl, dl); },
                                 [&] (float x) noexcept { return proTptStep (right, x, cr, dr); });
}

ZeroDelaySvfCoefficients multiOutputSvfCoefficients (float cutoffHz, float resonance, double sampleRate) noexcept
{
    // Solved at the plain sample rate, with no oversampling.
    return zeroDelaySvfCoefficients (multiOutputShape, cutoffHz, resonance, static_cast<float> (sampleRate));
}

FilterBands multiOutputSvfStep (SvfState& state, float input, float cutoffHz, float resonance,
                                double sampleRate) noexcept
{
    const auto c = multiOutputSvfCoefficients (cutoffHz, resonance, sampleRate);
    FilterBands v;
    if (! solveZeroDelaySvf (input, c, state.ic1, state.ic2, v))
    {
        // Clears the stored output bands as well as the integrators.
        state = {};
        return {};
    }
    const float r = c.resonance;
    // The bands are kept in the state so callers can read them after the step.
    state.lowpass = softClip27Scaled (v.lowpass, 0.93f);
    state.bandpass = softClip27Scaled ((0.22f * r + 1.0f) * v.bandpass, 0.1f * r + 0.9f);
    state.highpass = softClip27Scaled (v.highpass, 0.76f);
    return { state.lowpass, state.bandpass, state.highpass };
}
} // namespace rsq::dsp
