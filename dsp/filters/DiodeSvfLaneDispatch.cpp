#include "dsp/filters/DiodeSvfLaneDispatch.h"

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
#include <cstring>

namespace rsq::dsp
{
namespace
{
constexpr int32_t diodeSvfKernel = diodeSvfLaneKernel;

constexpr int maxCoreSubSteps = 2;
constexpr int maxLadderSubSteps = 3;

// One stage of core C: what stageC works out in line from the stage's coefficients and drive; its
// solve's gains alone where the settings hold.
void putStage (float (&k)[DiodeSvfConstant::count], int base, const ZeroDelaySvfCoefficients& c, float d,
               bool settings) noexcept
{
    using namespace DiodeSvfConstant;
    k[base + g] = c.g;
    k[base + kPlusG] = c.k + c.g;
    k[base + denominator] = 1.0f + c.g * (c.g + c.k);
    if (! settings)
        return;
    const float r = c.resonance;
    k[base + ceiling] = c.ceiling;
    k[base + inverseCeiling] = c.inverseCeiling;
    k[base + stateFeed] = 0.125f * r;
    k[base + secondFeed] = 0.018f * r;
    k[base + inputPreGain] = 1.0f + 0.85f * (0.4f * r + 1.02f * d);
    k[base + lowFromBand] = 0.066f * r;
    k[base + bandGain] = 0.36f * r + 1.0f;
    k[base + bandFromLow] = 0.038f * r;
    k[base + bandPreGain] = 1.0f + 0.85f * (0.34f * r + 0.52f * d);
    k[base + highFromBand] = 0.096f * r;
}

// diodeSoftClip's pre-gain for a drive amount b.
float diodeClipGain (float b) noexcept { return 1.0f + 0.34f * std::clamp (b, 0.0f, 1.0f); }


// The lane constants of one channel for its context and quality: each the same expression, in the
// same order, as the scalar model evaluates in line. With `settings` false the settings are those
// the constants were last worked out for, and only the constants that follow the cutoff are worked
// out again. The sub-step counts and tier go into the cache record.
void workOutConstants (DiodeSvfLaneConstants& cache, VoiceFilter& f, int channel, const ModelSampleContext& context,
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
    if (settings)
    {
        cache.low = quality < 1;
        cache.coreSubSteps = cache.low ? 1 : filterOversamplingFactor (w, dr, quality, OversamplingRule::diodeSvf);
    }
    const CoreCCoefficients core = coreCCoefficients ({ 0.0f, shape.coreCutoffHz, w, dr }, fs, cache.coreSubSteps);
    putStage (k, firstStage, core.first, core.drive, settings);
    if (! cache.low)
        putStage (k, secondStage, core.second, core.drive, settings);
    const float u = std::clamp (w, 0.0f, 0.94f);
    if (cache.low)
    {
        const float a = coreCSingleRatePole (shape.coreCutoffHz, fs);
        k[poleCoefficient] = a;
        k[poleBGain] = (0.08f * u + 0.88f) * a;
    }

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

    k[chainLevel] = tuning.level;
    if (! settings)
        return;

    const InputStageShape& stage = c.inputStage;
    k[stageGain] = stage.gain;
    k[stagePreGain] = stage.preGain;
    k[stageOffset] = stage.offset;
    k[stageEvenDrive] = stage.evenDrive;
    k[stageBias] = stage.bias;
    k[stagePostGain] = stage.postGain;
    k[stageClean] = stage.clean;
    k[stageDriveLift] = stage.driveLift;
    k[stageLoss] = stage.loss;

    k[coreHighFromBand] = 0.022f * core.resonance;
    const float v = core.drive;
    k[poleAFeed] = 0.08f * u + 0.12f;
    k[poleBFeed] = 0.035f * u;
    k[singleBandFromPoles] = 0.42f * u + 0.62f;
    k[singleBandFromCore] = 0.34f * u + 0.86f;
    k[singleBandClipGain] = diodeClipGain (0.28f * u + 0.38f * v);
    k[singleHighFromBand] = 0.07f * u;
    k[singleHighFromInput] = 0.018f * v;
    k[singleHighClipGain] = diodeClipGain (0.3f * v + 0.18f * u);
    k[singleLowFromBand] = 0.03f * u;
    k[singleLowClipGain] = diodeClipGain (0.24f * u + 0.42f * v);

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

    k[blendY] = sw.blendY;
    k[blendX] = sw.blendX;
    k[blendZ] = sw.blendZ;
    k[blendB] = sw.blendB;
    k[blendPreGain] = sw.blendPreGain;
    k[blendClipped] = sw.mixClipped;
    k[blendA] = sw.mixA;
    k[blendBand] = sw.mixY;
    k[drive] = dr;
    k[blendAmount] = sw.blendAmount;
    k[blendGain] = sw.blendGain;

    k[colourInput] = sw.colourInput;
    k[colourFamilyInput] = sw.colourFamilyInput;
    k[colourGain] = sw.colourGain;
    k[colourDifference] = sw.colourDifference;
    k[colourCurve] = sw.colourCurve;
    k[colourOut] = sw.colourOut;

    k[postOn] = sw.post ? 1.0f : 0.0f;
    k[postY] = sw.postY;
    k[postZ] = sw.postZ;
    k[postB] = sw.postB;
    k[postPreGain] = sw.postPreGain;
    k[postClipped] = sw.postClipped;
    k[postA] = sw.postA;
    k[postGain] = sw.postGain;
    k[postAmount] = sw.postAmount;

    k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);

    k[finalSquare] = sw.finalSquare;
    k[finalPreGain] = sw.finalPreGain;
    k[finalGain] = sw.finalGain;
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
    using Constants = DiodeSvfLaneConstants;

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

void processDiodeSvfLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    processKernelLanes<DiodeSvfLaneTraits> (voices, voiceCount, set);
}
} // namespace rsq::dsp
