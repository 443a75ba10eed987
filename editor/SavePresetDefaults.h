#pragma once

// What the "Save Preset" dialog proposes before the user types anything.

#include <juce_core/juce_core.h>

namespace rsq::presets
{
struct PresetRecord;
}

namespace rsq::editor
{
// The local time as ISO 8601 with milliseconds and offset, keeping only digits and the "T":
// 17:30:15.123 on 12 December 2026 at +01:00 gives "20261212T1730151230100".
juce::String snapshotTimeDigits (juce::Time time);

// The selected preset's name, else "Snapshot " and the time's digits.
juce::String defaultSavePresetName (const rsq::presets::PresetRecord* selected, juce::Time now);

// The selected preset's category, else the category filter; "Init" unless the result is exactly one
// of the preset categories.
juce::String defaultSavePresetCategory (const rsq::presets::PresetRecord* selected, const juce::String& categoryFilter);
} // namespace rsq::editor
