#include "dsp/filters/LadderLaneDispatch.h"

#include "dsp/filters/LadderLaneBatch.h"

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/FilterVoicing.h"
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/LadderCascade.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/SelfOscillation.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rsq::dsp
{
namespace
{
constexpr int32_t mgLadderKernel = mgLadderLaneKernel;

void putClip (float (&k)[LadderConstant::count], int preGain, int offset, int curve, int postGain, int removal,
              const OffsetClipShape& shape) noexcept
{
    k[preGain] = shape.preGain;
    k[offset] = shape.offset;
    k[curve] = shape.curve;
    k[postGain] = shape.postGain;
    k[removal] = shape.removal;
}


// The lane constants of one channel for its context and quality: each the same expression, in the
// same order, as the scalar model evaluates in line. With `settings` false the settings are those
// the constants were last worked out for, and only the constants that follow the tuning are worked
// out again. Returns the ladder's stage count and sub-step count through the cache record.
void workOutConstants (LadderLaneConstants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                       const FilterSettings& working, bool settings) noexcept
{
    using namespace LadderConstant;
    float (&k)[LadderConstant::count] = cache.value;
    const auto ch = static_cast<std::size_t> (channel);
    const FilterVoicingContext& c = context.voicing;
    const FilterVoicing& v = c.voicing;
    const KernelTuning& tuning = context.tuning[ch];
    const double fs = f.sampleRate;
    const float q = c.familyResonance;
    const float u = c.drive;
    const float h = c.resonanceCurveValue;
    const int model = std::clamp (c.model, 0, 3);

    if (settings)
    {
        const InputStageShape& stage = c.inputStage;
        k[stageGain] = stage.gain;
        k[stagePreGain] = stage.preGain;
        k[stageOffset] = stage.offset;
        k[stageOffset2] = stage.offset2;
        k[stageBias] = stage.bias;
        k[stagePostGain] = stage.postGain;
        k[stageOutGain] = stage.outGain;
        k[stageClean] = stage.clean;
        k[stageDriveLift] = stage.driveLift;
        k[stageLoss] = stage.loss;
    }

    // The cascade, on the channel's own set-up cache (the one the scalar path keeps).
    KernelInput in;
    in.model = c.model;
    in.kernel = mgLadderKernel;
    in.order = c.order;
    in.quality = working.quality;
    in.sampleRate = fs;
    in.resonance = tuning.resonance;
    in.drive = u;
    in.cutoffHz = tuning.cutoffHz;
    const MgLadderShape shape = mgLadderShape (in);
    const LadderCoefficientCache& setUp = ladderSetUp (f.ladderSetUp[ch], shape.cutoffHz, shape.resonance, shape.drive,
                                                       fs, 0, shape.stages, working.quality, shape.rule);
    const LadderCoefficients& lc = setUp.k;
    // While the settings hold, the tuning's resonance and the drive hold, and with them the ladder
    // set-up's settings part and the mix's gains: the cutoff moves only the one-pole, its feedback
    // gain, the dry opening and the mix's cutoff weights.
    k[a] = lc.a;
    k[feedbackGain] = lc.feedbackGain;
    k[opening] = lc.opening;
    k[mixWeight] = shape.weight;
    k[mixLowWeight] = shape.lowWeight;
    if (settings)
    {
        k[LadderConstant::f] = lc.f;
        k[feedback] = lc.feedback;
        k[feedbackMix] = lc.feedbackMix;
        k[inputClipGain] = lc.inputClipGain;
        k[pullDrive] = lc.pullDrive;
        putClip (k, inputClipPreGain, inputClipOffset, inputClipCurve, inputClipPostGain, inputClipRemoval, lc.inputClip);
        for (int i = 0; i < 4; ++i)
        {
            k[stageSelf0 + i] = lc.stageSelf[i];
            k[stageKnee0 + i] = lc.stageKnee[i];
            putClip (k, stageClipPreGain0 + i, stageClipOffset0 + i, stageClipCurve0 + i, stageClipPostGain0 + i,
                     stageClipRemoval0 + i, lc.stageClip[i]);
        }
        k[leak] = lc.leak;
        k[detail] = lc.detail;
        k[dry] = lc.dry;
        k[singleFeedback] = lc.singleFeedback;
        putClip (k, singleClipPreGain, singleClipOffset, singleClipCurve, singleClipPostGain, singleClipRemoval, lc.singleClip);
        k[mainWeight] = lc.mainWeight;
        k[spreadWeight] = lc.spreadWeight;
        k[firstWeight] = lc.firstWeight;
        k[loss] = lc.loss;
        k[outputGain] = lc.outputGain;
        k[outputKnee] = lc.outputKnee;
        cache.stages = shape.stages;
        cache.subSteps = setUp.count;

        k[mixLadderGain] = shape.ladderGain;
        k[mixResonanceGain] = shape.resonanceGain;
        k[mixLowDryGain] = shape.lowDryGain;
        k[mixClip] = shape.clip;
        k[mixExciterGain] = shape.exciterGain;
    }

    const float amount = 1.0f * tuning.dryBlend;
    k[dryAmount] = amount;
    k[dryKeep] = 1.0f - amount;
    const float gc = std::clamp (tuning.cutoffHz / std::max (0.34f * c.sampleRate, 1000.0f), 0.0f, 1.0f);
    k[colourOpening] = std::clamp (smoothstepUnit (gc) * (0.14f * 0.58f + 0.86f), 0.0f, 1.0f);
    k[chainLevel] = tuning.level;
    if (! settings)
        return;

    // Family blend of the MG ladder family: its share 0.72, the ladder weight k by the model.
    constexpr float blendWeights[4] { 0.62f, 0.8f, 0.96f, 1.14f };
    const float kw = blendWeights[model];
    k[blendLow] = 0.045f * kw + 0.1f;
    k[blendBand] = 0.48f * q + 0.38f;
    k[blendHigh] = 0.025f * q;
    putClip (k, blendClipPreGain, blendClipOffset, blendClipCurve, blendClipPostGain, blendClipRemoval,
             offsetClipShape (0.64f * u + 0.34f * q + 0.2f * v.driveColour, v.asymmetry));
    k[blendShaped] = 0.115f * q + 0.08f + 0.035f * u;
    k[blendLowpass] = 0.03f * kw + 0.05f;
    k[blendMain] = 0.08f * v.mainWeight + 0.92f;
    k[blendBandpass] = (0.05f * kw + 0.16f) * q + 0.095f;
    k[blendHighpass] = 0.018f * q;
    k[blendAmount] = 0.72f * v.blendAmount;
    k[blendGain] = v.blendGain;

    k[dryInputWeight] = 0.06f * u + 0.9f;

    // Kernel colour of the MG ladder family: (v, e, uf, t, r) = (0.78, 0.88, 0.92, 0.4, 0.58), kernel
    // row (A, w, C, B) = (0.055, 0.022, 0.011, 0.018).
    const float trebleLift = std::max (c.treble, 0.0f);
    k[colourFeed] = 0.006f * u + 0.004f;
    k[colourGain] = 0.08f * u + 0.84f;
    k[colourDetail] = (0.022f * u + 0.055f + 0.011f * h + 0.018f * trebleLift) * 0.58f * 0.4f;
    k[colourBody] = 0.009f * 0.78f * h;

    // The post stage rests while both the resonance and the drive are low.
    constexpr float postWeights[4] { 0.58f, 0.78f, 0.96f, 1.18f };
    const float rr = postWeights[model];
    const FamilyPostShape post = familyPostShape (c.modelResonance, u);
    const float m = post.m;
    k[postOn] = post.acts ? 1.0f : 0.0f;
    k[postLowpass] = 0.06f * rr + 0.06f;
    k[postBand] = 0.55f * m + 0.24f;
    k[postDrive] = 0.04f * u;
    putClip (k, postClipPreGain, postClipOffset, postClipCurve, postClipPostGain, postClipRemoval,
             offsetClipShape (0.34f * m + 0.56f * u, 0.18f * rr + 0.42f));
    k[postShaped] = (0.07f * rr + 0.1f) * m + 0.08f;
    k[postBody] = 1.0f - 0.018f * m;

    k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);

    const float e = std::clamp (h, 0.0f, 1.0f);
    const float order = std::clamp (static_cast<float> (c.order) / 4.0f, 0.25f, 1.0f);
    k[finalCubic] = 0.012f * e + 0.01f;
    k[finalLinear] = 0.11f * u + 1.0f;
    k[finalGain] = 0.06f * order + 0.82f;
    k[finalOut] = 1.0f - 0.018f * e;
}

// The constants that follow the tuning where the settings hold: the cascade's cutoff part, the mix's
// cutoff weights and the chain's cutoff-dependent factors.
constexpr int ladderCutoffSlots[] {
    LadderConstant::a,         LadderConstant::feedbackGain, LadderConstant::opening,       LadderConstant::mixWeight,
    LadderConstant::mixLowWeight, LadderConstant::dryAmount, LadderConstant::dryKeep,       LadderConstant::colourOpening,
    LadderConstant::chainLevel,
};

struct LadderLaneTraits
{
    using Batch = LadderLaneBatch;
    using Constants = LadderLaneConstants;

    static constexpr float exciterInputWeight = 0.62f;
    // One batch per sub-step count; a batch holding another stage count or tier runs first.
    static constexpr int maxSubSteps = 4;
    static constexpr int kinds = maxSubSteps;
    static constexpr const auto& cutoffSlots = ladderCutoffSlots;

    // An MG Ladder model on its own kernel.
    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept
    {
        const FilterVoicingContext& v = context.voicing;
        return kernel == mgLadderKernel && v.kernel == mgLadderKernel && v.family == FilterFamily::mgLadder
               && v.model >= 0 && v.model <= 3 && v.inputStage.saturator == InputStageShape::Saturator::resonant;
    }

    static int kindOf (const Constants& c) noexcept { return std::clamp (c.subSteps, 1, maxSubSteps) - 1; }
    static bool fits (const Batch& b, const Constants& c) noexcept { return b.stages == c.stages && b.low == c.low; }
    static void shape (Batch& b, const Constants& c) noexcept
    {
        b.stages = c.stages;
        b.low = c.low;
        b.subSteps = std::clamp (c.subSteps, 1, maxSubSteps);
    }

    static void workOutConstants (Constants& c, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        rsq::dsp::workOutConstants (c, f, channel, context, working, settings);
        c.low = working.quality < 1;
    }

    static void load (Batch& b, int i, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        const LadderState& state = f.ladderState[ch];
        for (int s = 0; s < 4; ++s)
            b.stage[s][i] = state.stage[s];
        b.previousInput[i] = state.previousInput;
        b.tiltState[i] = f.trebleTiltState[ch];
    }

    static void store (const Batch& b, int i, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        LadderState& state = f.ladderState[ch];
        for (int s = 0; s < 4; ++s)
            state.stage[s] = b.stage[s][i];
        state.previousInput = b.previousInput[i];
        f.trebleTiltState[ch] = b.tiltState[i];
    }

    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (auto& lanes : b.stage)
            lanes[to] = lanes[from];
        for (float* field : { b.previousInput, b.tiltState })
            field[to] = field[from];
    }

    static void runSse2 (Batch& b, int lanes) noexcept { ladderLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { ladderLanesAvx2 (b); }
};
} // namespace

int processLadderLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<LadderLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
