/*
 * Turns one input sample into a filtered output sample for a numbered filter kernel. Each kernel
 * runs in three steps: a lane scales and clamps the cutoff and passes x, resonance and drive on; a
 * core call advances that channel's state held in VoiceFilter; and a mix weights the core's bands
 * against x, soft-clips, and may add the exciter and a high-cutoff dry blend. runKernelMix does
 * one channel. runKernelMixStereo feeds both channels through a core's two-channel form with the
 * same lane and mix functions, and falls back to two runKernelMix calls where no such form exists.
 * The shape helpers at the end expose the same derived parameters, and clearKernelGroupState
 * resets the state that a group of kernels shares.
 */
#include "dsp/filters/KernelMixes.h"

#include "dsp/filters/FilterCutoffWeights.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/FilterVoicing.h"
#include "dsp/filters/HighpassCore.h"
#include "dsp/filters/LadderCascade.h"
#include "dsp/filters/Ms20Core.h"
#include "dsp/filters/MultiOutputMixTable.h"
#include "dsp/filters/SallenKeyCore.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/VoiceFilter.h"

namespace rsq::dsp
{
namespace
{
// sc(v, k)
float sc (float v, float k) noexcept { return softClip27Scaled (v, k); }

// Packs the mixed sample, the reference input and the bands into a KernelMix in that field order.
// mgLadderMix builds its own KernelMix and passes the cutoff-weighted input as the second field
// instead of x.
KernelMix fromBands (float y, float x, const FilterBands& bands) noexcept { return { y, x, bands }; }

// Warm SVF 6 (kernel 1): core B a touch above the cutoff.
CoreLane warmSvf6Lane (const KernelInput& in) noexcept
{
    // Works on in.x rather than in.input. For example, 1000 Hz becomes 1020 Hz before
    // clampFilterCutoff bounds it for the sample rate.
    return { in.x, clampFilterCutoff (1.02f * in.cutoffHz, in.sampleRate), in.resonance, in.drive };
}

KernelMix warmSvf6Mix (const KernelInput& in, const FilterBands& o) noexcept
{
    const float w = in.resonance, x = in.x;
    // Resonance shifts weight toward the bandpass. At w = 0 the sum is 0.88 lp + 0.3 bp; at w = 1
    // it is 0.96 lp + 0.78 bp. The 0.09 x dry term stays fixed.
    float y = (0.08f * w + 0.88f) * o.lowpass + (0.48f * w + 0.3f) * o.bandpass + 0.09f * x;
    // The drive-dependent argument is 0.88 at drive 0 and 0.93 at drive 1. The blend also receives
    // both the raw in.input and the voiced x.
    y = highCutoffDryBlend (y, in.dryBlend, 1.0f, 0.05f * in.drive + 0.88f, 0.12f, in.input, x);
    return fromBands (y, x, o);
}

KernelMix warmSvf6 (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    // Single-channel path: ch must index VoiceFilter's per-channel state arrays. warmState is also
    // used by the Warm TPT kernels 37..41.
    const CoreLane c = warmSvf6Lane (in);
    return warmSvf6Mix (in, saturatingSvfCoreB (f.warmState[ch], c.input, c.cutoffHz, c.resonance, c.drive, in.sampleRate,
                                                in.quality, OversamplingRule::warmSvf));
}

// Sallen LP 12 (kernel 4).
CoreLane sallenLane (const KernelInput& in) noexcept
{
    return { in.x, clampFilterCutoff (0.96f * in.cutoffHz, in.sampleRate), in.resonance, in.drive };
}

KernelMix sallenMix (const KernelInput& in, const FilterBands& o) noexcept
{
    const float w = in.resonance, x = in.x, d = in.drive;
    // The unclipped sum goes through softClip27Scaled with 0.92 as its second argument. The dry
    // term grows with drive, from 0.02 x at drive 0 to 0.038 x at drive 1.
    float y = sc ((0.14f * w + 1.04f) * o.lowpass + (0.62f * w + 0.48f) * o.bandpass + (0.018f * d + 0.02f) * x, 0.92f);
    y = highCutoffDryBlend (y, in.dryBlend, 1.0f, 0.05f * d + 0.88f, 0.12f, in.input, x);
    return fromBands (y, x, o);
}

KernelMix sallenLp12 (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    const CoreLane c = sallenLane (in);
    return sallenMix (in, sallenKeyOversampled (f.sallenState[ch], c.input, c.cutoffHz, c.resonance, c.drive, in.sampleRate,
                                                in.quality));
}

// Diode SVF 24 (kernel 5): core C beside a four-stage diode ladder, both on x.
float diodeLadderCutoff (const KernelInput& in) noexcept { return clampFilterCutoff (0.86f * in.cutoffHz, in.sampleRate); }
// Resonance saturates at the 0.94 cap once w reaches about 0.885, since 1.04 * 0.885 + 0.02 ≈
// 0.94.
float diodeLadderResonance (const KernelInput& in) noexcept { return std::clamp (1.04f * in.resonance + 0.02f, 0.0f, 0.94f); }
// Resonance adds a little drive on top of the scaled drive. At w = 1 and d = 1 the sum is 1.01,
// which clamps to 1.
float diodeLadderDrive (const KernelInput& in) noexcept { return std::clamp (0.06f * in.resonance + 0.95f * in.drive, 0.0f, 1.0f); }

CoreLane diodeCoreLane (const KernelInput& in) noexcept
{
    return { in.x, clampFilterCutoff (0.94f * in.cutoffHz, in.sampleRate), in.resonance, in.drive };
}

FilterBands diodeCore (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    const CoreLane c = diodeCoreLane (in);
    // Core C keeps its own diodeState, separate from the ladder's diodeLadderState. The core and
    // the ladder therefore do not read each other's output within a sample.
    return saturatingSvfCoreC (f.diodeState[ch], c.input, c.cutoffHz, c.resonance, c.drive, in.sampleRate, in.quality);
}

// The mix of core C's bands c and the ladder's output l.
KernelMix diodeSvf24Mix (const KernelInput& in, const FilterBands& c, float l) noexcept
{
    const float w = in.resonance, x = in.x, d = in.drive;
    // The returned bands are reshaped rather than taken raw from core C. The lowpass becomes the
    // clipped ladder output plus a little core lowpass. The bandpass gains the ladder-minus-input
    // difference, and the highpass has some lowpass subtracted.
    const FilterBands outs { sc (1.04f * l + 0.12f * c.lowpass, 0.88f),
                             1.18f * c.bandpass + (0.08f * w + 0.14f) * (l - x),
                             c.highpass - (0.05f * w + 0.1f) * c.lowpass };
    // The exciter is added after the soft clip, so it is not limited by it. A small
    // resonance-scaled share of the highpass is subtracted inside the clip.
    float y = sc ((0.18f * d + 1.16f) * outs.lowpass + (0.72f * w + 0.34f) * outs.bandpass - 0.05f * w * outs.highpass
                      + (0.018f * d + 0.01f) * x,
                  0.82f)
              + (0.16f * w + 0.86f) * in.exciter;
    y = highCutoffDryBlend (y, in.dryBlend, 1.0f, 0.05f * d + 0.88f, 0.12f, in.input, x);
    return fromBands (y, x, outs);
}

KernelMix diodeSvf24 (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    const auto c = diodeCore (f, ch, in);
    // The 4 sits where mgLadder passes its stage count, and the 1 sits where mgLadder passes 0.
    const float l = ladderCascade (f.diodeLadderState[ch], f.diodeLadderSetUp[ch], in.x, diodeLadderCutoff (in),
                                   diodeLadderResonance (in), diodeLadderDrive (in), in.sampleRate, 1, 4, in.quality,
                                   OversamplingRule::diodeLadder);
    return diodeSvf24Mix (in, c, l);
}

std::array<KernelMix, 2> diodeSvf24Stereo (VoiceFilter& f, const KernelInput& left, const KernelInput& right) noexcept
{
    // Both channels use left.sampleRate and left.quality, so the two inputs are expected to agree
    // on them. The lanes are built by the same helpers as the mono path.
    const auto c = saturatingSvfCoreCStereo ({ &f.diodeState[0], &f.diodeState[1] },
                                             { diodeCoreLane (left), diodeCoreLane (right) }, left.sampleRate, left.quality);
    const auto l = ladderCascadeStereo ({ &f.diodeLadderState[0], &f.diodeLadderState[1] },
                                       { &f.diodeLadderSetUp[0], &f.diodeLadderSetUp[1] }, { left.x, right.x },
                                       { diodeLadderCutoff (left), diodeLadderCutoff (right) },
                                       { diodeLadderResonance (left), diodeLadderResonance (right) },
                                       { diodeLadderDrive (left), diodeLadderDrive (right) }, left.sampleRate, 1, 4,
                                       left.quality, OversamplingRule::diodeLadder);
    // Each channel is mixed with its own KernelInput and its own core and ladder results.
    return { diodeSvf24Mix (left, c[0], l[0]), diodeSvf24Mix (right, c[1], l[1]) };
}

// OTA SVF 18 (kernel 6): core A a tenth above the cutoff.
CoreLane otaSvf18Lane (const KernelInput& in) noexcept
{
    // Scales the cutoff up by a tenth: 1000 Hz becomes 1100 Hz before the clamp.
    return { in.x, clampFilterCutoff (1.1f * in.cutoffHz, in.sampleRate), in.resonance, in.drive };
}

KernelMix otaSvf18Mix (const KernelInput& in, const FilterBands& o) noexcept
{
    const float w = in.resonance, x = in.x, d = in.drive;
    // The bandpass weight runs from 1.1 at w = 0 to 2.32 at w = 1 and dominates this mix. The
    // lowpass weight depends on drive, not resonance.
    float y = sc ((0.08f * d + 0.88f) * o.lowpass + (1.22f * w + 1.1f) * o.bandpass + (0.16f * w + 0.13f) * o.highpass
                      + (0.018f * d + 0.012f) * x,
                  0.9f);
    // The blend arguments are the same as in the Warm SVF 6 and Sallen mixes.
    y = highCutoffDryBlend (y, in.dryBlend, 1.0f, 0.05f * d + 0.88f, 0.12f, in.input, x);
    return fromBands (y, x, o);
}

KernelMix otaSvf18 (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    const CoreLane c = otaSvf18Lane (in);
    return otaSvf18Mix (in, saturatingSvfCoreA (f.otaState[ch], c.input, c.cutoffHz, c.resonance, c.drive, in.sampleRate,
                                                in.quality, OversamplingRule::otaSvf));
}

// Warm HP 6, OTA HP 12, Diode HP 18 and 24 (kernels 7..9).
KernelMix highpassMix (const KernelInput& in, const FilterBands& o) noexcept
{
    const float w = in.resonance, x = in.x, d = in.drive;
    // Highpass is weighted up and lowpass is subtracted. Unlike the lowpass kernels, no
    // highCutoffDryBlend follows.
    float y = sc ((0.14f * w + 1.18f) * o.highpass + (0.7f * w + 0.42f) * o.bandpass - (0.08f * w + 0.1f) * o.lowpass
                      + 0.014f * d * x,
                  0.88f);
    // Only kernel 9 receives the exciter, added after the clip. Kernels 7 and 8 never do.
    if (in.kernel == 9) // the diode highpass models can self-oscillate
        y += (0.16f * w + 0.86f) * in.exciter;
    return fromBands (y, x, o);
}

// Passes the cutoff unscaled and unclamped, matching the mono highpassModels path, which hands
// in.cutoffHz straight to highpassCore.
CoreLane plainLane (const KernelInput& in) noexcept { return { in.x, in.cutoffHz, in.resonance, in.drive }; }

KernelMix highpassModels (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    // in.model is passed through so highpassCore can choose its model inside the shared
    // highpassState.
    return highpassMix (in, highpassCore (f.highpassState[ch], in.x, in.cutoffHz, in.resonance, in.drive, in.sampleRate,
                                          in.model, in.quality));
}

// Band SVF 12, 24 (kernels 10, 11) and Notch Smooth 12, 24 (12, 13): one stage, or two side by side.
KernelMix bandAndNotch (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    // Kernels 10 and 11 are band; any other kernel routed here (12, 13) takes the notch branch.
    const bool band = in.kernel == 10 || in.kernel == 11;
    const bool twoStages = in.kernel == 11 || in.kernel == 13;
    const float x = in.x, d = in.drive;

    // Notch kernels cap resonance lower, at 0.82 instead of 0.94.
    const float r1 = std::clamp (in.resonance, 0.0f, band ? 0.94f : 0.82f);
    const auto s1 = multiOutputSvfStep (f.svf[ch][0], x, in.cutoffHz, r1, in.sampleRate);
    FilterBands s2;
    if (twoStages)
    {
        // Derived from the clamped r1. For example, r1 = 0.94 gives 0.8828, which is under the
        // band cap of 0.9. For notch, r1 = 0.82 gives 0.7724, under 0.78.
        const float r2 = std::clamp (0.92f * r1 + 0.018f, 0.0f, band ? 0.9f : 0.78f);
        // The second stage also takes x, in parallel rather than cascaded. Its cutoff is spread 8%
        // up for band and 1.5% up for notch, then clamped.
        s2 = multiOutputSvfStep (f.svf[ch][1], x, clampFilterCutoff ((band ? 1.08f : 1.015f) * in.cutoffHz, in.sampleRate),
                                 r2, in.sampleRate);
    }

    // The returned bands are stage 1 alone, or stage 1 plus a weighted stage 2 when two stages
    // run.
    FilterBands outs = s1;
    if (twoStages)
        outs = { s1.lowpass + 0.44f * s2.lowpass, s1.bandpass + (band ? 0.58f : 0.34f) * s2.bandpass,
                 s1.highpass + 0.44f * s2.highpass };

    float y = 0.0f;
    if (band)
    {
        // with one stage s2 is all zero, so the B2 term drops out
        y = sc ((0.92f * r1 + 1.08f) * s1.bandpass + (0.46f * r1 + 0.56f) * s2.bandpass + (0.02f * d + 0.045f) * s1.lowpass
                    - 0.025f * r1 * s1.highpass + (0.036f * d + 0.026f) * x,
                twoStages ? 0.78f : 0.82f);
    }
    else
    {
        // The second notch uses lowpass plus highpass minus a resonance-weighted bandpass, scaled
        // by 0.54. It is taken only when two stages ran.
        const float notch2 = twoStages
                                 ? 0.54f * ((0.8f - 0.07f * r1) * (s2.lowpass + s2.highpass) - (0.74f * r1 + 0.34f) * s2.bandpass)
                                 : 0.0f;
        // The dry share is smaller with two stages.
        const float dryWeight = twoStages ? 0.012f : 0.018f;
        // As in the band branch, the -0.42 * s2.bandpass term depends on s2 keeping its initial
        // value when only one stage runs.
        y = sc ((0.86f - 0.085f * r1) * (s1.lowpass + s1.highpass) - (0.92f * r1 + 0.44f) * s1.bandpass + notch2
                    - (0.185f * r1 + 0.09f) * (s1.bandpass - 0.42f * s2.bandpass) + dryWeight * x,
                0.86f);
    }
    return fromBands (y, x, outs);
}

using multi_output::weigh;

// multiOutputStages, in line where the model's sample runs.
[[gnu::always_inline]] inline MultiOutputStages multiOutputStagesOf (const KernelInput& in) noexcept
{
    // The mix table row comes from the model, clamped to 22..37 by multiOutputRow.
    const auto& row = multi_output::mixRows[multiOutputRow (in.model)];
    const float w = in.resonance;
    // Resonance scales: k1 is 0.86 for models 29 and 31, else 0.78. k2 is 0.94 for models 31 and
    // 37, else 0.82. For example, model 31 at w = 1 gives r1 = 0.86 and r2 = min(0.958, 0.92) =
    // 0.92.
    const float k1 = (in.model == 29 || in.model == 31) ? 0.86f : 0.78f;
    const float k2 = (in.model == 31 || in.model == 37) ? 0.94f : 0.82f;
    // Each stage's cutoff is its row ratio times the cutoff, clamped for the sample rate.
    return { clampFilterCutoff (row.stage1Ratio * in.cutoffHz, in.sampleRate), std::clamp (k1 * w, 0.0f, 0.9f),
             clampFilterCutoff (row.stage2Ratio * in.cutoffHz, in.sampleRate), std::clamp (k2 * w + 0.018f, 0.0f, 0.92f) };
}

// Models 22..37 (kernels 14..16): two stages on the same x, mixed per model.
KernelMix multiOutputModels (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    // Looks up the same row that multiOutputStagesOf reads. The row's gain, clip and weights drive
    // the mix below.
    const auto& row = multi_output::mixRows[multiOutputRow (in.model)];
    const float w = in.resonance, x = in.x;

    const MultiOutputStages stages = multiOutputStagesOf (in);
    const auto s1 = multiOutputSvfStep (f.svf[ch][0], x, stages.cutoff1Hz, stages.resonance1, in.sampleRate);
    // Both stages take x in parallel, using the same f.svf pair as the band and notch kernels.
    const auto s2 = multiOutputSvfStep (f.svf[ch][1], x, stages.cutoff2Hz, stages.resonance2, in.sampleRate);

    // Two derived stage-2 signals. notch2 is lowpass plus highpass. peak2 adds a
    // resonance-weighted bandpass to x.
    const float notch2 = s2.lowpass + s2.highpass;
    const float peak2 = (0.48f * w + 0.3f) * s2.bandpass + x;
    // Each weigh call turns the row's entry into a weight at resonance w. A model that does not
    // use a term relies on its row to weigh that term away.
    const float mix = weigh (row.l1, w) * s1.lowpass + weigh (row.b1, w) * s1.bandpass + weigh (row.h1, w) * s1.highpass
                      + weigh (row.b2, w) * s2.bandpass + weigh (row.h2, w) * s2.highpass + weigh (row.x, w) * x
                      + weigh (row.notch2, w) * notch2 + weigh (row.peak2, w) * peak2;
    // Row gain first, then a drive-scaled dry term, then the row's clip.
    const float y = sc (row.gain * mix + 0.026f * in.drive * x, row.clip);
    // The reported bands are stage 1 plus a 30–36% share of stage 2.
    const FilterBands outs { s1.lowpass + 0.3f * s2.lowpass, s1.bandpass + 0.36f * s2.bandpass,
                             s1.highpass + 0.3f * s2.highpass };
    return fromBands (y, x, outs);
}

// Peak Warm 12, 24 (kernels 17, 18).
KernelMix peakWarm (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    const float w = in.resonance, x = in.x, d = in.drive;
    const bool twentyFour = in.kernel == 18;
    // The 24 variant runs 4% below the cutoff. Drive goes into the core here as well as into the
    // mix.
    const auto o = tptSvfOversampled (f.peakState[ch], x,
                                      clampFilterCutoff ((twentyFour ? 0.96f : 1.0f) * in.cutoffHz, in.sampleRate), w, d,
                                      in.sampleRate, in.quality);
    // The 12 variant uses only the lowpass. The 24 variant also mixes in bandpass.
    const float y1 = twentyFour ? sc ((0.18f * w + 1.06f) * o.lowpass + (0.24f * w + 0.18f) * o.bandpass, 0.9f)
                                : sc ((0.24f * w + 1.0f) * o.lowpass, 0.9f);
    // The output is clipped twice: y1 is already clipped, then the drive-scaled dry term is added
    // and the sum is clipped again at 0.9.
    return fromBands (sc (y1 + 0.022f * d * x, 0.9f), x, o);
}

// Per MG Ladder model 0..3: cutoff, drive and resonance scales, then the mix's weights and clip.
struct LadderRow
{
    // Read by mgLadderShape. cm scales cutoff, dm drive and rm resonance. ca is the base ladder
    // gain, cb the low-dry gain, cc both the resonance gain slope and part of the drive term in
    // the ladder gain, and k the clip.
    float cm, dm, rm, ca, cb, cc, k;
};
// clang-format off
constexpr std::array<LadderRow, 4> ladderRows {{
    //  cm     dm     rm     ca     cb      cc      k
    { 1.28f, 0.78f, 0.72f, 0.9f,  0.135f, 0.03f,  0.94f }, // "MG Ladder 6"
    { 1.08f, 0.92f, 0.9f,  1.03f, 0.075f, 0.066f, 0.94f }, // "MG Ladder 12"
    { 0.94f, 1.04f, 1.02f, 1.12f, 0.038f, 0.11f,  0.94f }, // "MG Ladder 18"
    { 0.82f, 1.16f, 1.12f, 1.22f, 0.018f, 0.155f, 0.91f }, // "MG Ladder 24"
}};
// clang-format on

// MG Ladder 6..24 (kernel 22). The voicing stages compare against the cutoff-weighted input w x.
KernelMix mgLadderMix (const KernelInput& in, const MgLadderShape& shape, float l) noexcept
{
    const float x = in.x;
    // lowDry uses the low-cutoff weight, while the resonance term uses shape.weight.
    const float lowDry = shape.lowWeight * x;
    // The resonance term compares the ladder output against the weighted input. The exciter is
    // added after the clip.
    const float y = sc (shape.ladderGain * l + shape.resonanceGain * (l - shape.weight * x) + shape.lowDryGain * lowDry,
                        shape.clip)
                    + shape.exciterGain * in.exciter;
    const float xw = shape.weight * x;
    // The bands are synthesized from y and the weighted input, since the ladder yields one output.
    // The second field carries xw, not x.
    return { y, xw, { y, y - xw, xw - 0.4f * y } };
}

KernelMix mgLadder (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    const MgLadderShape shape = mgLadderShape (in);
    // The stage count comes from in.order, clamped to 1..4 in mgLadderShape.
    const float l = ladderCascade (f.ladderState[ch], f.ladderSetUp[ch], in.x, shape.cutoffHz, shape.resonance,
                                   shape.drive, in.sampleRate, 0, shape.stages, in.quality, shape.rule);
    return mgLadderMix (in, shape, l);
}

std::array<KernelMix, 2> mgLadderStereo (VoiceFilter& f, const KernelInput& left, const KernelInput& right) noexcept
{
    const MgLadderShape a = mgLadderShape (left);
    const MgLadderShape b = mgLadderShape (right);
    // Stage count, oversampling rule, sample rate and quality all come from the left channel. The
    // two inputs are expected to share model, order, rate and quality.
    const auto l = ladderCascadeStereo ({ &f.ladderState[0], &f.ladderState[1] }, { &f.ladderSetUp[0], &f.ladderSetUp[1] },
                                       { left.x, right.x }, { a.cutoffHz, b.cutoffHz }, { a.resonance, b.resonance },
                                       { a.drive, b.drive }, left.sampleRate, 0, a.stages, left.quality, a.rule);
    return { mgLadderMix (left, a, l[0]), mgLadderMix (right, b, l[1]) };
}

// MS20 Lowpass, Highpass, Bandpass, Peak (kernels 28..31).
KernelMix ms20Mix (const KernelInput& in, const FilterBands& o) noexcept
{
    const float w = in.resonance, x = in.x, d = in.drive;
    float y = 0.0f;
    // Kernel 31, the peak, and any other kernel value routed here take the default.
    switch (in.kernel)
    {
        case 28: y = (0.09f * w + 1.0f) * o.lowpass + (0.36f * w + 0.32f) * o.bandpass + (0.026f * d + 0.026f) * x; break;
        case 29: y = (0.12f * w + 1.08f) * o.highpass + (0.28f * w + 0.24f) * o.bandpass + (0.03f * d + 0.044f) * x; break;
        case 30: y = (0.46f * w + 1.12f) * o.bandpass + (0.08f * w + 0.07f) * o.lowpass + (0.035f * d + 0.032f) * x; break;
        // The peak keeps a large dry share, 0.7 at w = 0 and 0.64 at w = 1, around the resonant
        // bandpass.
        default: y = (0.38f * w + 0.74f) * o.bandpass + (0.7f - 0.06f * w) * x + (0.04f * d + 0.055f) * o.lowpass; break;
    }
    // No soft clip is applied in the MS20 mixes. The exciter is added for every MS20 kernel.
    return fromBands (y + (0.18f * w + 0.78f) * in.exciter, x, o);
}

KernelMix ms20Models (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    // The kernel is passed so ms20Core can select its mode inside the shared ms20State.
    return ms20Mix (in, ms20Core (f.ms20State[ch], in.x, in.cutoffHz, in.resonance, in.drive, in.sampleRate, in.quality,
                                  in.kernel));
}

// Pro TPT LP, HP, BP, Notch, Peak 12 (kernels 32..36), clipped before the voicing chain.
CoreLane proTptLane (const KernelInput& in) noexcept
{
    // Only the lowpass, kernel 32, raises its cutoff, by 8%.
    return { in.x, clampFilterCutoff ((in.kernel == 32 ? 1.08f : 1.0f) * in.cutoffHz, in.sampleRate), in.resonance, in.drive };
}

KernelMix proTptMix (const KernelInput& in, const FilterBands& o) noexcept
{
    const float w = in.resonance, x = in.x, d = in.drive;
    // Only the lowpass gets the high-cutoff dry blend, and it comes before the clip.
    const bool lowpass = in.kernel == 32;
    float y = 0.0f;
    switch (in.kernel)
    {
        case 32: y = (0.032f * d + 1.0f) * o.lowpass + (0.18f * w + 0.115f) * o.bandpass + (0.01f * d + 0.008f) * x; break;
        case 33: y = (0.06f * w + 1.02f) * o.highpass + (0.18f * w + 0.12f) * o.bandpass; break;
        case 34: y = (0.035f * w + 0.055f) * o.lowpass + (0.28f * w + 1.04f) * o.bandpass + 0.03f * x; break;
        case 35: y = (0.88f - 0.04f * w) * (o.highpass + o.lowpass) - (0.07f * w + 0.06f) * o.bandpass + 0.1f * x; break;
        // The default covers kernel 36, the peak, which carries a large dry share.
        default: y = (0.03f * d + 0.06f) * o.lowpass + (0.44f * w + 0.56f) * o.bandpass + (0.78f - 0.045f * w) * x; break;
    }
    if (lowpass)
        y = highCutoffDryBlend (y, in.dryBlend, 0.62f, 0.02f * d + 0.76f, 0.045f, in.input, x);
    // The highpass clips with 0.86; the other Pro TPT kernels use 0.96.
    return fromBands (sc (y, in.kernel == 33 ? 0.86f : 0.96f), x, o);
}

KernelMix proTptModels (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    const CoreLane c = proTptLane (in);
    return proTptMix (in, proTptSvfOversampled (f.proTptState[ch], c.input, c.cutoffHz, c.resonance, c.drive, in.sampleRate,
                                                in.quality));
}

// Warm TPT LP, HP, BP, Notch, Peak 12 (kernels 37..41): core B, clipped before the voicing chain.
CoreLane warmTptLane (const KernelInput& in) noexcept
{
    // Only the lowpass, kernel 37, lowers its cutoff, by 4%.
    return { in.x, clampFilterCutoff ((in.kernel == 37 ? 0.96f : 1.0f) * in.cutoffHz, in.sampleRate), in.resonance, in.drive };
}

KernelMix warmTptMix (const KernelInput& in, const FilterBands& o) noexcept
{
    const float w = in.resonance, x = in.x, d = in.drive;
    const bool lowpass = in.kernel == 37;
    float y = 0.0f;
    switch (in.kernel)
    {
        case 37: y = (0.06f * d + 1.0f) * o.lowpass + (0.22f * w + 0.16f) * o.bandpass + (0.025f * d + 0.03f) * x; break;
        case 38: y = (0.04f * w + 0.92f) * o.highpass + (0.12f * w + 0.1f) * o.bandpass + 0.045f * x; break;
        case 39: y = (0.18f * w + 0.94f) * o.bandpass + (0.02f * d + 0.07f) * o.lowpass; break;
        case 40: y = (0.82f - 0.035f * w) * (o.highpass + o.lowpass) - (0.045f * w + 0.045f) * o.bandpass + 0.12f * x; break;
        default: y = (0.76f - 0.035f * w) * x + (0.3f * w + 0.45f) * o.bandpass + (0.035f * d + 0.09f) * o.lowpass; break;
    }
    if (lowpass)
        y = highCutoffDryBlend (y, in.dryBlend, 0.74f, 0.03f * d + 0.82f, 0.08f, in.input, x);
    // The highpass clips with 0.76; the other Warm TPT kernels use 0.82.
    return fromBands (sc (y, in.kernel == 38 ? 0.76f : 0.82f), x, o);
}

KernelMix warmTptModels (VoiceFilter& f, std::size_t ch, const KernelInput& in) noexcept
{
    const CoreLane c = warmTptLane (in);
    // Uses the same core B, warmState and oversampling rule as Warm SVF 6. The two kernel groups
    // therefore share filter state per channel.
    return warmTptMix (in, saturatingSvfCoreB (f.warmState[ch], c.input, c.cutoffHz, c.resonance, c.drive, in.sampleRate,
                                               in.quality, OversamplingRule::warmSvf));
}

// Both channels of a kernel whose core has a two-channel form: lanes, one core call, then each mix.
template <typename Lane, typename Core, typename Mix>
std::array<KernelMix, 2> stereoKernel (const KernelInput& left, const KernelInput& right, Lane&& lane, Core&& core,
                                       Mix&& mix) noexcept
{
    // Builds the left lane, then the right, then makes one two-channel core call. The mix applies
    // each channel's own KernelInput to its bands.
    const BandsPair bands = core (std::array<CoreLane, 2> { lane (left), lane (right) });
    return { mix (left, bands[0]), mix (right, bands[1]) };
}
} // namespace

KernelMix runKernelMix (VoiceFilter& f, int channel, const KernelInput& in) noexcept
{
    // channel must be non-negative and index VoiceFilter's per-channel arrays.
    const auto ch = static_cast<std::size_t> (channel);
    switch (in.kernel)
    {
        case 1:  return warmSvf6 (f, ch, in);
        case 4:  return sallenLp12 (f, ch, in);
        case 5:  return diodeSvf24 (f, ch, in);
        case 6:  return otaSvf18 (f, ch, in);
        case 7: case 8: case 9: return highpassModels (f, ch, in);
        case 10: case 11: case 12: case 13: return bandAndNotch (f, ch, in);
        case 14: case 15: case 16: return multiOutputModels (f, ch, in);
        case 17: case 18: return peakWarm (f, ch, in);
        case 22: return mgLadder (f, ch, in);
        case 28: case 29: case 30: case 31: return ms20Models (f, ch, in);
        case 32: case 33: case 34: case 35: case 36: return proTptModels (f, ch, in);
        case 37: case 38: case 39: case 40: case 41: return warmTptModels (f, ch, in);
        // Any unlisted kernel passes x through unchanged with empty bands and touches no state.
        default: return { in.x, in.x, {} };
    }
}

std::array<KernelMix, 2> runKernelMixStereo (VoiceFilter& f, const KernelInput& left, const KernelInput& right) noexcept
{
    // Both channels use the left input's sample rate and quality.
    const double fs = left.sampleRate;
    const int quality = left.quality;
    // Each factory returns a core lambda that captures the state pair and rule by value, and fs
    // and quality by reference. The lambda is used at once inside stereoKernel, within this call.
    const auto coreA = [&] (StatePair<SvfCoreState> states, OversamplingRule rule) {
        return [&, states, rule] (const std::array<CoreLane, 2>& lanes) {
            return saturatingSvfCoreAStereo (states, lanes, fs, quality, rule);
        };
    };
    const auto coreB = [&] (StatePair<SvfCoreState> states, OversamplingRule rule) {
        return [&, states, rule] (const std::array<CoreLane, 2>& lanes) {
            return saturatingSvfCoreBStereo (states, lanes, fs, quality, rule);
        };
    };
    // Dispatches on left.kernel only, so both inputs are expected to name the same kernel.
    switch (left.kernel)
    {
        case 1:
            return stereoKernel (left, right, warmSvf6Lane, coreB ({ &f.warmState[0], &f.warmState[1] }, OversamplingRule::warmSvf),
                                 warmSvf6Mix);
        case 4:
            return stereoKernel (left, right, sallenLane,
                                 [&] (const std::array<CoreLane, 2>& lanes) {
                                     return sallenKeyOversampledStereo ({ &f.sallenState[0], &f.sallenState[1] }, lanes, fs, quality);
                                 },
                                 sallenMix);
        case 5:  return diodeSvf24Stereo (f, left, right);
        case 6:
            return stereoKernel (left, right, otaSvf18Lane, coreA ({ &f.otaState[0], &f.otaState[1] }, OversamplingRule::otaSvf),
                                 otaSvf18Mix);
        case 7: case 8: case 9:
            return stereoKernel (left, right, plainLane,
                                 [&] (const std::array<CoreLane, 2>& lanes) {
                                     // left.model selects the highpass model for both channels.
                                     return highpassCoreStereo ({ &f.highpassState[0], &f.highpassState[1] }, lanes, fs,
                                                                left.model, quality);
                                 },
                                 highpassMix);
        case 22: return mgLadderStereo (f, left, right);
        case 28: case 29: case 30: case 31:
            return stereoKernel (left, right, plainLane,
                                 [&] (const std::array<CoreLane, 2>& lanes) {
                                     // left.kernel selects the MS20 mode for both channels.
                                     return ms20CoreStereo ({ &f.ms20State[0], &f.ms20State[1] }, lanes, fs, quality, left.kernel);
                                 },
                                 ms20Mix);
        case 32: case 33: case 34: case 35: case 36:
            return stereoKernel (left, right, proTptLane,
                                 [&] (const std::array<CoreLane, 2>& lanes) {
                                     return proTptSvfOversampledStereo ({ &f.proTptState[0], &f.proTptState[1] }, lanes, fs, quality);
                                 },
                                 proTptMix);
        case 37: case 38: case 39: case 40: case 41:
            return stereoKernel (left, right, warmTptLane, coreB ({ &f.warmState[0], &f.warmState[1] }, OversamplingRule::warmSvf),
                                 warmTptMix);
        // Kernels with no two-channel core, such as 10..18, and unknown kernels run left on
        // channel 0 and right on channel 1.
        default: return { runKernelMix (f, 0, left), runKernelMix (f, 1, right) };
    }
}

// Maps any model onto a row from 0 to 15. For example, model 22 gives 0, model 40 gives 15, and
// model 5 gives 0.
std::size_t multiOutputRow (int model) noexcept { return static_cast<std::size_t> (std::clamp (model, 22, 37) - 22); }

// Same values as the inlined helper, for callers outside this file.
MultiOutputStages multiOutputStages (const KernelInput& in) noexcept { return multiOutputStagesOf (in); }

DiodeSvf24Shape diodeSvf24Shape (const KernelInput& in) noexcept
{
    // Reports the exact cutoffs, resonance and drive that Diode SVF 24 feeds its core and ladder.
    return { diodeCoreLane (in).cutoffHz, diodeLadderCutoff (in), diodeLadderResonance (in), diodeLadderDrive (in) };
}

MgLadderShape mgLadderShape (const KernelInput& in) noexcept
{
    // Out-of-range models fall onto the nearest MG Ladder row.
    const int model = std::clamp (in.model, 0, 3);
    const auto& row = ladderRows[static_cast<std::size_t> (model)];
    const bool twentyFour = model == 3;
    const float w = in.resonance, d = in.drive;
    MgLadderShape s;
    s.cutoffHz = clampFilterCutoff (row.cm * in.cutoffHz, in.sampleRate);
    // Model 3 adds a small resonance offset. For example, w = 1 gives 1.12 + 0.012 = 1.132, which
    // clamps to 0.96.
    s.resonance = std::clamp (row.rm * w + (twentyFour ? 0.012f : 0.0f), 0.0f, 0.96f);
    s.drive = std::clamp (row.dm * d, 0.0f, 1.0f);
    s.stages = std::clamp (in.order, 1, 4);
    s.rule = twentyFour ? OversamplingRule::mgLadder24 : OversamplingRule::mgLadder;
    // Ladder gain rises with drive. For model 0 at d = 1 it is (0.03 + 0.22) * 1 + 0.9 = 1.15; at
    // d = 0 it is 0.9.
    s.ladderGain = (row.cc + 0.22f) * d + row.ca;
    s.resonanceGain = row.cc * w;
    // Both weights are computed from the raw in.cutoffHz, not the row-scaled cutoff.
    s.weight = cutoffWeight (model, in.cutoffHz);
    s.lowWeight = lowCutoffWeight (model, in.cutoffHz);
    s.lowDryGain = row.cb;
    s.clip = row.k;
    // The exciter gain runs from 1.02 at w = 0 to 1.2 at w = 1.
    s.exciterGain = 0.18f * w + 1.02f;
    return s;
}

void clearKernelGroupState (VoiceFilter& f, int channel, int32_t kernel) noexcept
{
    const auto ch = static_cast<std::size_t> (channel);
    // Kernels 1 and 4..9 reset all six core states together, so a switch within that group starts
    // from zero.
    if (kernel == 1 || (kernel >= 4 && kernel <= 9))
    {
        f.warmState[ch] = {};
        f.sallenState[ch] = {};
        f.otaState[ch] = {};
        f.diodeState[ch] = {};
        f.diodeLadderState[ch] = {};
        f.highpassState[ch] = {};
    }
    else if (kernel >= 10 && kernel <= 16)
        f.svf[ch] = {};
    else if (kernel == 17 || kernel == 18)
        f.peakState[ch] = {};
    else if (kernel == 22)
    {
        // Kernel 22 clears the MG ladder state and also diodeLadderState.
        f.ladderState[ch] = {};
        f.diodeLadderState[ch] = {};
    }
    else if (kernel >= 28 && kernel <= 31)
        f.ms20State[ch] = {};
    else if (kernel >= 32 && kernel <= 36)
        f.proTptState[ch] = {};
    else if (kernel >= 37 && kernel <= 41)
        f.warmState[ch] = {};
}
} // namespace rsq::dsp
