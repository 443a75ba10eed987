/*
 * Three saturating state-variable cores built on the zero-delay SVF solver. Cores A and B each
 * solve one stage, with a driven input and clipped outputs; core C solves two stages in series, or
 * at single rate one stage followed by two one-poles. Each public entry takes its sub-step count
 * from filterOversamplingFactor, works out its coefficients once per sample and passes
 * runOversampled a step lambda that holds the channel state by reference. The stereo forms run
 * both channels through runOversampledStereo when their counts agree, and otherwise make two
 * one-channel calls.
 */
#include "dsp/filters/FilterFastMath.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SoftLimits.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/ZeroDelaySvf.h"

#include <bit>
#include <cstdint>

namespace rsq::dsp
{
namespace
{
    // clang-format off
    //                                        gMax   gCap   rMax    k0     kSlope kMin    kMax  cMin  cMax
    constexpr ZeroDelaySvfShape shapeA      { 0.35f, 1.58f, 0.94f,  1.98f, 1.7f,  0.09f,  2.04f, 3.0f, 16.0f };
    constexpr ZeroDelaySvfShape shapeB      { 0.3f,  1.34f, 0.96f,  1.9f,  1.88f, 0.06f,  2.06f, 2.5f, 14.0f };
    constexpr ZeroDelaySvfShape shapeC      { 0.27f, 1.36f, 0.965f, 1.98f, 1.94f, 0.06f,  2.1f,  3.0f, 16.0f };
    // The same as shapeC but with a lower rMax and kSlope and a higher kMin; it serves core C's
    // second stage and saturatingSvfStageC when voicingFlag is nonzero.
    constexpr ZeroDelaySvfShape shapeCSoft  { 0.27f, 1.36f, 0.92f,  1.98f, 1.74f, 0.085f, 2.1f,  3.0f, 16.0f };
    // clang-format on

    // Core A's cutoff sits a little above the nominal one.
    constexpr float coreACutoffScale = 1.14f;

    // Passed to runOversampled as the weight for the stored previous input: cores A and B share
    // 0.32, while core C uses 0.3.
    constexpr float coreABMeanWeight = 0.32f;
    constexpr float coreCMeanWeight = 0.3f;

// The steps are forced inline so that in the two-channel sub-step loops both channels' instructions
// sit side by side and overlap, rather than behind two calls.
// The steps below take their coefficients ready-made: within one sample every sub-step runs at the
// same cutoff, resonance and rate, so an oversampled core works them out once.
[[gnu::always_inline]] inline FilterBands stepA (SvfCoreState& state, float input, const ZeroDelaySvfCoefficients& c, float d) noexcept
{
    const float r = c.resonance;
    const float x = input;

    // The solver's input is the drive-clipped sum of x scaled by 0.34 d + 1, a small square term
    // and feedback from both states; at d = 0 and r = 0 it is just x through the clip.
    const float in = driveSoftClipEven (0.086f * r * state.s1 - 0.01f * r * state.s2 + (0.34f * d + 1.0f) * x
                                            + 0.006f * d * x * x,
                                        0.075f * r + 0.34f * d, r);
    FilterBands v;
    // When the solve fails, only previousInput is cleared here and zero bands are returned; what
    // becomes of s1 and s2 is left to the solver.
    if (! solveZeroDelaySvf (in, c, state.s1, state.s2, v))
    {
        state.previousInput = 0.0f;
        return {};
    }
    // Shared normaliser for all three bands; r = 1 and d = 1 give 1 / 1.113, about 0.898.
    const float n = 1.0f / (0.095f * r * r + 1.0f + 0.018f * d);
    const float lp = softClip27Scaled ((1.02f - 0.03f * r) * v.lowpass + 0.046f * r * v.bandpass
                                          + (0.006f * d + 0.006f) * v.highpass + 0.006f * d * x,
                                      0.96f)
                   * (0.04f * r + 0.94f) * n;
    const float bp = driveSoftClipEven ((0.24f * r + 1.02f) * v.bandpass + 0.016f * r * v.lowpass, 0.28f * d + 0.105f * r, r)
                   * (0.4f * r + 1.36f) * n;
    const float hp = softClip27Scaled (v.highpass - 0.012f * r * v.bandpass - 0.003f * d * v.lowpass, 0.88f)
                   * (0.115f * r + 1.28f) * n;
    return { lp, bp, hp };
}

[[gnu::always_inline]] inline FilterBands stepB (SvfCoreState& state, float input, const ZeroDelaySvfCoefficients& c, float d) noexcept
{
    const float r = c.resonance;

    // in = R(clip(((0.68 d + 1) x + 0.078 r s1) 0.92))
    const float in = rationalSoftClipped (((0.68f * d + 1.0f) * input + 0.078f * r * state.s1) * 0.92f);
    FilterBands v;
    if (! solveZeroDelaySvf (in, c, state.s1, state.s2, v))
    {
        state.previousInput = 0.0f;
        return {};
    }
    // Core B's normaliser ignores drive; r = 1 gives 1 / 1.24, about 0.806.
    const float n = 1.0f / (0.24f * r * r + 1.0f);
    // The band is clipped first because the high output subtracts 0.05 r times that clipped band.
    const float band = softClip27Scaled ((0.32f * r + 1.0f) * v.bandpass + 0.08f * r * v.lowpass, 0.94f);
    return { softClip27Scaled (v.lowpass, 0.92f) * n,
             band * n,
             softClip27Scaled (v.highpass - 0.05f * r * band, 0.78f) * n };
}

// Takes its two states as separate floats so that core C's stages can use different fields of
// TwinSvfState; a failed solve returns zero bands and touches no previousInput.
[[gnu::always_inline]] inline FilterBands stageC (float input, const ZeroDelaySvfCoefficients& c, float d, float& s1, float& s2) noexcept
{
    const float r = c.resonance;

    const float in = asymmetricSoftClip (0.125f * r * s1 + input - 0.018f * r * s2, 0.4f * r + 1.02f * d);
    FilterBands v;
    if (! solveZeroDelaySvf (in, c, s1, s2, v))
        return {};
    return { softClip27Scaled (0.066f * r * v.bandpass + v.lowpass, 0.8f),
             asymmetricSoftClip ((0.36f * r + 1.0f) * v.bandpass + 0.038f * r * v.lowpass, 0.34f * r + 0.52f * d),
             softClip27Scaled (v.highpass - 0.096f * r * v.bandpass, 0.62f) };
}

// Drive is held to [0, 1]: -0.5 becomes 0 and 1.7 becomes 1.
float clampDrive (float drive) noexcept { return std::clamp (drive, 0.0f, 1.0f); }
} // namespace

FilterBands saturatingSvfStepA (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                float rate) noexcept
{
    // Core A runs above the nominal cutoff: 1000 Hz becomes 1140 Hz before the shape applies.
    return stepA (state, input, zeroDelaySvfCoefficients (shapeA, coreACutoffScale * cutoffHz, resonance, rate),
                  clampDrive (drive));
}

ZeroDelaySvfCoefficients coreACoefficients (const CoreLane& lane, double sampleRate, int n) noexcept
{
    // The rate is n times the sample rate as a float; 48 kHz at 2 sub-steps gives 96000.
    return zeroDelaySvfCoefficients (shapeA, coreACutoffScale * lane.cutoffHz, lane.resonance,
                                     static_cast<float> (n * sampleRate));
}

ZeroDelaySvfCoefficients coreBCoefficients (const CoreLane& lane, double sampleRate, int n) noexcept
{
    return zeroDelaySvfCoefficients (shapeB, lane.cutoffHz, lane.resonance, static_cast<float> (n * sampleRate));
}

namespace
{
// The sub-step of core A for one channel's sample at n sub-steps.
auto coreAStep (SvfCoreState& state, const CoreLane& lane, double sampleRate, int n) noexcept
{
    // The coefficients and clamped drive are worked out once per sample; the lambda holds the
    // state by reference, so each sub-step advances the channel's own state, which must outlive
    // the lambda's use.
    const auto c = coreACoefficients (lane, sampleRate, n);
    const float d = clampDrive (lane.drive);
    return [&state, c, d] (float x) noexcept { return stepA (state, x, c, d); };
}

auto coreBStep (SvfCoreState& state, const CoreLane& lane, double sampleRate, int n) noexcept
{
    const auto c = coreBCoefficients (lane, sampleRate, n);
    const float d = clampDrive (lane.drive);
    return [&state, c, d] (float x) noexcept { return stepB (state, x, c, d); };
}

} // namespace

CoreCCoefficients coreCCoefficients (const CoreLane& lane, double sampleRate, int n) noexcept
{
    // Both stages run at the same oversampled rate; the second uses 0.94 of the cutoff, 0.98 of
    // the resonance and the softer shape, while the raw resonance is kept for the output mix.
    const float rate = static_cast<float> (n * sampleRate);
    return { zeroDelaySvfCoefficients (shapeC, lane.cutoffHz, lane.resonance, rate),
             zeroDelaySvfCoefficients (shapeCSoft, 0.94f * lane.cutoffHz, 0.98f * lane.resonance, rate),
             clampDrive (lane.drive), lane.resonance };
}

float coreCSingleRatePole (float cutoffHz, double sampleRate) noexcept
{
    const float fs = static_cast<float> (sampleRate);
    // Cutoff is scaled by 0.88, clamped to 20 Hz..min(0.4 fs, 19 kHz), then its ratio to fs to
    // 0.0001..0.24; the pole is t/(1+t) with t = tan(π·ratio). Example: 48 kHz and 1000 Hz give
    // 880/48000 ≈ 0.0183, so t ≈ 0.0577 and the pole ≈ 0.0545.
    const float top = std::min (0.4f * fs, 19000.0f);
    const float t = fastTan (std::numbers::pi_v<float> * std::clamp (std::clamp (0.88f * cutoffHz, 20.0f, top) / fs, 0.0001f, 0.24f));
    return std::clamp (t / (1.0f + t), 0.001f, 0.66f);
}

namespace
{
// Core C's two stages in series, oversampled.
auto coreCStep (TwinSvfState& state, const CoreCCoefficients& k) noexcept
{
    // The second stage is fed the first's lowpass plus 0.18 of its bandpass; each output mixes
    // both stages, and high also subtracts a resonance-scaled part of the mixed band m.
    return [&state, first = k.first, second = k.second, d = k.drive, resonance = k.resonance] (float x) noexcept {
        const auto s1 = stageC (x, first, d, state.stage1S1, state.stage1S2);
        const auto s2 = stageC (s1.lowpass + 0.18f * s1.bandpass, second, d, state.stage2S1, state.stage2S2);
        const float m = rationalSoftClipped ((0.54f * s2.bandpass + 0.52f * s1.bandpass) * 0.76f);
        return FilterBands { rationalSoftClipped ((1.08f * s2.lowpass + 0.1f * s1.lowpass) * 0.88f),
                             m,
                             rationalSoftClipped ((0.34f * s2.highpass + 0.5f * s1.highpass - 0.022f * resonance * m) * 0.66f) };
    };
}

auto coreCStep (TwinSvfState& state, const CoreLane& lane, double sampleRate, int n) noexcept
{
    return coreCStep (state, coreCCoefficients (lane, sampleRate, n));
}

// Two channels tuned alike (no self-oscillation seed moving them apart) share what their tuning
// decides; compared bit for bit, so a shared value is exactly the one each would work out.
bool sameBits (float a, float b) noexcept { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); }

// Compares bit patterns, so +0 and -0 count as different, while two identical NaN patterns count
// as alike.
bool tunedAlike (const CoreLane& a, const CoreLane& b) noexcept
{
    return sameBits (a.cutoffHz, b.cutoffHz) && sameBits (a.resonance, b.resonance) && sameBits (a.drive, b.drive);
}
} // namespace

FilterBands saturatingSvfCoreA (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                double sampleRate, int quality, OversamplingRule rule) noexcept
{
    // One count serves the whole sample; the lambda's coefficients are built for the same n that
    // runOversampled is given.
    const int n = filterOversamplingFactor (resonance, drive, quality, rule);
    return runOversampled (state.previousInput, input, n, coreABMeanWeight,
                           coreAStep (state, { input, cutoffHz, resonance, drive }, sampleRate, n));
}

BandsPair saturatingSvfCoreAStereo (StatePair<SvfCoreState> s, const std::array<CoreLane, 2>& lanes, double sampleRate,
                                    int quality, OversamplingRule rule) noexcept
{
    const auto& [l, r] = lanes;
    // The count is taken from the left channel; if the right's differs, each channel goes through
    // the one-channel form with its own count.
    const int n = filterOversamplingFactor (l.resonance, l.drive, quality, rule);
    if (n != filterOversamplingFactor (r.resonance, r.drive, quality, rule))
        return { saturatingSvfCoreA (*s[0], l.input, l.cutoffHz, l.resonance, l.drive, sampleRate, quality, rule),
                 saturatingSvfCoreA (*s[1], r.input, r.cutoffHz, r.resonance, r.drive, sampleRate, quality, rule) };
    return runOversampledStereo (s[0]->previousInput, s[1]->previousInput, l.input, r.input, n, coreABMeanWeight,
                                 coreAStep (*s[0], l, sampleRate, n), coreAStep (*s[1], r, sampleRate, n));
}

FilterBands saturatingSvfStepB (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                float rate) noexcept
{
    return stepB (state, input, zeroDelaySvfCoefficients (shapeB, cutoffHz, resonance, rate), clampDrive (drive));
}

FilterBands saturatingSvfCoreB (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                double sampleRate, int quality, OversamplingRule rule) noexcept
{
    const int n = filterOversamplingFactor (resonance, drive, quality, rule);
    return runOversampled (state.previousInput, input, n, coreABMeanWeight,
                           coreBStep (state, { input, cutoffHz, resonance, drive }, sampleRate, n));
}

BandsPair saturatingSvfCoreBStereo (StatePair<SvfCoreState> s, const std::array<CoreLane, 2>& lanes, double sampleRate,
                                    int quality, OversamplingRule rule) noexcept
{
    const auto& [l, r] = lanes;
    const int n = filterOversamplingFactor (l.resonance, l.drive, quality, rule);
    if (n != filterOversamplingFactor (r.resonance, r.drive, quality, rule))
        return { saturatingSvfCoreB (*s[0], l.input, l.cutoffHz, l.resonance, l.drive, sampleRate, quality, rule),
                 saturatingSvfCoreB (*s[1], r.input, r.cutoffHz, r.resonance, r.drive, sampleRate, quality, rule) };
    return runOversampledStereo (s[0]->previousInput, s[1]->previousInput, l.input, r.input, n, coreABMeanWeight,
                                 coreBStep (*s[0], l, sampleRate, n), coreBStep (*s[1], r, sampleRate, n));
}

FilterBands saturatingSvfStageC (float input, float cutoffHz, float resonance, float drive, float rate, float& s1,
                                 float& s2, int voicingFlag) noexcept
{
    return stageC (input, zeroDelaySvfCoefficients (voicingFlag == 0 ? shapeC : shapeCSoft, cutoffHz, resonance, rate),
                   clampDrive (drive), s1, s2);
}

namespace
{
// Core C's single-rate path (quality 0, one sub-step): one stage, then two one-poles standing in for
// the second stage. Each statement runs for every lane before the next, so two channels overlap.
template <std::size_t lanes>
std::array<FilterBands, lanes> singleRateCoreC (const std::array<TwinSvfState*, lanes>& states,
                                                const std::array<CoreLane, lanes>& in, double sampleRate) noexcept
{
    const float fs = static_cast<float> (sampleRate);
    std::array<FilterBands, lanes> s, out {};
    std::array<ZeroDelaySvfCoefficients, lanes> k;
    std::array<float, lanes> a, u, v;
    for (std::size_t c = 0; c < lanes; ++c)
    {
        // A channel tuned bit for bit like channel 0 copies channel 0's values instead of
        // recomputing them; only channel 0 is compared against.
        if (c > 0 && tunedAlike (in[c], in[0]))
        {
            k[c] = k[0];
            a[c] = a[0];
            u[c] = u[0];
            v[c] = v[0];
            continue;
        }
        k[c] = zeroDelaySvfCoefficients (shapeC, in[c].cutoffHz, in[c].resonance, fs);
        a[c] = coreCSingleRatePole (in[c].cutoffHz, sampleRate);
        u[c] = std::clamp (in[c].resonance, 0.0f, 0.94f);
        v[c] = clampDrive (in[c].drive);
    }
    for (std::size_t c = 0; c < lanes; ++c)
    {
        TwinSvfState& state = *states[c];
        // previousInput is kept up to date on this path too, through storablePreviousInput, even
        // though there are no sub-steps here.
        state.previousInput = storablePreviousInput (in[c].input);
        s[c] = stageC (in[c].input, k[c], v[c], state.stage1S1, state.stage1S2);
    }
    for (std::size_t c = 0; c < lanes; ++c)
    {
        float& poleA = states[c]->stage2S1;
        // stage2S1 and stage2S2 serve as two one-pole states in place of the second SVF stage,
        // with softLimit3 bounding each update.
        poleA = softLimit3 (poleA + a[c] * ((0.08f * u[c] + 0.12f) * s[c].bandpass + s[c].lowpass - poleA));
    }
    for (std::size_t c = 0; c < lanes; ++c)
    {
        const float poleA = states[c]->stage2S1;
        float& poleB = states[c]->stage2S2;
        // The second pole's rate is (0.08 u + 0.88) a; u = 0.5 gives 0.92 a.
        poleB = softLimit3 (poleB + (0.08f * u[c] + 0.88f) * a[c] * (0.035f * u[c] * s[c].bandpass + poleA - poleB));
    }
    for (std::size_t c = 0; c < lanes; ++c)
    {
        float& poleA = states[c]->stage2S1;
        float& poleB = states[c]->stage2S2;
        // Non-finite poles are reset to zero, and that channel keeps the value-initialised zero
        // bands in out.
        if (! (std::isfinite (poleA) && std::isfinite (poleB)))
        {
            poleA = poleB = 0.0f;
            continue;
        }
        // Each output goes through diodeSoftClip, with an amount that grows with clamped resonance
        // u and drive v.
        const float band = diodeSoftClip ((0.42f * u[c] + 0.62f) * (poleA - poleB) + (0.34f * u[c] + 0.86f) * s[c].bandpass,
                                          0.28f * u[c] + 0.38f * v[c]);
        const float high = diodeSoftClip (0.58f * s[c].highpass - 0.07f * u[c] * band + 0.018f * v[c] * in[c].input,
                                          0.3f * v[c] + 0.18f * u[c]);
        const float low = diodeSoftClip (0.18f * s[c].lowpass + 1.1f * poleB + 0.03f * u[c] * s[c].bandpass,
                                         0.24f * u[c] + 0.42f * v[c]);
        out[c] = { low, band, high };
    }
    return out;
}
} // namespace

FilterBands saturatingSvfCoreC (TwinSvfState& state, float input, float cutoffHz, float resonance, float drive,
                                double sampleRate, int quality) noexcept
{
    // Its outputs carry the input directly, so a non-finite one must stop here.
    if (! std::isfinite (input))
    {
        // A non-finite input clears the whole twin state and returns zero bands before any
        // coefficients are worked out.
        state = {};
        return {};
    }

    const int n = filterOversamplingFactor (resonance, drive, quality, OversamplingRule::diodeSvf);
    // The single-rate path is taken only when quality is 0 or less and the count is 1; quality 0
    // with a count of 2 still oversamples.
    if (quality <= 0 && n == 1)
        return singleRateCoreC<1> ({ &state }, { CoreLane { input, cutoffHz, resonance, drive } }, sampleRate)[0];

    return runOversampled (state.previousInput, input, n, coreCMeanWeight,
                           coreCStep (state, { input, cutoffHz, resonance, drive }, sampleRate, n));
}

BandsPair saturatingSvfCoreCStereo (StatePair<TwinSvfState> s, const std::array<CoreLane, 2>& lanes, double sampleRate,
                                    int quality) noexcept
{
    const auto& [l, r] = lanes;
    const bool alike = tunedAlike (l, r);
    // Alike channels skip the right channel's count, since identical tuning gives the same n.
    const int n = filterOversamplingFactor (l.resonance, l.drive, quality, OversamplingRule::diodeSvf);
    // A non-finite input and unequal sub-step counts take the one-channel form.
    if (! (std::isfinite (l.input) && std::isfinite (r.input))
        || (! alike && n != filterOversamplingFactor (r.resonance, r.drive, quality, OversamplingRule::diodeSvf)))
        return { saturatingSvfCoreC (*s[0], l.input, l.cutoffHz, l.resonance, l.drive, sampleRate, quality),
                 saturatingSvfCoreC (*s[1], r.input, r.cutoffHz, r.resonance, r.drive, sampleRate, quality) };
    // Both channels take the single-rate path together, with tuned-alike values shared inside
    // singleRateCoreC.
    if (quality <= 0 && n == 1)
        return singleRateCoreC<2> (s, lanes, sampleRate);
    const CoreCCoefficients left = coreCCoefficients (l, sampleRate, n);
    // When the channels are alike, the right reuses the left's coefficients, which are bit for bit
    // what it would compute itself.
    const CoreCCoefficients right = alike ? left : coreCCoefficients (r, sampleRate, n);
    return runOversampledStereo (s[0]->previousInput, s[1]->previousInput, l.input, r.input, n, coreCMeanWeight,
                                 coreCStep (*s[0], left), coreCStep (*s[1], right));
}
} // namespace rsq::dsp
