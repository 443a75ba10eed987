#pragma once

#include "dsp/filters/FilterLanes.h"

// The MS20 side of processFilterLanes: the channels of voices on the four MS20 models wait in
// batches, one per pair of sub-step counts of the core's two stages, and go through the MS20 lane
// kernel together.
namespace rsq::dsp
{
inline bool isMs20LaneKernel (int32_t kernel) noexcept { return kernel >= 28 && kernel <= 31; }

// Whether a model runs on this dispatch: a full MS20 model (a Lite model runs on its own).
inline bool runsMs20Lanes (int modelCode) noexcept
{
    return ! isLiteFilterModel (modelCode) && isMs20LaneKernel (filterKernelOf (modelCode));
}

// Runs the filters of voices whose model runs on an MS20 kernel over their frames, the channels of
// four voices at a time side by side in the MS20 lane kernel; each voice gets what its own
// processSample calls give.
int processMs20Lanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
