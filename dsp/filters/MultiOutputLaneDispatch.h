#pragma once

#include "dsp/filters/FilterLanes.h"

// The multi-output side of processFilterLanes: the channels of voices on any of the sixteen
// multi-output models wait in one batch and go through the multi-output lane kernel together.
namespace rsq::dsp
{
inline bool isMultiOutputKernel (int32_t kernel) noexcept
{
    return kernel == FilterKernel::multiOutputBand || kernel == FilterKernel::multiOutputPeak
           || kernel == FilterKernel::multiOutputNotch;
}

// Whether a model runs on this dispatch: a full model on one of the multi-output kernels.
inline bool runsMultiOutputLanes (int modelCode) noexcept
{
    return ! isLiteFilterModel (modelCode) && isMultiOutputKernel (filterKernelOf (modelCode));
}

// Runs the filters of voices whose model runs on a multi-output kernel over their frames, the
// channels of four voices at a time side by side in the multi-output lane kernel; each voice gets
// what its own processSample calls give.
int processMultiOutputLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
