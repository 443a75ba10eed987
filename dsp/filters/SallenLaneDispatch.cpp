/*
 * Adapts Sallen LP 12 voices to the shared lane dispatcher through SallenLaneTraits, whose static
 * members processKernelLanes calls. takes picks the channels this kernel handles. kindOf sorts
 * their constants by sub-step count, so every lane of one batch runs the same oversampling.
 * workOutConstants fills a channel's constant slots, either all of them or only those that follow
 * the cutoff. load and store move core, lowpass-colour and treble-tilt state between a voice and a
 * batch lane, and the run functions hand a filled batch to the SSE2 or AVX2 kernel.
 */
#include "dsp/filters/SallenLaneDispatch.h"

#include "dsp/filters/SallenLaneBatch.h"

#include "dsp/filters/FilterOutputStageTables.h"
#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/LaneColourConstants.h"
#include "dsp/filters/PlainChainLaneStages.h"
#include "dsp/filters/SallenKeyCore.h"
#include "dsp/filters/LaneInputStageConstants.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
// Upper bound on the core's sub-step count that a batch can carry; kindOf and kinds both rest on
// it.
constexpr int maxSubSteps = 4;

struct SallenLaneTraits
{
    using Batch = SallenLaneBatch;
    using Constants = SallenLaneConstants;
    static constexpr float exciterInputWeight = 0.62f;
    // One batch kind per sub-step count, so a batch never mixes lanes at different oversampling.
    static constexpr int kinds = maxSubSteps;
    static constexpr const auto& cutoffSlots = sallenCutoffSlots;

    // Sallen LP 12 on its own kernel, with the voicing stages the kernel is written for: the even
    // input saturator, the family stages as written, both colour stages.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        // Accepts a channel only when both the requested kernel and the voicing's kernel are the
        // Sallen kernel, the family is Sallen-Key and the input saturator is the even one. The
        // family stage weight must also be off and both colour weights on, since these are the
        // stages the kernel hard-codes; any other combination returns false.
        const FilterVoicingContext& v = context.voicing;
        const FilterStageWeights& w = context.stageWeights;
        return kernel == sallenLaneKernel && v.kernel == sallenLaneKernel && v.family == FilterFamily::sallenKey
               && v.inputStage.saturator == InputStageShape::Saturator::even && ! w.family && w.colour && w.lowpassColour;
    }

    // Maps a count of 1..4 to kinds 0..3 (3 sub-steps gives kind 2); any count outside that range,
    // such as 0 or 5, gives -1.
    static int kindOf (const Constants& c) noexcept
    {
        return c.subSteps >= 1 && c.subSteps <= maxSubSteps ? c.subSteps - 1 : -1;
    }

    // Every constant set fits any batch of its kind, since the only per-batch shape is subSteps
    // and the kind already fixes it.
    static bool fits (const Batch&, const Constants&) noexcept { return true; }
    // The kernel's oversampled loop reads its sub-step count from the batch, so it must be copied
    // here from the lane's constants.
    static void shape (Batch& b, const Constants& c) noexcept { b.subSteps = c.subSteps; }

    // The lane constants of one channel for its context and quality: each the same expression, in
    // the same order, as the scalar model evaluates in line. With `settings` false the settings are
    // those the constants were last worked out for, and only the constants that follow the cutoff
    // are worked out again.
    static void workOutConstants (Constants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        using namespace SallenConstant;
        // k aliases the cache's array, so every write below lands in the cache.
        float (&k)[SallenConstant::count] = cache.value;
        const auto ch = static_cast<std::size_t> (channel);
        const FilterVoicingContext& c = context.voicing;
        const FilterStageWeights& sw = context.stageWeights;
        const KernelTuning& tuning = context.tuning[ch];
        const double fs = f.sampleRate;
        const float w = tuning.resonance;
        const float fc = tuning.cutoffHz;
        const float dr = c.drive;

        // The core runs on a cutoff a touch below the tuning's, at n times the rate.
        if (settings)
            cache.subSteps = filterOversamplingFactor (w, dr, working.quality, OversamplingRule::sallenKey);
        // The sub-step count changes only with the settings; a cutoff-only refresh reuses
        // cache.subSteps, so the poles always match the rate the count implies. Example: fc 1000
        // Hz gives a core cutoff of 960 Hz (clamped for fs), and at 48 kHz with 2 sub-steps a rate
        // of 96000.
        const SallenKeyCoefficients core = sallenKeyCoefficients (clampFilterCutoff (0.96f * fc, fs), w, dr,
                                                                  static_cast<float> (cache.subSteps * fs));
        k[poleA] = core.a;
        k[poleA2] = core.a2;

        // dryKeep is stored as 1 - amount so the kernel blends keep·mix + amount·dry; a dryBlend
        // of 0.25 gives 0.75 and 0.25.
        const float amount = 1.0f * tuning.dryBlend;
        k[dryAmount] = amount;
        k[dryKeep] = 1.0f - amount;

        // Writes the cutoff-dependent colour slots from colourInput onward, in ColourConstant's
        // order, which the kernel's static_assert checks.
        putColourCutoffConstants (k + colourInput, sw, fc, w);

        // Everything after this depends on the settings alone; a cutoff-only refresh stops here
        // and keeps the slots from the last full pass.
        k[chainLevel] = tuning.level;
        if (! settings)
            return;

        // putInputStageConstants writes a block starting at stageGain, so the nine input-stage
        // slots must stay contiguous.
        static_assert (stageLoss == stageGain + 8);
        putInputStageConstants (k + stageGain, c.inputStage);

        // The feedback and band constants use the core's r and d from sallenKeyCoefficients, not
        // the raw tuning resonance w and drive dr.
        const float r = core.r, d = core.d;
        const float bandW = 0.16f * r + 0.18f;
        k[coreR] = r;
        k[feedbackGain] = 0.8f * d + 1.2f;
        // Fills the five offset-clip slots from feedbackPreGain to feedbackRemoval; its offset is
        // bandW, the same value stored in bandFeedback.
        putOffsetClip (k + feedbackPreGain, offsetClipShape (0.32f * r + 0.55f * d, bandW));
        k[inputGain] = 0.62f * d + 1.0f;
        k[secondFeed] = 0.38f * d + 0.86f;
        k[differenceFeed] = 0.92f * d + 1.76f;
        k[feedbackFeed] = 0.2f * r + 0.18f;
        k[poleFeed] = 0.12f * d + 0.42f;
        k[ceiling] = 9.5f * r + 2.8f;
        k[coupling] = 0.08f * d + 0.54f;
        // Example: r = 1, d = 0 gives 1 / 1.3, about 0.769, applied to all three bands.
        k[bandsScale] = 1.0f / (0.3f * r * r + 1.0f + 0.055f * d);
        k[lowGain] = 0.18f * r + 1.0f;
        k[bandFeedback] = bandW;
        k[bandGain] = 2.1f * r + 2.55f;
        k[highFromLow] = 0.06f * r + 0.92f;
        k[highFromBand] = 0.09f * r + 0.42f;

        k[mixLow] = 0.14f * w + 1.04f;
        k[mixBand] = 0.62f * w + 0.48f;
        k[mixInput] = 0.018f * dr + 0.02f;
        k[dryInputWeight] = 0.05f * dr + 0.88f;

        // The Sallen-Key family's blend (filterFamilyBlend).
        const FilterVoicing& v = c.voicing;
        const float q = c.familyResonance;
        const float u = c.drive;
        k[blendFromBand] = 0.92f * q + 0.78f;
        k[blendFromHigh] = 0.05f * q + 0.055f;
        k[drive] = u;
        putOffsetClip (k + blendPreGain, offsetClipShape (0.62f * u + 0.46f * q, v.asymmetry));
        k[blendClipped] = 0.27f * q + 0.22f;
        k[blendA] = 0.88f - 0.045f * q;
        k[blendHigh] = 0.05f * q + 0.035f;
        // The family table's Sallen-Key amount is scaled by the voicing's own blend amount.
        k[blendAmount] = output_stage_tables::familyBlendAmount[FilterFamily::sallenKey] * v.blendAmount;
        k[blendGain] = v.blendGain;

        putColourSettingsConstants (k + colourInput, sw);

        // The family's post stage (filterFamilyPostStage): off at rest, on m = min(model resonance, 1).
        const FamilyPostShape post = familyPostShape (c.modelResonance, u);
        const float m = post.m;
        // Stored as 1 or 0 because the kernel chooses lane by lane with postOn != 0.
        k[postOn] = post.acts ? 1.0f : 0.0f;
        k[postFromHigh] = 0.115f * m + 0.06f;
        k[postFromBand] = 1.1f * m + 0.52f;
        k[postInput] = 0.03f * u;
        k[postClipped] = 0.225f * m + 0.13f;
        k[postA] = 1.0f - 0.035f * m;
        k[postAmount] = output_stage_tables::familyPostAmount[FilterFamily::sallenKey];

        // Treble is clamped to [-1, 1], so tilt stays within ±0.68.
        k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);

        // e is clamped to [0, 1], so finalGain lies between 1 and 1.018.
        const float e = std::clamp (c.resonanceCurveValue, 0.0f, 1.0f);
        k[finalGain] = 1.0f + 0.018f * e;
        k[finalDrive] = 0.035f * dr + 0.78f;
    }

    // Copies one channel's state into a batch lane before the kernel runs; store writes the same
    // five values back afterwards.
    static void load (Batch& b, int lane, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        const SvfCoreState& core = f.sallenState[ch];
        b.core[0][lane] = core.s1;
        b.core[1][lane] = core.s2;
        b.corePrevious[lane] = core.previousInput;
        b.lowpassState[lane] = f.lowpassColourState[ch];
        b.tiltState[lane] = f.trebleTiltState[ch];
    }

    static void store (const Batch& b, int lane, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        // The brace order s1, s2, previousInput mirrors how load reads them into core[0], core[1]
        // and corePrevious.
        f.sallenState[ch] = { b.core[0][lane], b.core[1][lane], b.corePrevious[lane] };
        f.lowpassColourState[ch] = b.lowpassState[lane];
        f.trebleTiltState[ch] = b.tiltState[lane];
    }

    // Duplicates all five state values, both core rows included, from one lane to another.
    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (auto& lanes : b.core)
            lanes[to] = lanes[from];
        for (float* field : { b.corePrevious, b.lowpassState, b.tiltState })
            field[to] = field[from];
    }

    // The SSE2 path takes the lane count and runs a second four-lane pass only above four; the
    // AVX2 path always covers all eight.
    static void runSse2 (Batch& b, int lanes) noexcept { sallenLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { sallenLanesAvx2 (b); }
};
} // namespace

// Returns whatever processKernelLanes reports for these traits.
int processSallenLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<SallenLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
