#pragma once

#include "dsp/filters/FilterLanes.h"

// The Lite side of processFilterLanes: the channels of voices on a Lite model wait in batches, one
// per model, and go through the Lite lane kernel together.
namespace rsq::dsp
{
// Runs the filters of voices on a Lite model over their frames, the channels of four voices at a
// time side by side in the Lite lane kernel; each voice gets what its own processSample calls give.
int processLiteLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
