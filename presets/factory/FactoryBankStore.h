#pragma once

#include "presets/PresetRecord.h"

#include <vector>

namespace rsq::presets
{
// The built-in factory bank: the Init preset and 50 recipe presets in ten categories, computed in
// code, the same every time. A preset's index is its position in presets.
// Renames and removals change the list in memory and then write the whole list to the override
// file. Nothing reads that file back: every start computes the bank afresh, so the edits last until
// the program ends and the file is only a record of the edited bank.
class FactoryBankStore
{
public:
    // Builds the whole bank at the application's override file.
    FactoryBankStore();
    // Builds the whole bank; the override file is only remembered for the store's edits.
    explicit FactoryBankStore (juce::File overrideFileToUse);

    // The record at index, or null.
    const PresetRecord* presetAt (int index) const;

    // The edits keep the list non-empty, with an Init preset, sorted by category; each ends by
    // writing the override file. A failed write is reported but the edit stays in memory. Failures
    // set error and give false; success leaves error untouched.
    bool renamePreset (int index, const juce::String& newName, juce::String& error);
    bool removePreset (int index, juce::String& error);
    bool saveOverrides (juce::String& error) const;

    // Init guarantee, finishing pass over every record, sort.
    void refinalizeAll();

    juce::File overrideFile;
    std::vector<PresetRecord> presets;
};

// The whole bank computed afresh: the Init preset and every recipe preset, finished and sorted.
// Stores copy the one the process computed first.
std::vector<PresetRecord> buildFactoryBank();

// Rank of a category in the preset-category list ("Init" 0 .. "User" 11); 12 when unknown.
int categoryRank (const juce::String& category);
bool categoryOrderLess (const PresetRecord& a, const PresetRecord& b);

// Stable sort by category rank, then preset_index = position and preset_category = rank (0 when
// the category is unknown).
void sortPresetsByCategory (std::vector<PresetRecord>& presets);

// Puts a fresh, finished Init preset at the front when no record is one (category "Init" or
// "Init" in its name), then sorts.
void ensureInitPresetFirst (std::vector<PresetRecord>& presets);

// Finishes every record that is not finished yet, then sorts.
void finalizePresets (std::vector<PresetRecord>& presets);
} // namespace rsq::presets
