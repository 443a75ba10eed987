#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace rsq::params
{
// Stand-in until the parameter cache lands.
struct ParameterCache
{
    void bind (juce::AudioProcessorValueTreeState&) {}
};
} // namespace rsq::params
