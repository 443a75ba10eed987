#pragma once

#include "dsp/filters/FilterLanes.h"

// The warm family's side of processFilterLanes: the channels of voices on a warm model that runs on
// core B wait in batches, one per response and sub-step count, and go through the warm lane kernel
// together. Each voice gets what its own processSample calls give.
namespace rsq::dsp
{
// Whether a model runs on one of these dispatches: Warm TPT LP, HP, BP, Notch and Peak 12 (their Lite
// form runs on its own) ...
inline bool runsWarmTptLanes (int modelCode) noexcept
{
    return modelCode >= FilterModelCode::warmTptLp12 && modelCode <= FilterModelCode::warmTptPeak12;
}
int processWarmTptLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;

// ... Warm SVF 6 ...
inline bool runsWarmSvfLanes (int modelCode) noexcept { return modelCode == FilterModelCode::warmSvf6; }
int processWarmSvfLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;

// ... and Warm HP 6.
inline bool runsWarmHpLanes (int modelCode) noexcept { return modelCode == FilterModelCode::warmHp6; }
int processWarmHpLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept;
} // namespace rsq::dsp
