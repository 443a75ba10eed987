#include "dsp/filters/FilterLanes.h"

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterVoicing.h"
#include "dsp/filters/LadderLaneDispatch.h"
#include "dsp/filters/ProTptLaneBatch.h"
#include "dsp/filters/SelfOscillation.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
const FilterLaneSet startUpLaneSet = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? FilterLaneSet::avx2 : FilterLaneSet::sse2;
}();

bool isProTptKernel (int32_t kernel) noexcept { return kernel >= 32 && kernel <= 36; }

// The lanes of one Pro TPT batch waiting for the kernel, and where each lane's results go.
struct PendingBatch
{
    ProTptLaneBatch batch;
    int lanes = 0;
    VoiceFilter* filter[ProTptLaneBatch::width] {};
    int channel[ProTptLaneBatch::width] {};
    float* output[ProTptLaneBatch::width] {};

    // Whose constants each lane holds: a lane that serves the same channel as on the last sample,
    // with constants that have not been worked out again since, keeps them.
    const ProTptLaneConstants* constantsOf[ProTptLaneBatch::width] {};
    unsigned long long constantsStamp[ProTptLaneBatch::width] {};
};

// The lane constants of one channel for its context, tuning and sub-step count: each the same
// expression, in the same order, as the scalar model evaluates in line.
void workOutConstants (float (&k)[ProTptConstant::count], const ModelSampleContext& context, const KernelTuning& tuning,
                       const FilterSettings& working, int32_t kernel, int subSteps, double fs) noexcept
{
    using namespace ProTptConstant;
    const FilterVoicingContext& c = context.voicing;
    const FilterVoicing& v = c.voicing;
    const float q = c.familyResonance;
    const float u = c.drive;
    const float h = c.resonanceCurveValue;
    const float w = tuning.resonance;
    const float fc = tuning.cutoffHz;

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

    const float cutoff = clampFilterCutoff ((kernel == 32 ? 1.08f : 1.0f) * fc, fs);
    const ZeroDelaySvfCoefficients svf = proTptSvfCoefficients (cutoff, w, subSteps, fs);
    const float r = svf.resonance;
    const float d = std::clamp (u, 0.0f, 1.0f);
    k[g] = svf.g;
    k[kPlusG] = svf.k + svf.g;
    k[denominator] = 1.0f + svf.g * (svf.g + svf.k);
    k[ceiling] = svf.ceiling;
    k[inverseCeiling] = svf.inverseCeiling;
    k[inputGain] = 0.28f * d + 1.0f + 0.018f * r;
    k[stateFeed] = 0.026f * r;
    k[lowFromBand] = 0.036f * r;
    k[bandGain] = 0.14f * r + 0.92f;
    k[bandFromLow] = 0.018f * r;
    k[highFromBand] = 0.02f * r;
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
    const float gc = std::clamp (fc / std::max (0.34f * c.sampleRate, 1000.0f), 0.0f, 1.0f);
    k[colourOpening] = std::clamp (smoothstepUnit (gc) * (0.14f * 0.7f + 0.86f), 0.0f, 1.0f);
    k[colourFeed] = 0.006f * u + 0.004f;
    k[colourGain] = 0.08f * u + 0.84f;
    k[colourDetail] = (0.01f * u + 0.024f + 0.007f * h + 0.006f * trebleLift) * 0.7f * 0.5f;
    k[colourBody] = 0.009f * 0.42f * h;

    // Lowpass colour of the family: (r, o, mm) = (1.08, 0.42, 0.82).
    const float hc = std::clamp (fc / std::max (0.32f * c.sampleRate, 1000.0f), 0.0f, 1.0f);
    const float l = std::clamp (w, 0.0f, 1.0f);
    const float opening = smoothstepUnit (hc);
    k[lowpassStep] = std::clamp ((0.08f * hc + 0.07f) * 1.08f, 0.045f, 0.22f);
    k[lowpassDip] = (0.038f * l + 0.05f) * opening * 0.82f;
    k[lowpassLift] = 0.032f * 0.42f * l * opening;

    k[chainLevel] = tuning.level;

    // The post stage rests while both the resonance and the drive are low.
    const float mq = c.modelResonance;
    const float m = mq < 0.0f ? 0.0f : std::min (mq, 1.0f);
    const bool rests = mq < 0.0f ? u < 0.025f : (m < 0.045f && u < 0.025f);
    k[postOn] = rests ? 0.0f : 1.0f;
    k[postBand] = 0.045f * m + 0.022f;
    k[postBody] = 0.995f - 0.01f * m;

    k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);
    k[finalGain] = 0.955f - 0.02f * std::clamp (h, 0.0f, 1.0f);
}

int laneSubSteps (const ModelSampleContext& context, const KernelTuning& tuning, const FilterSettings& working) noexcept
{
    return filterOversamplingFactor (tuning.resonance, context.voicing.drive, working.quality, OversamplingRule::proTpt);
}

// One channel's lane: the exciter worked out here, the constants from the channel's cache, the rest
// of its sample left to the kernel.
void fillLane (PendingBatch& p, int i, VoiceFilter& f, int channel, float input, const ModelSampleContext& context,
               const FilterSettings& working, int32_t kernel, int subSteps) noexcept
{
    ProTptLaneBatch& b = p.batch;
    const auto ch = static_cast<std::size_t> (channel);
    const KernelTuning& tuning = context.tuning[ch];
    const double fs = f.sampleRate;

    const float exciter = selfOscillationExciter (f.exciterPhase[ch], f.exciterLevel[ch], kernel, context.voicing.model,
                                                  tuning.cutoffHz, tuning.resonance, context.voicing.drive,
                                                  filterChannelSign (channel), fs, context.exciterGateStep);
    b.input[i] = input;
    b.excited[i] = input + 0.62f * exciter;

    ProTptLaneConstants& cache = f.proTptLaneConstants[ch];
    if (cache.revision != context.revision || cache.subSteps != subSteps || cache.kernel != kernel)
    {
        workOutConstants (cache.value, context, tuning, working, kernel, subSteps, fs);
        cache.revision = context.revision;
        cache.subSteps = subSteps;
        cache.kernel = kernel;
        ++cache.stamp;
    }
    if (p.constantsOf[i] != &cache || p.constantsStamp[i] != cache.stamp)
    {
        for (int j = 0; j < ProTptConstant::count; ++j)
            b.constant[j][i] = cache.value[j];
        p.constantsOf[i] = &cache;
        p.constantsStamp[i] = cache.stamp;
    }

    const SvfCoreState& core = f.proTptState[ch];
    b.s1[i] = core.s1;
    b.s2[i] = core.s2;
    b.previousInput[i] = core.previousInput;
    b.lowpassState[i] = f.lowpassColourState[ch];
    b.tiltState[i] = f.trebleTiltState[ch];
}

void copyLane (ProTptLaneBatch& b, int to, int from) noexcept
{
    for (auto& lanes : b.constant)
        lanes[to] = lanes[from];
    for (float* field : { b.input, b.excited, b.s1, b.s2, b.previousInput, b.lowpassState, b.tiltState })
        field[to] = field[from];
}

void runBatch (PendingBatch& pending, FilterLaneSet set) noexcept
{
    if (pending.lanes == 0)
        return;
    ProTptLaneBatch& b = pending.batch;
    // Unused lanes repeat the first one; their results are dropped. Four lanes or fewer take one
    // SSE step even where AVX2 is available.
    const bool wide = set == FilterLaneSet::avx2 && pending.lanes > 4;
    const int used = pending.lanes > 4 ? ProTptLaneBatch::width : 4;
    for (int i = pending.lanes; i < used; ++i)
    {
        copyLane (b, i, 0);
        pending.constantsOf[i] = nullptr;
    }
    if (wide)
        proTptLanesAvx2 (b);
    else
        proTptLanesSse2 (b, pending.lanes);

    for (int i = 0; i < pending.lanes; ++i)
    {
        VoiceFilter& f = *pending.filter[i];
        const auto ch = static_cast<std::size_t> (pending.channel[i]);
        f.proTptState[ch] = { b.s1[i], b.s2[i], b.previousInput[i] };
        f.lowpassColourState[ch] = b.lowpassState[i];
        f.trebleTiltState[ch] = b.tiltState[i];
        if (b.failed[i] != 0.0f)
            f.proTptState[ch] = {};
        *pending.output[i] = b.output[i];
    }
    pending.lanes = 0;
}

bool hasLaneKernel (const FilterSettings& settings) noexcept
{
    return settings.enabled && settings.type != FilterModelCode::none && ! isLiteFilterModel (settings.type)
           && (isProTptKernel (filterKernelOf (settings.type)) || filterKernelOf (settings.type) == mgLadderLaneKernel);
}

void processAlone (FilterLaneVoice& job) noexcept
{
    for (int k = 0; k < job.count; ++k)
        job.output[k] = job.filter->processSample (job.input[k], job.settings, job.envelope[k], 0.0f, job.note);
}
} // namespace

FilterLaneSet widestFilterLaneSet() noexcept { return startUpLaneSet; }

void processFilterLanes (FilterLaneVoice* voices, int voiceCount, FilterLaneSet set) noexcept
{
    // A voice whose model has no lane kernel runs its whole block on its own, as the voice would; so
    // do all voices when fewer than two could share the lanes (a lone voice's two channels already
    // run side by side on the scalar path).
    FilterLaneVoice* laneVoices[maxFilterLaneVoices];
    int laneCount = 0;
    for (int v = 0; v < voiceCount; ++v)
        if (set != FilterLaneSet::scalar && hasLaneKernel (voices[v].settings) && laneCount < maxFilterLaneVoices)
            laneVoices[laneCount++] = &voices[v];
    if (laneCount < 2)
        laneCount = 0;
    for (int v = 0; v < voiceCount; ++v)
        if (std::find (laneVoices, laneVoices + laneCount, &voices[v]) == laneVoices + laneCount)
            processAlone (voices[v]);

    // The MG Ladder voices run in groups of their own.
    FilterLaneVoice* ladderVoices[maxFilterLaneVoices];
    int ladderCount = 0, otherCount = 0;
    for (int v = 0; v < laneCount; ++v)
    {
        if (filterKernelOf (laneVoices[v]->settings.type) == mgLadderLaneKernel)
            ladderVoices[ladderCount++] = laneVoices[v];
        else
            laneVoices[otherCount++] = laneVoices[v];
    }
    laneCount = otherCount;
    processLadderLanes (ladderVoices, ladderCount, set);

    int longest = 0;
    for (int v = 0; v < laneCount; ++v)
        longest = std::max (longest, laneVoices[v]->count);

    // One batch per oversampling factor, so that every lane of a batch runs the same sub-steps.
    constexpr int maxSubSteps = 4;
    PendingBatch pending[maxSubSteps];

    for (int k = 0; k < longest; ++k)
    {
        for (int v = 0; v < laneCount; ++v)
        {
            FilterLaneVoice& job = *laneVoices[v];
            if (k >= job.count)
                continue;
            VoiceFilter& f = *job.filter;
            const StereoSample input = job.input[k];
            StereoSample& output = job.output[k];

            VoiceFilter::ModelStep step;
            if (! f.beginSample (input, job.settings, job.envelope[k], 0.0f, job.note, step, output))
                continue;
            const ModelSampleContext& context = modelSampleContext (f.modelContext, step.working, step.cutoffHz, f.sampleRate);
            if (! isProTptKernel (step.kernel) || context.voicing.kernel != step.kernel
                || context.voicing.inputStage.saturator != InputStageShape::Saturator::even)
            {
                output = f.processModelStereo (input, step.working, step.cutoffHz, step.kernel);
                continue;
            }

            const float channelInput[2] { input.left, input.right };
            float* channelOutput[2] { &output.left, &output.right };
            for (int ch = 0; ch < filterChannelCount; ++ch)
            {
                const int n = laneSubSteps (context, context.tuning[ch], step.working);
                PendingBatch& p = pending[std::clamp (n, 1, maxSubSteps) - 1];
                if (p.lanes > 0 && p.batch.kernel != step.kernel)
                    runBatch (p, set);
                p.batch.kernel = step.kernel;
                p.batch.subSteps = n;
                fillLane (p, p.lanes, f, ch, channelInput[ch], context, step.working, step.kernel, n);
                p.filter[p.lanes] = &f;
                p.channel[p.lanes] = ch;
                p.output[p.lanes] = channelOutput[ch];
                if (++p.lanes == ProTptLaneBatch::width)
                    runBatch (p, set);
            }
        }
        for (PendingBatch& p : pending)
            runBatch (p, set);
    }
}
} // namespace rsq::dsp
