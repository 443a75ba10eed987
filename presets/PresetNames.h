#pragma once

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// The local time now as ISO 8601 with milliseconds and zone: 2026-12-12T18:19:55.123+01:00, or a
// trailing "Z" at UTC.
juce::String currentTimestamp();

// Only the digits and the "T" of a time stamp: 20261212T1819551230100. The zone's sign is dropped.
juce::String timestampDigits (const juce::String& timestamp);
// The digits of the current time stamp.
juce::String timestampDigits();

// The file name stem for a preset name: trimmed, only ASCII letters, digits, blank, "_" and "-",
// blanks as "_", runs of "_" as one, "Untitled" when nothing is left, at most 96 characters.
// Distinct names may share a stem ("Lead!" and "Lead?"); letter case is kept.
juce::String sanitisePresetName (const juce::String& name);

inline constexpr const char* presetFileExtension = ".rsqpreset";

// The file in folder for a preset name; empty when folder is empty.
juce::File presetFileForName (const juce::File& folder, const juce::String& name);

// Where a removed file of a store living in storeFolder is kept: the "Deleted" folder beside
// storeFolder, named by the file's stem, "_", the current time stamp's digits and extension. The
// folder is not created here; a name already taken there gets " (2)", " (3)"... Empty when
// storeFolder is empty.
juce::File deletedFileFor (const juce::File& storeFolder, const juce::File& file, const juce::String& extension);
} // namespace rsq::presets
