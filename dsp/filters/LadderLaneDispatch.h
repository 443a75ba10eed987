#pragma once

#include "dsp/filters/FilterLanes.h"

// The MG Ladder side of processFilterLanes: the channels of voices on an MG Ladder model wait in
// batches, one per sub-step count, and go through the ladder lane kernel together.
namespace rsq::dsp
{
inline constexpr int32_t mgLadderLaneKernel = 22;

// Whether a model runs on this dispatch: a full model on the kernel (a Lite model runs on its own).
inline bool runsLadderLanes (int modelCode) noexcept
{
    return ! isLiteFilterModel (modelCode) && filterKernelOf (modelCode) == mgLadderLaneKernel;
}

// Runs the filters of voices whose model runs on the MG Ladder kernel over their frames, the
// channels of four voices at a time side by side in the ladder lane kernel; each voice gets what
// its own processSample calls give.
int processLadderLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
