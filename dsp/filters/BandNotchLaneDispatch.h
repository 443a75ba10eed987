#pragma once

#include "dsp/filters/FilterLanes.h"

// The Band SVF and Notch Smooth side of processFilterLanes: the channels of voices on those models
// wait in batches, one per kernel, and go through the band and notch lane kernel together.
namespace rsq::dsp
{
// Whether a model runs on this dispatch: a full model on the kernels 10..13 (a Lite model runs on its
// own).
inline bool runsBandNotchLanes (int modelCode) noexcept
{
    const int32_t kernel = filterKernelOf (modelCode);
    return ! isLiteFilterModel (modelCode) && kernel >= 10 && kernel <= 13;
}

// Runs the filters of voices on Band SVF 12, 24 or Notch Smooth 12, 24 over their frames, the
// channels of four voices at a time side by side in the lane kernel; each voice gets what its own
// processSample calls give.
int processBandNotchLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
