#pragma once

#include "dsp/filters/VoiceFilter.h"

// Many voices' filters over a block, stepped together: the channels of the voices that run a model
// with a lane kernel go through it side by side, each on its own state; every other sample runs on
// its own. What each filter computes is what its own processSample calls give.
namespace rsq::dsp
{
struct FilterLaneVoice
{
    VoiceFilter* filter = nullptr;
    const StereoSample* input = nullptr;
    StereoSample* output = nullptr;
    const float* envelope = nullptr; // the filter envelope, per frame
    FilterSettings settings;         // over the block; its model and type hold for every frame
    int note = 60;
    int count = 0;                   // frames of this voice
    const FilterSettings* frameSettings = nullptr; // per frame instead, when modulation moves them
    const float* cutoffModulation = nullptr;       // per frame; none is no modulation

    const FilterSettings& settingsAt (int k) const noexcept { return frameSettings != nullptr ? frameSettings[k] : settings; }
    float cutoffModulationAt (int k) const noexcept { return cutoffModulation != nullptr ? cutoffModulation[k] : 0.0f; }
};

// The instruction set the lane kernels run on.
enum class FilterLaneSet
{
    scalar, // every sample on its own, through processSample
    sse2,   // four lanes
    avx2,   // eight lanes
};

// The widest set this processor runs, checked once at start-up.
FilterLaneSet widestFilterLaneSet() noexcept;

inline constexpr int maxFilterLaneVoices = 64;

// Runs every voice's filter over its frames. Up to maxFilterLaneVoices
// voices share the lanes; any more run on their own. Returns how many channel samples went through
// a lane kernel (the rest took the scalar path).
int processFilterLanes (FilterLaneVoice* voices, int voiceCount, FilterLaneSet set = widestFilterLaneSet()) noexcept;
} // namespace rsq::dsp
