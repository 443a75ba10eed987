#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace rsq::params
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace rsq::params
