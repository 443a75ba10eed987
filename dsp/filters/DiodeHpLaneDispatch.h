#pragma once

#include "dsp/filters/FilterLanes.h"

// The Diode HP 18 and 24 side of processFilterLanes: the channels of voices on a diode highpass model
// wait in batches, one per quality tier and sub-step count, and go through its lane kernel together.
namespace rsq::dsp
{
inline constexpr int32_t diodeHpLaneKernel = 9;

// Whether a model runs on this dispatch: a full model on the kernel (a Lite model runs on its own).
inline bool runsDiodeHpLanes (int modelCode) noexcept
{
    return ! isLiteFilterModel (modelCode) && filterKernelOf (modelCode) == diodeHpLaneKernel;
}

// Runs the filters of voices whose model runs on the Diode HP kernel over their frames, the channels
// of four voices at a time side by side in its lane kernel; each voice gets what its own
// processSample calls give.
int processDiodeHpLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
