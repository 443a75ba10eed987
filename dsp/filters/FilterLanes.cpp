#include "dsp/filters/FilterLanes.h"

#include "dsp/filters/BandNotchLaneDispatch.h"
#include "dsp/filters/DiodeHpLaneDispatch.h"
#include "dsp/filters/DiodeSvfLaneDispatch.h"
#include "dsp/filters/LadderLaneDispatch.h"
#include "dsp/filters/LiteLaneDispatch.h"
#include "dsp/filters/Ms20LaneDispatch.h"
#include "dsp/filters/MultiOutputLaneDispatch.h"
#include "dsp/filters/OtaHpLaneDispatch.h"
#include "dsp/filters/OtaSvfLaneDispatch.h"
#include "dsp/filters/PeakWarmLaneDispatch.h"
#include "dsp/filters/ProTptLaneFamily.h"
#include "dsp/filters/ResidentLanes.h"
#include "dsp/filters/SallenLaneDispatch.h"
#include "dsp/filters/SelfOscillation.h"
#include "dsp/filters/WarmLaneDispatch.h"

#include <algorithm>
#include <iterator>

namespace rsq::dsp
{
namespace
{
const FilterLaneSet startUpLaneSet = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? FilterLaneSet::avx2 : FilterLaneSet::sse2;
}();

// The models whose voices run in lane groups of their own, each through its own dispatch.
struct LaneKernelGroup
{
    bool (*runs) (int modelCode) noexcept;
    int (*process) (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
};

constexpr LaneKernelGroup laneKernelGroups[] {
    { isLiteFilterModel, processLiteLanes },
    { runsLadderLanes, processLadderLanes },
    { runsDiodeSvfLanes, processDiodeSvfLanes },
    { runsDiodeHpLanes, processDiodeHpLanes },
    { runsBandNotchLanes, processBandNotchLanes },
    { runsPeakWarmLanes, processPeakWarmLanes },
    { runsMs20Lanes, processMs20Lanes },
    { runsMultiOutputLanes, processMultiOutputLanes },
    { runsWarmTptLanes, processWarmTptLanes },
    { runsWarmSvfLanes, processWarmSvfLanes },
    { runsWarmHpLanes, processWarmHpLanes },
    { runsOtaSvfLanes, processOtaSvfLanes },
    { runsOtaHpLanes, processOtaHpLanes },
    { runsSallenLanes, processSallenLanes },
};
constexpr int laneKernelGroupCount = static_cast<int> (std::size (laneKernelGroups));

// The group whose dispatch runs a model, or -1.
int laneKernelGroupOf (int modelCode) noexcept
{
    for (int g = 0; g < laneKernelGroupCount; ++g)
        if (laneKernelGroups[g].runs (modelCode))
            return g;
    return -1;
}

bool hasLaneKernel (const FilterSettings& settings) noexcept
{
    if (! settings.enabled || settings.type == FilterModelCode::none)
        return false;
    return laneKernelGroupOf (settings.type) >= 0 || ProTptLaneFamily::runs (filterKernelOf (settings.type));
}

void processAlone (FilterLaneVoice& job) noexcept
{
    for (int k = 0; k < job.count; ++k)
        job.output[k] = job.filter->processSample (job.input[k], job.settingsAt (k), job.envelope[k],
                                                  job.cutoffModulationAt (k), job.note);
}

// What one voice's lanes run on, worked out again whenever its model context is: the context's
// revision moves with everything the lanes read of it.
struct LanePlan
{
    bool made = false;
    unsigned long long revision = 0;
    bool lanes = false;           // the sample runs in the lanes (else on the scalar path)
    bool exciterRests = false;    // the model cannot ring: a closed exciter gate stays closed
    ProTptLaneFamily::Key key[filterChannelCount];
    bool freshConstants[filterChannelCount] {}; // the channel's lane still holds older constants
};

struct LaneVoiceState
{
    LanePlan plan;
    LaneHome home[filterChannelCount];
    bool contextHeld = false; // the voice's model context was worked out in this block
};

void makePlan (LanePlan& plan, VoiceFilter& f, const ModelSampleContext& context, const VoiceFilter::ModelStep& step) noexcept
{
    plan.made = true;
    plan.revision = context.revision;
    plan.lanes = ProTptLaneFamily::runs (step.kernel) && context.voicing.kernel == step.kernel
                 && context.voicing.inputStage.saturator == InputStageShape::Saturator::even;
    if (! plan.lanes)
        return;
    plan.exciterRests = ! canSelfOscillate (step.kernel, context.voicing.model);
    for (int ch = 0; ch < filterChannelCount; ++ch)
    {
        const int n = ProTptLaneFamily::subSteps (context, ch, step.working);
        plan.key[ch] = { step.kernel, n };
        ProTptLaneFamily::constants (f, ch, context, step.working, step.kernel, n);
        plan.freshConstants[ch] = true;
    }
}

// One channel's sample into its lane: the exciter worked out here, the rest left to the kernel.
void feedLane (ProTptLaneBatch& b, int lane, VoiceFilter& f, int channel, float input, const ModelSampleContext& context,
               const VoiceFilter::ModelStep& step, bool exciterRests) noexcept
{
    const auto ch = static_cast<std::size_t> (channel);
    float exciter = 0.0f;
    // A closed gate with nothing to open it stays closed and gives 0: what the exciter would do.
    if (exciterRests && f.exciterLevel[ch] == 0.0f)
        f.exciterLevel[ch] = 0.0f;
    else
    {
        const KernelTuning& tuning = context.tuning[ch];
        exciter = selfOscillationExciter (f.exciterPhase[ch], f.exciterLevel[ch], step.kernel, context.voicing.model,
                                          tuning.cutoffHz, tuning.resonance, context.voicing.drive,
                                          filterChannelSign (channel), f.sampleRate, context.exciterGateStep);
    }
    b.input[lane] = input;
    b.excited[lane] = input + 0.62f * exciter;
}

using ProTptLanes = ResidentLanes<ProTptLaneFamily>;

// Every lane voice over its frames, sample by sample: each voice's control part, then its channels
// into their lanes, then one step of every batch. Returns how many channel samples the lanes stepped.
int runLaneVoices (FilterLaneVoice* const* laneVoices, LaneVoiceState* states, int laneCount, ProTptLanes& lanes,
                    FilterLaneSet set) noexcept
{
    int longest = 0;
    for (int v = 0; v < laneCount; ++v)
        longest = std::max (longest, laneVoices[v]->count);

    int ran = 0;
    for (int k = 0; k < longest; ++k)
    {
        for (int v = 0; v < laneCount; ++v)
        {
            FilterLaneVoice& job = *laneVoices[v];
            if (k >= job.count)
                continue; // its lanes go back to its filter at the next step
            LaneVoiceState& state = states[v];
            VoiceFilter& f = *job.filter;
            const StereoSample input = job.input[k];
            StereoSample& output = job.output[k];

            // The control part reads and may clear the state blocks on a quiet input.
            if (VoiceFilter::quietInput (input))
                for (LaneHome& home : state.home)
                    lanes.evict (home);

            VoiceFilter::ModelStep step;
            if (! f.beginSample (input, job.settingsAt (k), job.envelope[k], job.cutoffModulationAt (k), job.note, step, output))
                continue;
            // A repeated step finds the context the voice's last step in this block worked out, unchanged.
            const ModelSampleContext& context = f.stepRepeated && state.contextHeld
                                                    ? f.modelContext
                                                    : modelSampleContext (f.modelContext, step.working, step.cutoffHz, f.sampleRate);
            state.contextHeld = true;
            LanePlan& plan = state.plan;
            if (! plan.made || plan.revision != context.revision)
                makePlan (plan, f, context, step);
            if (! plan.lanes)
            {
                for (LaneHome& home : state.home)
                    lanes.evict (home);
                output = f.processModelStereo (input, step.working, step.cutoffHz, step.kernel);
                continue;
            }

            const float channelInput[filterChannelCount] { input.left, input.right };
            float* channelOutput[filterChannelCount] { &output.left, &output.right };
            for (int ch = 0; ch < filterChannelCount; ++ch)
            {
                LaneHome& home = state.home[ch];
                bool moved = false;
                ProTptLaneBatch* batch = lanes.place (home, plan.key[ch], f, ch, moved);
                if (batch == nullptr)
                {
                    *channelOutput[ch] = f.processModelSample (ch, channelInput[ch], step.working, step.cutoffHz, step.kernel);
                    continue;
                }
                if (moved || plan.freshConstants[ch])
                {
                    ProTptLaneFamily::fillConstants (*batch, home.lane, f.proTptLaneConstants[static_cast<std::size_t> (ch)]);
                    plan.freshConstants[ch] = false;
                }
                feedLane (*batch, home.lane, f, ch, channelInput[ch], context, step, plan.exciterRests);
                lanes.feed (home, channelOutput[ch]);
            }
        }
        ran += lanes.step (set);
    }
    lanes.finish();
    return ran;
}
} // namespace

FilterLaneSet widestFilterLaneSet() noexcept { return startUpLaneSet; }

int processFilterLanes (FilterLaneVoice* voices, int voiceCount, FilterLaneSet set) noexcept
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

    // The voices of a kernel with a dispatch of its own run in its group; the rest share the Pro TPT lanes.
    FilterLaneVoice* groupVoices[laneKernelGroupCount][maxFilterLaneVoices];
    int groupCount[laneKernelGroupCount] {};
    int otherCount = 0;
    for (int v = 0; v < laneCount; ++v)
    {
        const int g = laneKernelGroupOf (laneVoices[v]->settings.type);
        if (g >= 0)
            groupVoices[g][groupCount[g]++] = laneVoices[v];
        else
            laneVoices[otherCount++] = laneVoices[v];
    }
    laneCount = otherCount;
    int ran = 0;
    for (int g = 0; g < laneKernelGroupCount; ++g)
        if (groupCount[g] > 0)
            ran += laneKernelGroups[g].process (groupVoices[g], groupCount[g], set);
    if (laneCount == 0)
        return ran;

    LaneVoiceState states[maxFilterLaneVoices];
    ProTptLanes lanes;
    return ran + runLaneVoices (laneVoices, states, laneCount, lanes, set);
}
} // namespace rsq::dsp
