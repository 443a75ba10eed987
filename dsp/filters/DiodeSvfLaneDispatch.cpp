#include "dsp/filters/DiodeSvfLaneDispatch.h"

#include "dsp/filters/DiodeFamilyLaneConstants.h"
#include "dsp/filters/DiodeSvfLaneBatch.h"

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/LadderCascade.h"
#include "dsp/filters/LaneDispatch.h"
#include "dsp/filters/SelfOscillation.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace rsq::dsp
{
namespace
{
constexpr int32_t diodeSvfKernel = diodeSvfLaneKernel;

constexpr int maxCoreSubSteps = 2;
constexpr int maxLadderSubSteps = 3;

// A channel's constants with what those that follow the effective resonance and the drive alone
// (core C's gains and tier, the ladder's settings part, the mix) were worked out for. A smoothed
// resonance moves the input stage and the voicing chain on every sample, while the effective
// resonance often rests at its ceiling: those constants then hold.
struct DiodeSvfDispatchConstants : DiodeSvfLaneConstants
{
    bool tuningValid = false;
    int tuningType = 0;
    int tuningQuality = 0;
    double tuningSampleRate = 0.0;
    uint32_t tuningResonance = 0; // bit patterns
    uint32_t tuningDrive = 0;
};

// The lane constants of one channel for its context and quality: each the same expression, in the
// same order, as the scalar model evaluates in line. With `settings` false the settings are those
// the constants were last worked out for, and only the constants that follow the cutoff are worked
// out again. The sub-step counts and tier go into the cache record.
void workOutConstants (DiodeSvfDispatchConstants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
                       const FilterSettings& working, bool settings) noexcept
{
    using namespace DiodeSvfConstant;
    float (&k)[DiodeSvfConstant::count] = cache.value;
    const auto ch = static_cast<std::size_t> (channel);
    const FilterVoicingContext& c = context.voicing;
    const FilterStageWeights& sw = context.stageWeights;
    const KernelTuning& tuning = context.tuning[ch];
    const double fs = f.sampleRate;
    const float w = tuning.resonance;
    const float fc = tuning.cutoffHz;
    const float dr = c.drive;
    const int quality = working.quality;
    // Whether the constants that follow the effective resonance and the drive are to be worked out.
    const bool tuningMoved = settings
                             && ! (cache.tuningValid && cache.tuningType == working.type && cache.tuningQuality == quality
                                   && cache.tuningSampleRate == fs && cache.tuningResonance == std::bit_cast<uint32_t> (w)
                                   && cache.tuningDrive == std::bit_cast<uint32_t> (dr));
    if (tuningMoved)
    {
        cache.tuningValid = true;
        cache.tuningType = working.type;
        cache.tuningQuality = quality;
        cache.tuningSampleRate = fs;
        cache.tuningResonance = std::bit_cast<uint32_t> (w);
        cache.tuningDrive = std::bit_cast<uint32_t> (dr);
    }

    KernelInput in;
    in.model = c.model;
    in.kernel = diodeSvfKernel;
    in.order = c.order;
    in.quality = quality;
    in.sampleRate = fs;
    in.resonance = w;
    in.drive = dr;
    in.cutoffHz = fc;
    in.dryBlend = tuning.dryBlend;
    const DiodeSvf24Shape shape = diodeSvf24Shape (in);

    // Core C: one stage and two one-poles at quality 0, two stages oversampled above it.
    const CoreLane core { 0.0f, shape.coreCutoffHz, w, dr };
    if (tuningMoved)
    {
        const DiodeCoreShape coreShape = diodeCoreShape (core, quality);
        cache.low = coreShape.low;
        cache.coreSubSteps = coreShape.subSteps;
    }
    workOutDiodeCore (k, core, fs, { cache.low, cache.coreSubSteps }, tuningMoved);

    // The diode ladder, on the channel's own set-up cache (the one the scalar path keeps).
    const LadderCoefficientCache& setUp = ladderSetUp (f.diodeLadderSetUp[ch], shape.ladderCutoffHz, shape.ladderResonance,
                                                       shape.ladderDrive, fs, 1, 4, quality, OversamplingRule::diodeLadder);
    const LadderCoefficients& lc = setUp.k;
    k[ladderA] = lc.a;
    k[ladderFeedbackGain] = lc.feedbackGain;

    const float amount = 1.0f * tuning.dryBlend;
    k[dryAmount] = amount;
    k[dryKeep] = 1.0f - amount;

    const float gc = std::clamp (fc / sw.colourSpan, 0.0f, 1.0f);
    k[colourOpening] = std::clamp (smoothstepUnit (gc) * sw.colourEnvelope, 0.0f, 1.0f);

    const float hc = std::clamp (fc / sw.lowpassSpan, 0.0f, 1.0f);
    const float l = std::clamp (w, 0.0f, 1.0f);
    const float opening = smoothstepUnit (hc);
    k[lowpassStep] = std::clamp ((0.08f * hc + 0.07f) * sw.lowpassRate, 0.045f, 0.22f);
    k[lowpassDip] = (0.038f * l + 0.05f) * opening * sw.lowpassDifference;
    k[lowpassLift] = sw.lowpassState * l * opening;

    workOutDiodeChain (k, sw, dr, working.treble, tuning.level, settings);
    if (! settings)
        return;

    workOutDiodeInputStage (k, c.inputStage);
    k[colourInput] = sw.colourInput;
    k[colourFamilyInput] = sw.colourFamilyInput;
    k[colourGain] = sw.colourGain;
    k[colourDifference] = sw.colourDifference;
    k[colourCurve] = sw.colourCurve;
    k[colourOut] = sw.colourOut;
    if (! tuningMoved)
        return;

    cache.ladderSubSteps = setUp.count;
    k[ladderF] = lc.f;
    k[ladderFeedback] = lc.feedback;
    k[ladderFeedbackMix] = lc.feedbackMix;
    k[ladderInputClipGain] = lc.inputClipGain;
    for (int i = 0; i < 4; ++i)
    {
        k[ladderStageSelf0 + i] = lc.stageSelf[i];
        k[ladderStageKnee0 + i] = lc.stageKnee[i];
    }
    k[ladderStageClipGain] = lc.stageClipGain;
    k[ladderLeak] = lc.leak;
    k[ladderDetail] = lc.detail;
    k[ladderMainWeight] = lc.mainWeight;
    k[ladderSpreadWeight] = lc.spreadWeight;
    k[ladderLoss] = lc.loss;
    k[ladderPullDrive] = lc.pullDrive;
    k[ladderOutputGain] = lc.outputGain;
    k[ladderOutputKnee] = lc.outputKnee;

    k[mixBandFromLadder] = 0.08f * w + 0.14f;
    k[mixHighFromLow] = 0.05f * w + 0.1f;
    k[mixLow] = 0.18f * dr + 1.16f;
    k[mixBand] = 0.72f * w + 0.34f;
    k[mixHigh] = 0.05f * w;
    k[mixInput] = 0.018f * dr + 0.01f;
    k[mixExciter] = 0.16f * w + 0.86f;
    k[dryInputWeight] = 0.05f * dr + 0.88f;
}

// Whether this sample of a voice runs on the lanes: Diode SVF 24 on its own kernel, with the voicing
// stages the kernel is written for.
bool takesDiodeSvfLanes (const ModelSampleContext& context, int32_t kernel) noexcept
{
    const FilterVoicingContext& v = context.voicing;
    const FilterStageWeights& w = context.stageWeights;
    return kernel == diodeSvfKernel && v.kernel == diodeSvfKernel && v.family == FilterFamily::diode
           && v.inputStage.saturator == InputStageShape::Saturator::even && w.family && w.colour && w.lowpassColour;
}

struct DiodeSvfLaneTraits
{
    using Batch = DiodeSvfLaneBatch;
    using Constants = DiodeSvfDispatchConstants;

    static constexpr float exciterInputWeight = 0.36f;
    // One batch for quality 0, one per pair of sub-step counts above it.
    static constexpr int kinds = 1 + maxCoreSubSteps * maxLadderSubSteps;
    static constexpr const auto& cutoffSlots = diodeSvfCutoffSlots;

    static bool takes (const ModelSampleContext& context, int32_t kernel) noexcept { return takesDiodeSvfLanes (context, kernel); }

    static int kindOf (const Constants& c) noexcept
    {
        if (c.coreSubSteps < 1 || c.coreSubSteps > maxCoreSubSteps || c.ladderSubSteps < 1 || c.ladderSubSteps > maxLadderSubSteps)
            return -1;
        return c.low ? 0 : 1 + (c.coreSubSteps - 1) * maxLadderSubSteps + (c.ladderSubSteps - 1);
    }
    static bool fits (const Batch&, const Constants&) noexcept { return true; }
    static void shape (Batch& b, const Constants& c) noexcept
    {
        b.low = c.low;
        b.coreSubSteps = c.coreSubSteps;
        b.ladderSubSteps = c.ladderSubSteps;
    }

    static void workOutConstants (Constants& c, VoiceFilter& f, int channel, const ModelSampleContext& context,
                                  const FilterSettings& working, bool settings) noexcept
    {
        rsq::dsp::workOutConstants (c, f, channel, context, working, settings);
    }

    static void load (Batch& b, int i, const VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        const TwinSvfState& core = f.diodeState[ch];
        b.core[0][i] = core.stage1S1;
        b.core[1][i] = core.stage1S2;
        b.core[2][i] = core.stage2S1;
        b.core[3][i] = core.stage2S2;
        b.corePrevious[i] = core.previousInput;
        const LadderState& ladder = f.diodeLadderState[ch];
        for (int s = 0; s < 4; ++s)
            b.ladder[s][i] = ladder.stage[s];
        b.ladderPrevious[i] = ladder.previousInput;
        b.lowpassState[i] = f.lowpassColourState[ch];
        b.tiltState[i] = f.trebleTiltState[ch];
    }

    static void store (const Batch& b, int i, VoiceFilter& f, int channel) noexcept
    {
        const auto ch = static_cast<std::size_t> (channel);
        f.diodeState[ch] = { b.core[0][i], b.core[1][i], b.core[2][i], b.core[3][i], b.corePrevious[i] };
        LadderState& ladder = f.diodeLadderState[ch];
        for (int s = 0; s < 4; ++s)
            ladder.stage[s] = b.ladder[s][i];
        ladder.previousInput = b.ladderPrevious[i];
        f.lowpassColourState[ch] = b.lowpassState[i];
        f.trebleTiltState[ch] = b.tiltState[i];
    }

    static void copyState (Batch& b, int to, int from) noexcept
    {
        for (auto& lanes : b.core)
            lanes[to] = lanes[from];
        for (auto& lanes : b.ladder)
            lanes[to] = lanes[from];
        for (float* field : { b.corePrevious, b.ladderPrevious, b.lowpassState, b.tiltState })
            field[to] = field[from];
    }

    static void runSse2 (Batch& b, int lanes) noexcept { diodeSvfLanesSse2 (b, lanes); }
    static void runAvx2 (Batch& b) noexcept { diodeSvfLanesAvx2 (b); }
};
} // namespace

int processDiodeSvfLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    return processKernelLanes<DiodeSvfLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
