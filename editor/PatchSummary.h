#pragma once

// The eleven lines of the BROWSER page's preset overview, built from a preset's stored values so a
// preset can be described before it is loaded.

#include <juce_core/juce_core.h>

#include <array>

namespace rsq::presets
{
struct PresetRecord;
}

namespace rsq::editor
{
using PatchSummaryLines = std::array<juce::String, 11>;

// The stored value of a parameter, or the fallback when the preset does not store it.
float presetParamValue (const rsq::presets::PresetRecord& record, const juce::String& parameterId, float fallback);
// Slot 1..6, parameter 1..16: the value of "fx<slot>_param_<two digits>".
float readFxSlotParam (const rsq::presets::PresetRecord& record, int slot, int parameter, float fallback);
// The item at the rounded index, held to the list's ends; "-" for an empty list.
juce::String choiceText (const juce::StringArray& list, float index);

// Every line "-" without a record.
PatchSummaryLines patchSummaryLines (const rsq::presets::PresetRecord* record);
} // namespace rsq::editor
