#pragma once

#include "presets/PresetRecord.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace rsq::presets
{
// One expansion bank: header texts and presets in file order. A plain value type, so a change can
// be made on a copy and dropped on failure.
struct BankRecord
{
    juce::String id { "untitled-bank" };
    juce::String name { "Untitled Bank" };
    juce::String author { "Ruvona Sovel" };
    juce::String version { "1.0.0" };
    juce::String description;
    juce::String product { "Ruvona Sovel Qel" };
    juce::String minimum_synth_version { "1.0.0" };
    juce::StringArray categories; // in category-list order
    std::vector<PresetRecord> presets;
    juce::File file; // where the bank was read from; never written into the file

    // Writes the bank file (categories recomputed). On failure gives false and sets error; success
    // leaves error untouched.
    bool writeToFile (const juce::File& target, juce::String& error) const;
};

// The element RuvonaSovelQelExpansion: header, Categories (recomputed), then Presets.
juce::ValueTree bankToValueTree (const BankRecord& bank);

// The header and the RuvonaSovelQelPreset children of the first Presets element, each preset given
// its bank category; a new bank for a tree of another type.
BankRecord bankFromValueTree (const juce::ValueTree& tree);

// The bank as readBankFile gives it back from the file writeToFile makes of it (file kept), without
// the parse: a store that has just written a large bank keeps this instead of reading it again.
BankRecord bankAsWritten (BankRecord bank);

// Reads a bank file. On failure gives false, sets error and leaves bank untouched.
bool readBankFile (const juce::File& file, BankRecord& bank, juce::String& error);

// The id the program makes from a bank name: its asciiPresetStem in lower case, only "a-z0-9-_";
// never empty.
juce::String bankSlug (const juce::String& name);

// The categories the bank's presets fall into, in category-list order; "User" alone for no presets.
juce::StringArray bankCategories (const BankRecord& bank);
} // namespace rsq::presets
