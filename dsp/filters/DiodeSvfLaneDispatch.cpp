#include "dsp/filters/DiodeSvfLaneDispatch.h"

#include "dsp/filters/DiodeSvfLaneBatch.h"

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/LadderCascade.h"
#include "dsp/filters/LaneSettingsKey.h"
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

// How much of the exciter enters the input stage of this kernel.
constexpr float exciterInputWeight = 0.36f;

constexpr int maxCoreSubSteps = 2;
constexpr int maxLadderSubSteps = 3;

// The channels waiting for the lane kernel: one batch for quality 0, one per pair of sub-step counts
// above it.
struct DiodeSvfLaneQueue
{
    static constexpr int kinds = 1 + maxCoreSubSteps * maxLadderSubSteps;

    // The lanes of one batch waiting for the kernel, and where each lane's results go.
    struct Pending
    {
        DiodeSvfLaneBatch batch;
        int lanes = 0;
        VoiceFilter* filter[DiodeSvfLaneBatch::width] {};
        int channel[DiodeSvfLaneBatch::width] {};
        float* output[DiodeSvfLaneBatch::width] {};

        // Whose constants each lane holds: a lane that serves the same channel as on the last sample,
        // with constants that have not been worked out again since, keeps them.
        const DiodeSvfLaneConstants* constantsOf[DiodeSvfLaneBatch::width] {};
        unsigned long long constantsStamp[DiodeSvfLaneBatch::width] {};
        unsigned long long cutoffStamp[DiodeSvfLaneBatch::width] {};
    };

    Pending pending[kinds];

    DiodeSvfLaneQueue() noexcept
    {
        for (int kind = 0; kind < kinds; ++kind)
        {
            DiodeSvfLaneBatch& b = pending[kind].batch;
            b.low = kind == 0;
            b.coreSubSteps = kind == 0 ? 1 : 1 + (kind - 1) / maxLadderSubSteps;
            b.ladderSubSteps = kind == 0 ? 1 : 1 + (kind - 1) % maxLadderSubSteps;
        }
    }

    static int kindOf (bool low, int coreSubSteps, int ladderSubSteps) noexcept
    {
        return low ? 0 : 1 + (coreSubSteps - 1) * maxLadderSubSteps + (ladderSubSteps - 1);
    }
};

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

    keepLaneSettings (cache, working, fs);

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

// Brings one channel's constants up to its context: all of them where the settings moved, the
// cutoff's alone where they hold. The right channel takes the left's where their tunings are the
// same numbers (no self-oscillation seed pulls them apart).
void updateConstants (DiodeSvfLaneConstants (&caches)[filterChannelCount], VoiceFilter& f, int channel,
                      const ModelSampleContext& context, const FilterSettings& working) noexcept
{
    DiodeSvfLaneConstants& cache = caches[channel];
    if (cache.revision == context.revision && cache.quality == working.quality)
        return;
    const bool settings = ! sameLaneSettings (cache, working, f.sampleRate);
    const DiodeSvfLaneConstants& left = caches[0];
    if (channel == 1 && left.revision == context.revision && sameLaneSettings (left, working, f.sampleRate)
        && std::memcmp (&context.tuning[0], &context.tuning[1], sizeof (KernelTuning)) == 0)
    {
        if (settings)
        {
            const unsigned long long stamp = cache.stamp, cutoffStamp = cache.cutoffStamp;
            cache = left;
            cache.stamp = stamp;
            cache.cutoffStamp = cutoffStamp;
        }
        else
            for (int slot : diodeSvfCutoffSlots)
                cache.value[slot] = left.value[slot];
    }
    else
        workOutConstants (cache, f, channel, context, working, settings);
    cache.revision = context.revision;
    ++(settings ? cache.stamp : cache.cutoffStamp);
}

void copyLane (DiodeSvfLaneBatch& b, int to, int from) noexcept
{
    for (auto& lanes : b.constant)
        lanes[to] = lanes[from];
    for (auto& lanes : b.core)
        lanes[to] = lanes[from];
    for (auto& lanes : b.ladder)
        lanes[to] = lanes[from];
    for (float* field : { b.input, b.excited, b.exciter, b.corePrevious, b.ladderPrevious, b.lowpassState, b.tiltState })
        field[to] = field[from];
}

void runBatch (DiodeSvfLaneQueue::Pending& pending, FilterLaneSet set) noexcept
{
    if (pending.lanes == 0)
        return;
    DiodeSvfLaneBatch& b = pending.batch;
    // Unused lanes repeat the first one; their results are dropped. Four lanes or fewer take one
    // SSE step even where AVX2 is available.
    const bool wide = set == FilterLaneSet::avx2 && pending.lanes > 4;
    const int used = pending.lanes > 4 ? DiodeSvfLaneBatch::width : 4;
    for (int i = pending.lanes; i < used; ++i)
    {
        copyLane (b, i, 0);
        pending.constantsOf[i] = nullptr;
    }
    if (wide)
        diodeSvfLanesAvx2 (b);
    else
        diodeSvfLanesSse2 (b, pending.lanes);

    for (int i = 0; i < pending.lanes; ++i)
    {
        VoiceFilter& f = *pending.filter[i];
        const int channel = pending.channel[i];
        const auto ch = static_cast<std::size_t> (channel);
        f.diodeState[ch] = { b.core[0][i], b.core[1][i], b.core[2][i], b.core[3][i], b.corePrevious[i] };
        LadderState& ladder = f.diodeLadderState[ch];
        for (int s = 0; s < 4; ++s)
            ladder.stage[s] = b.ladder[s][i];
        ladder.previousInput = b.ladderPrevious[i];
        f.lowpassColourState[ch] = b.lowpassState[i];
        f.trebleTiltState[ch] = b.tiltState[i];
        if (b.failed[i] != 0.0f)
            clearKernelGroupState (f, channel, diodeSvfKernel);
        *pending.output[i] = b.output[i];
    }
    pending.lanes = 0;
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

// One channel's lane: the exciter worked out here, the constants from the channel's cache, the rest
// of its sample left to the kernel. False (and nothing queued) where its sub-step counts have no batch.
bool queueChannel (DiodeSvfLaneQueue& queue, DiodeSvfLaneConstants& cache, VoiceFilter& f, int channel, float input,
                   float* output, const ModelSampleContext& context, FilterLaneSet set) noexcept
{
    const auto ch = static_cast<std::size_t> (channel);
    if (cache.coreSubSteps < 1 || cache.coreSubSteps > maxCoreSubSteps || cache.ladderSubSteps < 1
        || cache.ladderSubSteps > maxLadderSubSteps)
        return false;

    DiodeSvfLaneQueue::Pending& p = queue.pending[DiodeSvfLaneQueue::kindOf (cache.low, cache.coreSubSteps, cache.ladderSubSteps)];
    DiodeSvfLaneBatch& b = p.batch;
    const int i = p.lanes;
    const float exciter = selfOscillationExciter (f.exciterPhase[ch], f.exciterLevel[ch], context.exciter[ch],
                                                  context.tuning[ch].cutoffHz, context.exciterGateStep);
    b.input[i] = input;
    b.excited[i] = input + exciterInputWeight * exciter;
    b.exciter[i] = exciter;
    if (p.constantsOf[i] != &cache || p.constantsStamp[i] != cache.stamp)
    {
        // Unrolled: each slot a load and a store at fixed offsets.
#pragma GCC unroll 128
        for (int j = 0; j < DiodeSvfConstant::count; ++j)
            b.constant[j][i] = cache.value[j];
        p.constantsOf[i] = &cache;
        p.constantsStamp[i] = cache.stamp;
        p.cutoffStamp[i] = cache.cutoffStamp;
    }
    else if (p.cutoffStamp[i] != cache.cutoffStamp)
    {
        for (int slot : diodeSvfCutoffSlots)
            b.constant[slot][i] = cache.value[slot];
        p.cutoffStamp[i] = cache.cutoffStamp;
    }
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

    p.filter[i] = &f;
    p.channel[i] = channel;
    p.output[i] = output;
    if (++p.lanes == DiodeSvfLaneBatch::width)
        runBatch (p, set);
    return true;
}

// Runs every batch still waiting.
void runDiodeSvfLanes (DiodeSvfLaneQueue& queue, FilterLaneSet set) noexcept
{
    for (DiodeSvfLaneQueue::Pending& p : queue.pending)
        runBatch (p, set);
}
} // namespace

void processDiodeSvfLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    // Four voices at a time, so each channel keeps its lane (and the constants in it) from sample to
    // sample; the voices are independent, so the order they are stepped in changes nothing.
    constexpr int groupSize = DiodeSvfLaneBatch::width / filterChannelCount;
    for (int first = 0; first < voiceCount; first += groupSize)
    {
        const int last = std::min (first + groupSize, voiceCount);
        int longest = 0;
        for (int v = first; v < last; ++v)
            longest = std::max (longest, voices[v]->count);

        DiodeSvfLaneQueue queue;
        DiodeSvfLaneConstants constants[groupSize][filterChannelCount];
        bool contextHeld[groupSize] {};
        for (int k = 0; k < longest; ++k)
        {
            for (int v = first; v < last; ++v)
            {
                FilterLaneVoice& job = *voices[v];
                if (k >= job.count)
                    continue;
                VoiceFilter& f = *job.filter;
                const StereoSample input = job.input[k];
                StereoSample& output = job.output[k];

                VoiceFilter::ModelStep step;
                if (! f.beginSample (input, job.settingsAt (k), job.envelope[k], job.cutoffModulationAt (k), job.note, step, output))
                    continue;
                // A repeated step finds the context the voice's last step in this block worked out, unchanged.
                bool& held = contextHeld[v - first];
                const ModelSampleContext& context = f.stepRepeated && held
                                                        ? f.modelContext
                                                        : modelSampleContext (f.modelContext, step.working, step.cutoffHz, f.sampleRate);
                held = true;
                DiodeSvfLaneConstants (&cache)[filterChannelCount] = constants[v - first];
                const bool lanes = takesDiodeSvfLanes (context, step.kernel);
                if (lanes)
                    for (int ch = 0; ch < filterChannelCount; ++ch)
                        updateConstants (cache, f, ch, context, step.working);
                if (! lanes
                    || ! queueChannel (queue, cache[0], f, 0, input.left, &output.left, context, set))
                {
                    output = f.processModelStereo (input, step.working, step.cutoffHz, step.kernel);
                    continue;
                }
                if (! queueChannel (queue, cache[1], f, 1, input.right, &output.right, context, set))
                    output.right = f.processModelSample (1, input.right, step.working, step.cutoffHz, step.kernel);
            }
            runDiodeSvfLanes (queue, set);
        }
    }
}
} // namespace rsq::dsp
