#pragma once

// A small preset library as the program writes it, with unreadable files among the readable ones:
// user presets and expansion banks, laid out below a home folder as the program looks for them.

#include "presets/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <initializer_list>

namespace rsq::test::refusals
{
// A preset of the default sound with that name, told apart by its description.
rsq::presets::PresetRecord presetNamed (const juce::String& name, int variation);

// Presets of those names in folder (created), each in the file its name maps to; false when one
// could not be written.
bool writePresets (const juce::File& folder, std::initializer_list<const char*> names);
// Banks of those names in folder (created), each of a "Pad" and a "Lead" preset in the file its id
// names; false when one could not be written.
bool writeBanks (const juce::File& folder, std::initializer_list<const char*> names);

// Writes the library below home (home/RuvonaSovelQelPelto/Presets/...); false when it could not.
bool writeLibrary (const juce::File& home);

juce::File userFolderIn (const juce::File& home);
juce::File expansionFolderIn (const juce::File& home);
} // namespace rsq::test::refusals
