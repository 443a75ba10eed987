#pragma once

#include "dsp/filters/FilterLanes.h"

// The Diode SVF 24 side of processFilterLanes: the channels of voices on Diode SVF 24 wait in
// batches, one per quality tier and sub-step counts, and go through the diode lane kernel together.
namespace rsq::dsp
{
inline constexpr int32_t diodeSvfLaneKernel = 5;

// Whether a model runs on this dispatch: a full model on the kernel (a Lite model runs on its own).
inline bool runsDiodeSvfLanes (int modelCode) noexcept
{
    return ! isLiteFilterModel (modelCode) && filterKernelOf (modelCode) == diodeSvfLaneKernel;
}

// Runs the filters of voices whose model runs on the Diode SVF 24 kernel over their frames with no
// cutoff modulation, the channels of four voices at a time side by side in the diode lane kernel;
// each voice gets what its own processSample calls give.
int processDiodeSvfLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
