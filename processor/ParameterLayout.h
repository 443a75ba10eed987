#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace rsq::params
{
// One host parameter per row of the parameter definition table, in table order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// A range whose normalised position is logarithmic in frequency: start * (end / start)^t, with
// values snapped to start + k * interval. The range's own interval and skew stay neutral.
juce::NormalisableRange<float> makeLogHzRange (float minHz, float maxHz, float intervalHz);

// The two filter cutoffs are the only rows mapped logarithmically.
bool isCutoffParameter (const juce::String& id);
} // namespace rsq::params
