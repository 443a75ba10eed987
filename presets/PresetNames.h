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

// The longest stem in UTF-8 bytes: with "_", 22 time-stamp digits, a " (NNN)" and ".rsqpreset"
// added, the name a removed file gets in "Deleted" stays below the 255 bytes a Linux file name may
// hold (216 would just fit; the rest is margin).
inline constexpr int presetStemByteLimit = 200;

// The file name stem for a preset name: trimmed; ASCII letters, digits, blank, "_" and "-" kept,
// and beyond ASCII the letters, numbers and the marks set on a kept character (other marks, and all
// punctuation, symbols, separators and controls, are dropped); blanks as "_", runs of "_" as one,
// "Untitled" when nothing is left; at most 96 characters and presetStemByteLimit bytes, cut between
// characters. A name of ASCII characters only gets the same stem as asciiPresetStem. Distinct names
// may share a stem ("Lead!" and "Lead?"); letter case and Unicode form are kept.
juce::String sanitisePresetName (const juce::String& name);

// The stem earlier versions gave every name, still found as where a preset may be stored, and the
// start of a bank id: as sanitisePresetName, but every character beyond ASCII is dropped.
juce::String asciiPresetStem (const juce::String& name);

inline constexpr const char* presetFileExtension = ".rsqpreset";

// The file in folder for a preset name; empty when folder is empty.
juce::File presetFileForName (const juce::File& folder, const juce::String& name);
// The file earlier versions stored that preset in (by asciiPresetStem); empty when folder is empty.
juce::File asciiPresetFileForName (const juce::File& folder, const juce::String& name);

// Where a removed file of a store living in storeFolder is kept: the "Deleted" folder beside
// storeFolder, named by the file's stem, "_", the current time stamp's digits and extension. The
// folder is not created here; a name already taken there gets " (2)", " (3)"... Empty when
// storeFolder is empty.
juce::File deletedFileFor (const juce::File& storeFolder, const juce::File& file, const juce::String& extension);
} // namespace rsq::presets
