#pragma once

#include "dsp/filters/VoiceFilter.h"

// Many voices' filters over a block, stepped together: the voices that run the same model side by
// side, each on its own state. What each filter computes is what its own processSample calls give.
namespace rsq::dsp
{
struct FilterLaneVoice
{
    VoiceFilter* filter = nullptr;
    const StereoSample* input = nullptr;
    StereoSample* output = nullptr;
    const float* envelope = nullptr; // the filter envelope, per frame
    FilterSettings settings;         // fixed over the block
    int note = 60;
    int count = 0;                   // frames of this voice
};

// Runs every voice's filter over its frames with no cutoff modulation.
void processFilterLanes (FilterLaneVoice* voices, int voiceCount) noexcept;
} // namespace rsq::dsp
