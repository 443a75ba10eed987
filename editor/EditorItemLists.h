#pragma once

// The item texts of the editor's combo boxes (entry i gets item id i + 1, so id - 1 is the
// parameter's choice index), and small helpers for the bank selectors and the keyboard.

#include <juce_core/juce_core.h>

namespace rsq::presets
{
class ExpansionBankStore;
}

namespace rsq::editor
{
juce::StringArray oscWaveCategoryItems();
juce::StringArray oscWaveItems();
juce::StringArray unisonVoiceItems();
juce::StringArray filterDestinationItems();
juce::StringArray octaveSelectorItems();
juce::StringArray filterTypeItems();
juce::StringArray filterRoutingItems();
juce::StringArray cpuQualityItems();
juce::StringArray fxTypeItems();
juce::StringArray modTargetItems();
// The modulation sources with the three macros blanked to " ", keeping every later item's id.
juce::StringArray modSourceItems();

// The name the selectors, the browser and the ratings use for an expansion bank: its file's name
// with the extension, else "Untitled Bank.qel" for an index outside the bank list.
juce::String expansionBankDisplayName (const rsq::presets::ExpansionBankStore& store, int bankIndex);
// A bank file's name with its extension, from its stored path.
juce::String bankFileDisplayName (const juce::String& path);

// Bank selector ids: 1 the factory bank, 2 the user bank, 3 + k expansion bank k.
int bankComboIdToExpansionIndex (int itemId);
int expansionIndexToBankComboId (int expansionIndex);

// The on-screen keyboard spans MIDI notes 24..96.
bool isWhiteKey (int note);
int whiteKeyCount();
} // namespace rsq::editor
