#pragma once

#include "dsp/filters/FilterLanes.h"

// The Peak Warm side of processFilterLanes: the channels of voices on Peak Warm 12 or 24 wait in
// batches, one per kernel and sub-step count, and go through the Peak Warm lane kernel together.
namespace rsq::dsp
{
// Whether a model runs on this dispatch: a full model on the kernels 17, 18 (a Lite model runs on its
// own).
inline bool runsPeakWarmLanes (int modelCode) noexcept
{
    const int32_t kernel = filterKernelOf (modelCode);
    return ! isLiteFilterModel (modelCode) && (kernel == 17 || kernel == 18);
}

// Runs the filters of voices on Peak Warm 12 or 24 over their frames, the channels of four voices at
// a time side by side in the lane kernel; each voice gets what its own processSample calls give.
int processPeakWarmLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
