#pragma once

#include "presets/PresetRecord.h"
#include "processor/ParameterSpec.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace rsq::presets
{
// One change gesture per call, notifying the host and listeners even when the value is unchanged.
// The plain value is snapped and clamped by the parameter's own range.
void setParameterWithGesture (juce::RangedAudioParameter& parameter, float plainValue);

// The value clamped to the row's range. A value that is not a number gives the row's default, so a
// NaN from any source never reaches a parameter.
float clampToSpec (const params::ParameterSpec& row, float value);

// Sets the parameter of that id with a gesture; nothing when the state has no such parameter.
void setParameterById (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plainValue);

// Index of the first exact match, 0 when there is none.
int indexOfOrZero (const juce::StringArray& texts, const juce::String& text);

// The tree's XML text, "" when the tree gives no element.
juce::String stateToXmlText (const juce::ValueTree& tree);

// Writes the record's map into the state in key order (clamped to the table's ranges), then forces
// the master gain to 0.8 and sets the four preset-state parameters. Reports set and unknown ids and
// whether the state's text changed.
PresetApplyResult applyPresetToState (const PresetRecord& record, juce::AudioProcessorValueTreeState& state);

// A new user record holding every table parameter of the state at its snapped plain value, stamped
// now.
PresetRecord capturePresetFromState (juce::AudioProcessorValueTreeState& state, const juce::String& category,
                                     const juce::String& name, const juce::String& author, const juce::String& type,
                                     const juce::String& character, bool bpm_sync, bool favorite,
                                     const juce::String& description);
} // namespace rsq::presets
