#pragma once

#include "dsp/filters/FilterLanes.h"
#include "dsp/filters/LadderLaneBatch.h"

// The MG Ladder side of processFilterLanes: the channels of voices on an MG Ladder model wait in
// batches, one per sub-step count, and go through the ladder lane kernel together.
namespace rsq::dsp
{
struct LadderLaneQueue
{
    static constexpr int maxSubSteps = 4;

    // The lanes of one batch waiting for the kernel, and where each lane's results go.
    struct Pending
    {
        LadderLaneBatch batch;
        int lanes = 0;
        VoiceFilter* filter[LadderLaneBatch::width] {};
        int channel[LadderLaneBatch::width] {};
        float* output[LadderLaneBatch::width] {};

        // Whose constants each lane holds: a lane that serves the same channel as on the last sample,
        // with constants that have not been worked out again since, keeps them.
        const LadderLaneConstants* constantsOf[LadderLaneBatch::width] {};
        unsigned long long constantsStamp[LadderLaneBatch::width] {};
    };

    Pending pending[maxSubSteps];
};

// Whether this sample of a voice runs on the ladder lanes: an MG Ladder model on its own kernel.
bool takesLadderLanes (const ModelSampleContext& context, int32_t kernel) noexcept;

// Queues both channels of one voice's sample (what processModelStereo would compute for it); the
// output is written when the channels' batches run. A batch that fills runs at once.
void queueLadderLanes (LadderLaneQueue& queue, VoiceFilter& filter, StereoSample input, StereoSample& output,
                       const ModelSampleContext& context, const FilterSettings& working, FilterLaneSet set) noexcept;

// Runs every batch still waiting.
void runLadderLanes (LadderLaneQueue& queue, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
