#pragma once

#include "dsp/filters/FilterLanes.h"

// The Sallen LP 12 side of processFilterLanes: the channels of voices on Sallen LP 12 wait in
// batches, one per sub-step count, and go through the Sallen lane kernel together.
namespace rsq::dsp
{
inline constexpr int32_t sallenLaneKernel = 4;

// Whether a model runs on this dispatch: a full model on the kernel (a Lite model runs on its own).
inline bool runsSallenLanes (int modelCode) noexcept
{
    return ! isLiteFilterModel (modelCode) && filterKernelOf (modelCode) == sallenLaneKernel;
}

// Runs the filters of voices whose model runs on the Sallen LP 12 kernel over their frames, the
// channels of four voices at a time side by side in the Sallen lane kernel; each voice gets what its
// own processSample calls give.
int processSallenLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
