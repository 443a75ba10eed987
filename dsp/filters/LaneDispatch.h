#pragma once

#include "dsp/filters/FilterLanes.h"
#include "dsp/filters/KernelMixes.h"
#include "dsp/filters/LaneRecords.h"
#include "dsp/filters/LaneSettingsKey.h"
#include "dsp/filters/SelfOscillation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// How the voices of one lane kernel step their filters side by side. Four voices at a time, so each
// channel keeps its lane (and the constants in it) from sample to sample; the voices are independent,
// so the order they are stepped in changes nothing. Each sample of a voice runs its control part, then
// its two channels go into the batch of their kind and wait; a batch that fills runs at once, and the
// rest run when every voice of the group has had its sample.
//
// A kernel describes itself to processKernelLanes with a traits record:
//   Batch, Constants            its records, built on LaneBatchRecord and LaneConstantsRecord
//   exciterInputWeight          how much of the exciter enters its input stage
//   kinds                       how many batches wait at once
//   takes (context, kernel)     whether the sample runs in the lanes: the model on its own kernel
//                               (the exciter comes from the context) with the stages the kernel has
//   kindOf (constants)          the batch the channel waits in, or -1 for the scalar path
//   fits (batch, constants)     whether a batch already holding lanes can take the channel; if not,
//                               it runs first
//   shape (batch, constants)    sets a batch's shape from the first channel queued into it
//   workOutConstants (constants, filter, channel, context, working, settings)
//                               all constants where `settings`, else those of cutoffSlots alone
//   cutoffSlots                 the constants that follow the cutoff while the settings hold
//   load / store (batch, lane, filter, channel)   a channel's states into its lane and back
//   copyState (batch, to, from) a lane's states into a lane that runs idle
//   runSse2 (batch, lanes), runAvx2 (batch)       the kernel
namespace rsq::dsp
{
namespace laneDispatch
{
template <typename Traits>
struct Pending
{
    using Batch = typename Traits::Batch;
    static constexpr int width = Batch::width;
    static constexpr std::size_t size = Batch::width;

    Batch batch;
    int lanes = 0;
    int ran = 0; // channel samples that went through the kernel
    VoiceFilter* filter[size] {};
    int channel[size] {};
    int32_t kernel[size] {};
    float* output[size] {};

    // Whose constants each lane holds: a lane that serves the same channel as on the last sample,
    // with constants that have not been worked out again since, keeps them.
    const typename Traits::Constants* constantsOf[size] {};
    unsigned long long constantsStamp[size] {};
    unsigned long long cutoffStamp[size] {};
};

template <typename Traits>
void runBatch (Pending<Traits>& p, FilterLaneSet set) noexcept
{
    if (p.lanes == 0)
        return;
    auto& b = p.batch;
    constexpr int width = Pending<Traits>::width;
    // Unused lanes repeat the first one; their results are dropped. Four lanes or fewer take one
    // SSE step even where AVX2 is available.
    const bool wide = set == FilterLaneSet::avx2 && p.lanes > 4;
    const int used = p.lanes > 4 ? width : 4;
    for (int i = p.lanes; i < used; ++i)
    {
        for (auto& lanes : b.constant)
            lanes[i] = lanes[0];
        for (float* field : { b.input, b.excited, b.exciter })
            field[i] = field[0];
        Traits::copyState (b, i, 0);
        p.constantsOf[i] = nullptr;
    }
    if (wide)
        Traits::runAvx2 (b);
    else
        Traits::runSse2 (b, p.lanes);

    for (int i = 0; i < p.lanes; ++i)
    {
        VoiceFilter& f = *p.filter[i];
        Traits::store (b, i, f, p.channel[i]);
        if (b.failed[i] != 0.0f)
            clearKernelGroupState (f, p.channel[i], p.kernel[i]);
        *p.output[i] = b.output[i];
    }
    p.ran += p.lanes;
    p.lanes = 0;
}

// Brings one channel's constants up to its context: all of them where the settings moved, the
// cutoff's alone where they hold. The right channel takes the left's where their tunings are the
// same numbers (no self-oscillation seed pulls them apart): the constants are the same function of
// them.
template <typename Traits>
void updateConstants (typename Traits::Constants (&caches)[filterChannelCount], VoiceFilter& f, int channel,
                      const ModelSampleContext& context, const FilterSettings& working) noexcept
{
    auto& cache = caches[channel];
    if (cache.revision == context.revision && cache.quality == working.quality)
        return;
    const bool settings = ! sameLaneSettings (cache, working, f.sampleRate);
    const auto& left = caches[0];
    if (channel == 1 && left.revision == context.revision && sameLaneSettings (left, working, f.sampleRate)
        && std::memcmp (&context.tuning[0], &context.tuning[1], sizeof (KernelTuning)) == 0)
    {
        const unsigned long long stamp = cache.stamp, cutoffStamp = cache.cutoffStamp;
        cache = left;
        cache.stamp = stamp;
        cache.cutoffStamp = cutoffStamp;
    }
    else
    {
        Traits::workOutConstants (cache, f, channel, context, working, settings);
        if (settings)
            keepLaneSettings (cache, working, f.sampleRate);
    }
    cache.revision = context.revision;
    ++(settings ? cache.stamp : cache.cutoffStamp);
}

// One channel into its lane: the exciter worked out here, the constants from the channel's record,
// the rest of its sample left to the kernel. False (and nothing queued) where it has no batch.
template <typename Traits>
bool queueChannel (Pending<Traits> (&queue)[Traits::kinds], const typename Traits::Constants& cache, VoiceFilter& f,
                   int channel, int32_t kernel, float input, float* output, const ModelSampleContext& context,
                   FilterLaneSet set) noexcept
{
    const int kind = Traits::kindOf (cache);
    if (kind < 0)
        return false;
    Pending<Traits>& p = queue[kind];
    auto& b = p.batch;
    if (p.lanes > 0 && ! Traits::fits (b, cache))
        runBatch (p, set);
    if (p.lanes == 0)
        Traits::shape (b, cache);

    const auto ch = static_cast<std::size_t> (channel);
    const int i = p.lanes;
    const float exciter = selfOscillationExciter (f.exciterPhase[ch], f.exciterLevel[ch], context.exciter[ch],
                                                  context.tuning[ch].cutoffHz, context.exciterGateStep);
    b.input[i] = input;
    b.excited[i] = input + Traits::exciterInputWeight * exciter;
    b.exciter[i] = exciter;
    if (p.constantsOf[i] != &cache || p.constantsStamp[i] != cache.stamp)
    {
        // Unrolled: each slot a load and a store at fixed offsets.
#pragma GCC unroll 128
        for (int j = 0; j < Traits::Constants::count; ++j)
            b.constant[j][i] = cache.value[j];
        p.constantsOf[i] = &cache;
        p.constantsStamp[i] = cache.stamp;
        p.cutoffStamp[i] = cache.cutoffStamp;
    }
    else if (p.cutoffStamp[i] != cache.cutoffStamp)
    {
        // Unrolled too: the slot numbers become fixed offsets.
#pragma GCC unroll 128
        for (int slot : Traits::cutoffSlots)
            b.constant[slot][i] = cache.value[slot];
        p.cutoffStamp[i] = cache.cutoffStamp;
    }
    Traits::load (b, i, f, channel);

    p.filter[i] = &f;
    p.channel[i] = channel;
    p.kernel[i] = kernel;
    p.output[i] = output;
    if (++p.lanes == Pending<Traits>::width)
        runBatch (p, set);
    return true;
}
} // namespace laneDispatch

// Runs the filters of voices whose model runs on the traits' kernel over their frames, side by side
// in its lanes; each voice gets what its own processSample calls give. Returns how many channel
// samples went through the kernel (the rest took the scalar path).
template <typename Traits>
int processKernelLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    using Constants = typename Traits::Constants;
    int ran = 0;
    constexpr int groupSize = Traits::Batch::width / filterChannelCount;
    constexpr auto groupSlots = static_cast<std::size_t> (groupSize);
    for (int first = 0; first < voiceCount; first += groupSize)
    {
        const int last = std::min (first + groupSize, voiceCount);
        int longest = 0;
        for (int v = first; v < last; ++v)
            longest = std::max (longest, voices[v]->count);

        laneDispatch::Pending<Traits> queue[Traits::kinds];
        Constants constants[groupSlots][filterChannelCount];
        bool contextHeld[groupSlots] {};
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
                Constants (&cache)[filterChannelCount] = constants[v - first];
                const bool lanes = Traits::takes (context, step.kernel);
                if (lanes)
                    for (int ch = 0; ch < filterChannelCount; ++ch)
                        laneDispatch::updateConstants<Traits> (cache, f, ch, context, step.working);
                if (! lanes
                    || ! laneDispatch::queueChannel<Traits> (queue, cache[0], f, 0, step.kernel, input.left, &output.left,
                                                             context, set))
                {
                    output = f.processModelStereo (input, step.working, step.cutoffHz, step.kernel);
                    continue;
                }
                if (! laneDispatch::queueChannel<Traits> (queue, cache[1], f, 1, step.kernel, input.right, &output.right,
                                                          context, set))
                    output.right = f.processModelSample (1, input.right, step.working, step.cutoffHz, step.kernel);
            }
            for (auto& p : queue)
                laneDispatch::runBatch (p, set);
        }
        for (const auto& p : queue)
            ran += p.ran;
    }
    return ran;
}
} // namespace rsq::dsp
