#pragma once

#include "presets/PresetRecord.h"

namespace rsq::presets
{
// A category that says nothing about the sound: blank, exactly "User", or the bank's own name
// (ignoring case).
bool isGenericCategory (const juce::String& value, const juce::String& bankName);

// The entry of the preset-category list equal to the trimmed name ignoring case, as the list writes
// it; "" when there is none.
juce::String canonicalCategory (const juce::String& name);
bool isKnownCategory (const juce::String& name);

// One of the twelve list texts for a preset of the named bank: its own category, else its type, else
// the first keyword row that its name, type, character or description hits, else "User".
juce::String guessPresetCategory (const PresetRecord& preset, const juce::String& bankName);
} // namespace rsq::presets
