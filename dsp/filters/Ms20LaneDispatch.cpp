/*
 * Works out the per-channel constant tables that the MS20 lane kernels read, and wires them into
 * the generic lane dispatch through Ms20LaneTraits. workOutConstants repeats the scalar core's
 * arithmetic (the clamps, the stage arguments, the smoothing, the cross-feedback shape, the
 * response mix, the family blend, the post and final stages) and stores each result in its
 * Ms20Constant slot. When only the cutoff has moved, it rewrites just the slots listed in
 * ms20CutoffSlots and leaves the rest as they were. The traits choose which voices qualify and
 * group them into six kinds by the sub-step counts of the two cores. They also copy each channel's
 * Ms20CoreState and treble tilt state into a batch lane before the SSE2 or AVX2 kernel runs and
 * back out afterwards.
 */
#include "dsp/filters/Ms20LaneDispatch.h"

#include "dsp/filters/FilterOutputStageTables.h"
#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/FilterVoicing.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/Ms20LaneBatch.h"
#include "dsp/filters/PlainChainLaneStages.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>
#include <span>

namespace rsq::dsp
{
namespace
{
using Values = float[Ms20Constant::count];

// driveSoftClipEven's factors for a drive and colour c, as it works them out in line.
void putEvenClip (Values& k, int base, float drive, float c) noexcept
{
    using namespace Ms20Constant;
    // Only the drive is clamped; c goes into the weight unclamped. For drive 0.5 this gives a pre
    // gain of 1.475 and a post gain of 0.83.
    const float d = std::clamp (drive, 0.0f, 1.0f);
    k[base + evenPreGain] = 1.0f + 0.95f * d;
    k[base + evenDrive] = d;
    k[base + evenWeight] = 0.018f + 0.012f * c;
    k[base + evenPostGain] = 0.78f + 0.1f * d;
}

// A stage's solve; its gains alone where the settings hold.
void putSolve (Values& k, int base, const ZeroDelaySvfCoefficients& c, bool settings) noexcept
{
    // The settings flag is forwarded, so a call made for a cutoff change alone does not rewrite
    // the solve's other slots.
    putSvfSolveConstants (k + base, c, settings);
}

// Core A's gains around its solve (stepA), r its clamped resonance.
void putCoreA (Values& k, float r, float drive) noexcept
{
    using namespace Ms20Constant;
    const float d = std::clamp (drive, 0.0f, 1.0f);
    k[aStateFeed] = 0.086f * r;
    k[aSecondFeed] = 0.01f * r;
    k[aInputGain] = 0.34f * d + 1.0f;
    k[aInputSquare] = 0.006f * d;
    putEvenClip (k, aInputClip, 0.075f * r + 0.34f * d, r);
    // Example: r 0.5 and drive 0 give 1 / 1.02375, about 0.977.
    k[aNorm] = 1.0f / (0.095f * r * r + 1.0f + 0.018f * d);
    k[aLowLow] = 1.02f - 0.03f * r;
    k[aLowBand] = 0.046f * r;
    k[aLowHigh] = 0.006f * d + 0.006f;
    k[aLowGain] = 0.04f * r + 0.94f;
    k[aBandBand] = 0.24f * r + 1.02f;
    k[aBandLow] = 0.016f * r;
    putEvenClip (k, aBandClip, 0.28f * d + 0.105f * r, r);
    k[aBandGain] = 0.4f * r + 1.36f;
    k[aHighBand] = 0.012f * r;
    k[aHighLow] = 0.003f * d;
    k[aHighGain] = 0.115f * r + 1.28f;
}

// Core B's (stepB).
void putCoreB (Values& k, float r, float drive) noexcept
{
    using namespace Ms20Constant;
    const float d = std::clamp (drive, 0.0f, 1.0f);
    k[bInputGain] = 0.68f * d + 1.0f;
    k[bStateFeed] = 0.078f * r;
    k[bNorm] = 1.0f / (0.24f * r * r + 1.0f);
    k[bBandBand] = 0.32f * r + 1.0f;
    k[bBandLow] = 0.08f * r;
    k[bHighBand] = 0.05f * r;
}

// The response's mix: the weights of its three terms and which bands they take, and the exciter's.
void putMix (Values& k, int32_t kernel, float w, float d) noexcept
{
    using namespace Ms20Constant;
    // These flags and the switch below are keyed on the literal kernel numbers: 29 takes the
    // highpass as its first term, 30 and 31 the bandpass, and only 31 takes the input as its
    // second term.
    k[mixHighFirst] = kernel == 29 ? 1.0f : 0.0f;
    k[mixBandFirst] = kernel == 30 || kernel == 31 ? 1.0f : 0.0f;
    k[mixInputSecond] = kernel == 31 ? 1.0f : 0.0f;
    switch (kernel)
    {
        // Example for kernel 28 with w 0.5 and d 0: first 1.045, second 0.5, third 0.026. The
        // default case covers 31 and any other kernel.
        case 28: k[mixFirst] = 0.09f * w + 1.0f;  k[mixSecond] = 0.36f * w + 0.32f; k[mixThird] = 0.026f * d + 0.026f; break;
        case 29: k[mixFirst] = 0.12f * w + 1.08f; k[mixSecond] = 0.28f * w + 0.24f; k[mixThird] = 0.03f * d + 0.044f;  break;
        case 30: k[mixFirst] = 0.46f * w + 1.12f; k[mixSecond] = 0.08f * w + 0.07f; k[mixThird] = 0.035f * d + 0.032f; break;
        default: k[mixFirst] = 0.38f * w + 0.74f; k[mixSecond] = 0.7f - 0.06f * w;  k[mixThird] = 0.04f * d + 0.055f;  break;
    }
    k[mixExciter] = 0.18f * w + 0.78f;
}

// The family blend's weights that the settings decide (q the family resonance, u the drive).
void putBlend (Values& k, const FilterVoicingContext& c) noexcept
{
    using namespace Ms20Constant;
    const auto& v = c.voicing;
    const float q = c.familyResonance;
    const float u = c.drive;
    // Every kernel other than 28 uses the weights of the other voicing.
    const bool notLowpass = c.kernel != 28;
    // The MS20 family's table entry, scaled by the voicing's own blend amount.
    k[blendAmount] = output_stage_tables::familyBlendAmount[FilterFamily::ms20] * v.blendAmount;
    k[blendBand] = 0.74f * q + 0.58f;
    k[blendHigh] = notLowpass ? 0.095f * q + 0.055f : 0.14f * q + 0.11f;
    k[blendLow] = notLowpass ? 0.028f : 0.034f * u + 0.052f;
    k[blendDifference] = 0.05f * u + 0.034f;
    putOffsetClip (k + blendClip, offsetClipShape (0.82f * u + 0.54f * q + 0.26f * v.driveColour, v.asymmetry));
    k[blendBodyBand] = 0.6f * q + 0.44f;
    k[blendBodyLow] = (notLowpass ? 0.025f : 0.07f) * q;
    k[blendBodyHigh] = notLowpass ? 0.09f : -0.04f;
    putOffsetClip (k + blendBodyClip, offsetClipShape (0.58f * u + 0.44f * q, 0.28f * q + 0.56f));
    const float bigX = notLowpass ? 0.115f : 0.175f;
    const float bigY = notLowpass ? 0.21f : 0.3f;
    k[blendClipped] = bigY * q + bigX + 0.09f * u;
    k[blendMain] = v.mainWeight - 0.018f * q;
    k[blendBody] = 0.145f * q + 0.075f;
    k[blendBandEmphasis] = (0.7f * q + 0.42f) * v.bandEmphasis;
    k[blendInput] = 0.026f * u;
    k[blendGain] = v.blendGain + 0.035f * u;
}

// The post stage's (m the model resonance up to 1), and whether it acts at all.
void putPost (Values& k, const FilterVoicingContext& c) noexcept
{
    using namespace Ms20Constant;
    const float u = c.drive;
    // familyPostShape supplies both m and whether the stage acts; postOn stores the latter as 1 or
    // 0.
    const FamilyPostShape post = familyPostShape (c.modelResonance, u);
    const float m = post.m;
    const bool lowpass = c.kernel == 28;
    k[postOn] = post.acts ? 1.0f : 0.0f;
    k[postBand] = 1.18f * m + 0.6f;
    k[postHigh] = lowpass ? 0.15f * m + 0.09f : 0.04f;
    k[postLow] = lowpass ? 0.03f : -0.018f;
    k[postInput] = 0.07f * u + 0.02f;
    putOffsetClip (k + postClip, offsetClipShape (0.58f * m + 0.8f * u, 0.24f * m + 0.7f));
    k[postClipped] = 0.3f * m + 0.155f;
    k[postGain] = 0.03f * u + 0.64f;
    k[postAmount] = output_stage_tables::familyPostAmount[FilterFamily::ms20];
}

// The lane constants of one channel for its context and quality: each the same expression, in the
// same order, as the scalar model evaluates in line. With `settings` false the settings are those
// the constants were last worked out for, and only the constants that follow the cutoff are worked
// out again. The sub-step counts go into the cache record.
void workOutConstants (Ms20LaneConstants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                       const FilterSettings& working, bool settings) noexcept
{
    using namespace Ms20Constant;
    // The slots are written in place into the cache record. Slots skipped on a cutoff-only call
    // keep the values from the last full call, and that is what lets the early return further down
    // work.
    Values& k = cache.value;
    const auto ch = static_cast<std::size_t> (channel);
    const FilterVoicingContext& c = context.voicing;
    const KernelTuning& tuning = context.tuning[ch];
    const double fs = f.sampleRate;
    const int32_t kernel = c.kernel;
    const float w = tuning.resonance;
    const float dr = c.drive;

    // What the core makes of its cutoff, resonance and drive, and its two stages' arguments.
    const bool lowpassVoicing = kernel == FilterKernel::ms20Lowpass;
    const bool highpass = kernel == FilterKernel::ms20Highpass;
    // These clamps and the two CoreLane lines below repeat ms20Lane, firstStage and secondStage;
    // they must stay in step with Ms20Core.cpp, or the lanes will drift from the scalar model.
    const float top = std::min (0.4f * static_cast<float> (fs), 19000.0f);
    const float cutoff = std::clamp (tuning.cutoffHz, 20.0f, top);
    const float l = std::clamp (w, 0.0f, lowpassVoicing ? 0.88f : 0.86f);
    const float m = std::clamp (dr, 0.0f, 1.0f);
    // The input slot is left at zero because the input changes every sample and is not part of the
    // constants.
    const CoreLane first { 0.0f, cutoff * (highpass ? 1.08f : 0.82f), l * (highpass ? 0.98f : 0.9f), 0.62f * m + 0.12f * l };
    const CoreLane second { 0.0f, cutoff * (lowpassVoicing ? 1.05f : 0.92f), l, 0.82f * m + 0.18f * l };
    // The sub-step counts come from the resonance and drive alone, and the context takes both of
    // those from the voicing. A cutoff-only call therefore reuses the cached counts for the
    // coefficients below.
    if (settings)
    {
        cache.coreASubSteps = filterOversamplingFactor (first.resonance, first.drive, working.quality, OversamplingRule::ms20);
        cache.coreBSubSteps = filterOversamplingFactor (second.resonance, second.drive, working.quality, OversamplingRule::ms20);
    }
    const ZeroDelaySvfCoefficients a = coreACoefficients (first, fs, cache.coreASubSteps);
    const ZeroDelaySvfCoefficients b = coreBCoefficients (second, fs, cache.coreBSubSteps);
    putSolve (k, aSolve, a, settings);
    putSolve (k, bSolve, b, settings);

    // The outputs' one-pole step, rising a little in the mid range.
    const float lowEdge = lowpassVoicing ? smoothstepUnit ((cutoff - 260.0f) / 990.0f) : smoothstepUnit ((cutoff - 220.0f) / 680.0f);
    const float highEdge = lowpassVoicing ? smoothstepUnit ((cutoff - 5600.0f) / 8400.0f)
                                          : smoothstepUnit ((cutoff - 4200.0f) / 7800.0f);
    // The same formula finishMs20 applies to the core's clamped cutoff.
    k[smoothing] = std::clamp ((1.0f - highEdge) * lowEdge * (0.045f * l + 0.03f) + (l > 0.62f ? 0.66f : 0.76f), 0.58f, 0.82f);

    // The family blend's cutoff window and position.
    const float fsv = c.sampleRate;
    // At 48000 Hz, lowPosition is cutoff/16320, e ramps over 180..1050 Hz and gate over
    // 6240..14880 Hz. At 1000 Hz this gives lowPosition ≈ 0.061, e ≈ 0.943, gate 0 and i =
    // smoothstepUnit(0.943).
    const float blendCutoff = std::clamp (tuning.cutoffHz, 20.0f, std::min (0.4f * fsv, 19000.0f));
    const float lowPosition = std::clamp (blendCutoff / std::max (0.34f * fsv, 1000.0f), 0.0f, 1.0f);
    const float e = std::clamp ((blendCutoff - 180.0f) / 870.0f, 0.0f, 1.0f);
    const float gate = std::clamp ((blendCutoff - 0.13f * fsv) / (0.18f * fsv), 0.0f, 1.0f);
    const float i = smoothstepUnit (e) * (1.0f - smoothstepUnit (gate));
    k[blendOpening] = 0.7f * i + 0.88f;
    // Example: with lowPosition 0.5, kernel 28 gets 0.79 and the others 0.92.
    k[blendLowPosition] = 1.0f - (kernel != 28 ? 0.16f : 0.42f) * lowPosition;
    k[blendWindow] = i;

    // The tuning's dry blend runs 0..0.82, so amount stays within 0..0.4592, and amount plus keep
    // is always 1.
    const float amount = 0.56f * tuning.dryBlend;
    k[dryAmount] = amount;
    k[dryKeep] = 1.0f - amount;
    k[chainLevel] = tuning.level;
    // Every slot written up to here is one of ms20CutoffSlots; everything after depends on the
    // settings alone.
    if (! settings)
        return;

    const InputStageShape& stage = c.inputStage;
    k[stageGain] = stage.gain;
    k[stageOffset] = stage.offset;
    putOffsetClip (k + stageClip, stage.offsetClip);
    k[stageClean] = stage.clean;
    k[stageDriveLift] = stage.driveLift;
    k[stageLoss] = stage.loss;

    // Core A is fed the resonance its coefficients carry, together with the drive of its stage
    // argument; the same holds for core B below.
    putCoreA (k, a.resonance, first.drive);
    putCoreB (k, b.resonance, second.drive);

    // These match secondStage's weights on the highpass, lowpass and bandpass. The lowpass weight
    // is stored positive because secondStage subtracts it.
    k[secondFromHigh] = lowpassVoicing ? -0.18f : 0.24f;
    k[secondFromLow] = lowpassVoicing ? 0.13f : 0.04f;
    k[secondFromBand] = lowpassVoicing ? 0.2f * l : -(0.11f * l);
    putOffsetClip (k + secondClip, offsetClipShape (0.46f * m + 0.3f * l, 0.22f * l + 0.26f));

    // The cross-feedback (ms20FeedbackShape on the resonance l and drive m) and the band mixes.
    const float h = std::clamp (l, 0.0f, 1.0f);
    const float ld = std::clamp (m, 0.0f, 1.0f);
    // The slots from here to highFromShape hold ms20FeedbackShape's factors and finishMs20's mix
    // weights, worked out for this channel's l and m.
    k[feedbackWeight] = lowpassVoicing ? -0.32f : 0.36f;
    k[resonance] = l;
    k[feedbackInput] = 0.06f * m;
    k[shapeBand] = 0.52f * h + 0.42f;
    k[shapeHigh] = 0.035f * h + 0.03f;
    k[shapeInput] = 0.06f * ld + 0.035f;
    putOffsetClip (k + shapeClip, offsetClipShape (0.72f * ld + 0.34f * h, 0.34f * h + 0.34f));
    k[shapeDirect] = 0.04f * ld + 0.03f;
    k[shapeWeight] = 0.24f * l + 0.74f;
    k[lowFromBand] = 0.155f * l + 0.07f;
    k[lowFromShape] = 0.12f * l + 0.13f;
    k[bandFromShape] = 0.3f * l + 0.38f;
    k[highFromBand] = 0.075f * l + 0.075f;
    k[highFromShape] = 0.095f * l + 0.12f;

    putMix (k, kernel, w, dr);
    putBlend (k, c);

    // The high-cutoff dry blend is turned on only for kernel 28, which is the lowpass response.
    k[dryOn] = kernel == 28 ? 1.0f : 0.0f;
    k[dryInputWeight] = 0.05f * dr + 0.86f;
    k[chainClip] = kernel == 28 ? 0.88f : 0.8f;

    putPost (k, c);
    // Example: a treble of 0.5 gives a tilt of 0.34; values outside ±1 are clamped first, so the
    // tilt stays within ±0.68.
    k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);

    const float curve = std::clamp (c.resonanceCurveValue, 0.0f, 1.0f);
    k[finalSquare] = 0.04f * curve + 0.018f;
    putOffsetClip (k + finalClip, offsetClipShape (0.48f * curve + 0.68f * dr, 0.22f * curve + 0.62f));
    k[finalGain] = 0.99f + 0.02f * curve;
}

// Core A's resonance stays below 0.86 and its drive below 0.73, so it runs one or two sub-steps;
// core B runs one, two or four.
int coreAKind (int n) noexcept { return n == 1 ? 0 : n == 2 ? 1 : -1; }
// Any count missing from these lists returns -1, and kindOf then rejects the lane.
int coreBKind (int n) noexcept { return n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : -1; }

struct Ms20LaneTraits
{
    using Batch = Ms20LaneBatch;
    using Constants = Ms20LaneConstants;
    // The same exciter weight appears as 0.78 in mixExciter's constant term.
    static constexpr float exciterInputWeight = 0.18f;
    // Two core A kinds times three core B kinds. kindOf maps them to 3a + b; for example, two
    // sub-steps in A and four in B give 3 + 2 = 5.
    static constexpr int kinds = 6; // a batch per pair of sub-step counts

    // The MS20 model on its own kernel, with the input stage and unweighted family stages it is
    // written for.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        // A voice qualifies only when its kernel is a lane kernel and the voicing's own kernel,
        // its family is MS20, its input stage uses the offset saturator and it carries no family
        // stage weights.
        const FilterVoicingContext& v = context.voicing;
        return isMs20LaneKernel (kernel) && v.kernel == kernel && v.family == FilterFamily::ms20
               && v.inputStage.saturator == InputStageShape::Saturator::offset && ! context.stageWeights.family;
    }

    static int kindOf (const Constants& c) noexcept
    {
        const int a = coreAKind (c.coreASubSteps), b = coreBKind (c.coreBSubSteps);
        return a < 0 || b < 0 ? -1 : 3 * a + b;
    }

    // Any constants of a given kind fit its batch, since the only per-batch values are the
    // sub-step counts, and the kind already fixes those.
    static bool fits (const Batch&, const Constants&) noexcept { return true; }

    // Every lane of a batch shares these counts.
    static void shape (Batch& b, const Constants& c) noexcept
    {
        b.coreASubSteps = c.coreASubSteps;
        b.coreBSubSteps = c.coreBSubSteps;
    }

    static void workOutConstants (Constants& c, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        ::rsq::dsp::workOutConstants (c, f, channel, context, working, settings);
    }

    // Tells the dispatch which slots a cutoff-only call rewrites.
    static constexpr std::span<const int> cutoffSlots { ms20CutoffSlots };

    // The rows hold s1, s2 and the previous input, in the order store and copyState also use.
    static void load (Batch& b, int lane, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        const Ms20CoreState& s = f.ms20State[ch];
        b.coreA[0][lane] = s.coreA.s1;
        b.coreA[1][lane] = s.coreA.s2;
        b.coreA[2][lane] = s.coreA.previousInput;
        b.coreB[0][lane] = s.coreB.s1;
        b.coreB[1][lane] = s.coreB.s2;
        b.coreB[2][lane] = s.coreB.previousInput;
        b.outs[0][lane] = s.lowpass;
        b.outs[1][lane] = s.bandpass;
        b.outs[2][lane] = s.highpass;
        b.tiltState[lane] = f.trebleTiltState[ch];
    }

    // The inverse of load: it writes a lane's results back into the channel's state and its treble
    // tilt state.
    static void store (const Batch& b, int lane, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        Ms20CoreState& s = f.ms20State[ch];
        s.coreA = { b.coreA[0][lane], b.coreA[1][lane], b.coreA[2][lane] };
        s.coreB = { b.coreB[0][lane], b.coreB[1][lane], b.coreB[2][lane] };
        s.lowpass = b.outs[0][lane];
        s.bandpass = b.outs[1][lane];
        s.highpass = b.outs[2][lane];
        f.trebleTiltState[ch] = b.tiltState[lane];
    }

    // Copies one lane's whole state, the tilt state included, into another lane of the same batch.
    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (auto* block : { &b.coreA, &b.coreB, &b.outs })
            for (auto& lanes : *block)
                lanes[to] = lanes[from];
        b.tiltState[to] = b.tiltState[from];
    }

    static void runSse2 (Batch& b, int lanes) noexcept { ms20LanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { ms20LanesAvx2 (b); }
};
} // namespace

// Runs the shared lane dispatch with the MS20 traits and returns what it returns.
int processMs20Lanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<Ms20LaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
