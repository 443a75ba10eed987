#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace rsq::params
{
// Writes a value in plain units (Hz, seconds, choice index), clamped to the parameter's table row,
// as one change gesture that the host sees. An unknown id, or a value the parameter already holds,
// changes nothing and leaves no undo entry.
void setParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plainValue);

// Selects `text` in `choices` (index 0 when the list does not hold it).
void setChoiceParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                         const juce::StringArray& choices, const juce::String& text);

// Takes plain values by id; lets a whole patch be composed before anything is written.
using PlainValueWriter = std::function<void (const juce::String& id, float plainValue)>;

// One oscillator of the Init sound: a plain saw at the given level, everything else neutral.
void applyOscillatorInit (juce::AudioProcessorValueTreeState& state, const juce::String& prefix,
                          bool enabled, float level);
void applyOscillatorInit (const PlainValueWriter& write, const juce::String& prefix, bool enabled, float level);
} // namespace rsq::params
