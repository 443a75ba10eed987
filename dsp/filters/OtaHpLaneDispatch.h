#pragma once

#include "dsp/filters/FilterLanes.h"

// The OTA HP 12 side of processFilterLanes: the channels of voices on OTA HP 12 wait in batches, one
// per sub-step count of its core A, and go through its lane kernel together.
namespace rsq::dsp
{
inline constexpr int32_t otaHpLaneKernel = 8;

inline bool runsOtaHpLanes (int modelCode) noexcept
{
    return ! isLiteFilterModel (modelCode) && filterKernelOf (modelCode) == otaHpLaneKernel;
}

// Runs the filters of voices whose model runs on the OTA HP 12 kernel over their frames, the
// channels of four voices at a time side by side in its lane kernel; each voice gets what its own
// processSample calls give.
int processOtaHpLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
