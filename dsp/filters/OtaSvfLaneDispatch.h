#pragma once

#include "dsp/filters/FilterLanes.h"

// The OTA SVF 18 side of processFilterLanes: the channels of voices on OTA SVF 18 wait in batches,
// one per sub-step count of core A, and go through its lane kernel together.
namespace rsq::dsp
{
inline constexpr int32_t otaSvfLaneKernel = 6;

inline bool runsOtaSvfLanes (int modelCode) noexcept
{
    return ! isLiteFilterModel (modelCode) && filterKernelOf (modelCode) == otaSvfLaneKernel;
}

// Runs the filters of voices whose model runs on the OTA SVF 18 kernel over their frames, the
// channels of four voices at a time side by side in its lane kernel; each voice gets what its own
// processSample calls give.
int processOtaSvfLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
