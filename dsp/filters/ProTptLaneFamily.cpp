/*
 * Provides the resident-lane family for the Pro TPT kernels 32 to 36. It moves a channel's core,
 * lowpass-colour and treble-tilt states between its VoiceFilter and one lane of a batch, and picks
 * the SSE2 or AVX2 lane kernel for a step. It also works out the per-lane constants each channel
 * reads. Those constants are cached per channel in the filter, keyed by the context revision, the
 * sub-step count and the kernel, so they are recomputed only when one of the three moves. The
 * right channel can reuse the left's values when both tunings are identical.
 */
#include "dsp/filters/ProTptLaneFamily.h"

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterVoicing.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/VoiceFilter.h"
#include "dsp/filters/LaneInputStageConstants.h"

#include <algorithm>
#include <cstring>

namespace rsq::dsp
{
namespace
{
// The lane constants of one channel for its context, tuning and sub-step count: each the same
// expression, in the same order, as the scalar model evaluates in line.
void workOutConstants (float (&k)[ProTptConstant::count], const ModelSampleContext& context, const KernelTuning& tuning,
                       const FilterSettings& working, int32_t kernel, int subSteps, double fs) noexcept
{
    using namespace ProTptConstant;
    // The short names q, u, h, w and fc match the symbols in the ProTptConstant slot comments, so
    // each slot below can be checked against its formula there.
    const FilterVoicingContext& c = context.voicing;
    const FilterVoicing& v = c.voicing;
    const float q = c.familyResonance;
    const float u = c.drive;
    const float h = c.resonanceCurveValue;
    const float w = tuning.resonance;
    const float fc = tuning.cutoffHz;

    // putInputStageConstants writes the nine input-stage slots through one pointer starting at
    // stageGain. The assert keeps stageGain through stageLoss contiguous, so reordering the enum
    // fails at compile time rather than writing into core slots.
    static_assert (stageLoss == stageGain + 8);
    putInputStageConstants (k + stageGain, c.inputStage);

    // Kernel 32 runs its cutoff 8% higher before the clamp against fs: a 1000 Hz tuning becomes
    // 1080 Hz. The colour stages further down still use the unscaled fc.
    const float cutoff = clampFilterCutoff ((kernel == 32 ? 1.08f : 1.0f) * fc, fs);
    const ZeroDelaySvfCoefficients svf = proTptSvfCoefficients (cutoff, w, subSteps, fs);
    const float r = svf.resonance;
    // The core gains use the drive clamped to 0..1, while the drive slot keeps the raw u for the
    // mix and blend stages.
    const float d = std::clamp (u, 0.0f, 1.0f);
    k[g] = svf.g;
    k[kPlusG] = svf.k + svf.g;
    // The kernel divides the high-pass solve by this value. For example, g = 0.1 and k = 1.4 give
    // 1 + 0.1 * 1.5 = 1.15.
    k[denominator] = 1.0f + svf.g * (svf.g + svf.k);
    k[ceiling] = svf.ceiling;
    k[inverseCeiling] = svf.inverseCeiling;
    k[inputGain] = 0.28f * d + 1.0f + 0.018f * r;
    k[stateFeed] = 0.026f * r;
    k[lowFromBand] = 0.036f * r;
    k[bandGain] = 0.14f * r + 0.92f;
    k[bandFromLow] = 0.018f * r;
    k[highFromBand] = 0.02f * r;
    // This normalises the bands as resonance and drive grow: r = 0.5 and d = 0 give 1 / 1.06 ≈
    // 0.943.
    k[level] = 1.0f / (0.24f * r * r + 1.0f + 0.075f * d);

    k[resonance] = w;
    k[drive] = u;
    k[dryBlend] = tuning.dryBlend;

    k[blendBand] = 0.175f * q + 0.12f;
    k[blendAmount] = 0.34f * v.blendAmount;
    k[blendGain] = v.blendGain;

    // Kernel colour of the Pro TPT family: (v, e, uf, t, r) = (0.42, 0.97, 0.48, 0.5, 0.7), kernel row
    // (A, w, C, B) = (0.024, 0.01, 0.007, 0.006).
    const float trebleLift = std::max (c.treble, 0.0f);
    // The divisor is 34% of the sample rate, but never below 1000 Hz. At 48 kHz the divisor is
    // 16320, so an 8160 Hz cutoff gives gc = 0.5, and anything at or past 16320 Hz saturates at 1.
    const float gc = std::clamp (fc / std::max (0.34f * c.sampleRate, 1000.0f), 0.0f, 1.0f);
    // The constant factor works out to 0.14 * 0.7 + 0.86 = 0.958, applied to the smoothed opening.
    k[colourOpening] = std::clamp (smoothstepUnit (gc) * (0.14f * 0.7f + 0.86f), 0.0f, 1.0f);
    k[colourFeed] = 0.006f * u + 0.004f;
    k[colourGain] = 0.08f * u + 0.84f;
    // Only positive treble adds detail; negative treble counts as zero here.
    k[colourDetail] = (0.01f * u + 0.024f + 0.007f * h + 0.006f * trebleLift) * 0.7f * 0.5f;
    k[colourBody] = 0.009f * 0.42f * h;

    // Lowpass colour of the family: (r, o, mm) = (1.08, 0.42, 0.82).
    const float hc = std::clamp (fc / std::max (0.32f * c.sampleRate, 1000.0f), 0.0f, 1.0f);
    const float l = std::clamp (w, 0.0f, 1.0f);
    const float opening = smoothstepUnit (hc);
    // The lowpass colour's step follows hc, clamped to 0.045..0.22. For example, hc = 0.5 gives
    // (0.04 + 0.07) * 1.08 = 0.1188.
    k[lowpassStep] = std::clamp ((0.08f * hc + 0.07f) * 1.08f, 0.045f, 0.22f);
    k[lowpassDip] = (0.038f * l + 0.05f) * opening * 0.82f;
    k[lowpassLift] = 0.032f * 0.42f * l * opening;

    k[chainLevel] = tuning.level;

    // The post stage rests while both the resonance and the drive are low.
    const FamilyPostShape post = familyPostShape (c.modelResonance, u);
    const float m = post.m;
    // Stored as 1 or 0 because the kernel builds a per-lane mask by comparing this slot with zero.
    k[postOn] = post.acts ? 1.0f : 0.0f;
    k[postBand] = 0.045f * m + 0.022f;
    k[postBody] = 0.995f - 0.01f * m;

    // The tilt reads the working settings' treble, not the voicing context's. A treble of 1 or
    // more gives 0.68, and -1 or less gives -0.68.
    k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);
    // With h clamped to 0..1, the final gain spans 0.955 down to 0.935.
    k[finalGain] = 0.955f - 0.02f * std::clamp (h, 0.0f, 1.0f);
}

} // namespace

// Copies the channel's two core states, its previous input and its two colour states into lane i.
// store is the exact inverse, so a round trip through a lane leaves the filter's state unchanged.
void ProTptLaneFamily::load (Batch& b, int i, const VoiceFilter& f, int channel) noexcept
{
    const auto ch = static_cast<std::size_t> (channel);
    const SvfCoreState& core = f.proTptState[ch];
    b.s1[i] = core.s1;
    b.s2[i] = core.s2;
    b.previousInput[i] = core.previousInput;
    b.lowpassState[i] = f.lowpassColourState[ch];
    b.tiltState[i] = f.trebleTiltState[ch];
}

void ProTptLaneFamily::store (const Batch& b, int i, VoiceFilter& f, int channel) noexcept
{
    const auto ch = static_cast<std::size_t> (channel);
    f.proTptState[ch] = { b.s1[i], b.s2[i], b.previousInput[i] };
    f.lowpassColourState[ch] = b.lowpassState[i];
    f.trebleTiltState[ch] = b.tiltState[i];
}

// Copies every constant, input and state slot of one lane into another, so a lane holding no
// channel steps on finite numbers. output is skipped because every step overwrites it.
void ProTptLaneFamily::copyLane (Batch& b, int to, int from) noexcept
{
    for (auto& lanes : b.constant)
        lanes[to] = lanes[from];
    for (float* field : { b.input, b.excited, b.s1, b.s2, b.previousInput, b.lowpassState, b.tiltState })
        field[to] = field[from];
}

// AVX2 runs only when the lane set allows it and more than four lanes are stepped. Otherwise the
// SSE2 kernel covers four lanes, or eight as two halves.
void ProTptLaneFamily::step (Batch& b, int lanes, FilterLaneSet set) noexcept
{
    if (set == FilterLaneSet::avx2 && lanes > 4)
        proTptLanesAvx2 (b);
    else
        proTptLanesSse2 (b, lanes);
}

// The factor comes from the channel's own tuned resonance, the voice's shared drive and the
// working quality, under the Pro TPT oversampling rule.
int ProTptLaneFamily::subSteps (const ModelSampleContext& context, int channel, const FilterSettings& working) noexcept
{
    return filterOversamplingFactor (context.tuning[static_cast<std::size_t> (channel)].resonance, context.voicing.drive,
                                     working.quality, OversamplingRule::proTpt);
}

const ProTptLaneConstants& ProTptLaneFamily::constants (VoiceFilter& f, int channel, const ModelSampleContext& context,
                                                        const FilterSettings& working, int32_t kernel, int subSteps) noexcept
{
    const auto ch = static_cast<std::size_t> (channel);
    ProTptLaneConstants& cache = f.proTptLaneConstants[ch];
    // A cache hit needs all three keys to match; any mismatch recomputes or copies the values.
    if (cache.revision == context.revision && cache.subSteps == subSteps && cache.kernel == kernel)
        return cache;

    // The right channel's constants are the left's wherever their tunings are the same numbers (no
    // self-oscillation seed pulls them apart).
    const ProTptLaneConstants& left = f.proTptLaneConstants[0];
    // The other inputs to workOutConstants (voicing context, working settings, sample rate) are
    // shared by both channels. So when the left cache is current and the tunings match byte for
    // byte, the left values are exactly what the right would compute. Any byte difference, even -0
    // against +0, just takes the recomputing path.
    if (ch == 1 && left.revision == context.revision && left.subSteps == subSteps && left.kernel == kernel
        && std::memcmp (&context.tuning[0], &context.tuning[1], sizeof (KernelTuning)) == 0)
        std::copy (std::begin (left.value), std::end (left.value), std::begin (cache.value));
    else
        workOutConstants (cache.value, context, context.tuning[ch], working, kernel, subSteps, f.sampleRate);
    // The keys are written only after the values are in place, so the cache always describes what
    // its values were computed for.
    cache.revision = context.revision;
    cache.subSteps = subSteps;
    cache.kernel = kernel;
    return cache;
}
} // namespace rsq::dsp
