/*
 * Supplies the item lists for the editor's combos, most of them taken straight from the
 * processor's choice lists. It also maps between bank combo ids and expansion-bank indices, builds
 * display names for banks, and counts the white keys in the keyboard's note span.
 */
#include "editor/EditorItemLists.h"

#include "presets/ExpansionBankStore.h"
#include "processor/ChoiceLists.h"

namespace rsq::editor
{
juce::StringArray oscWaveCategoryItems() { return rsq::params::oscillatorCategoryChoices(); }
juce::StringArray oscWaveItems() { return rsq::params::waveformChoices(); }
juce::StringArray unisonVoiceItems() { return rsq::params::unisonVoiceChoices(); }
juce::StringArray filterDestinationItems() { return rsq::params::filterDestinationChoices(); }
juce::StringArray octaveSelectorItems() { return { "+3 Oct", "+2 Oct", "+1 Oct", "0 Oct", "-1 Oct", "-2 Oct", "-3 Oct" }; }
juce::StringArray filterTypeItems() { return rsq::params::filterModelChoices(); }
juce::StringArray filterRoutingItems() { return { "Serial", "Parallel" }; }
juce::StringArray cpuQualityItems() { return rsq::params::cpuQualityChoices(); }
juce::StringArray fxTypeItems() { return rsq::params::fxTypeChoices(); }
juce::StringArray modTargetItems() { return rsq::params::modTargetChoices(); }

juce::StringArray modSourceItems()
{
    auto items = rsq::params::modSourceChoices();
    // Macros are chosen from their own knobs, not from a route's source list.
    for (int macroIndex = 3; macroIndex <= 5 && macroIndex < items.size(); ++macroIndex)
        items.set (macroIndex, " ");
    return items;
}

juce::String bankFileDisplayName (const juce::String& path)
{
    return juce::File::createFileWithoutCheckingPath (path).getFileName();
}

juce::String expansionBankDisplayName (const rsq::presets::ExpansionBankStore& store, int bankIndex)
{
    // An index outside the bank list gives a fixed placeholder name.
    if (bankIndex < 0 || bankIndex >= (int) store.banks.size())
        return "Untitled Bank.qel";
    const auto file = store.bankFile (bankIndex);
    // When the bank has no file, its stored name is used instead.
    return file == juce::File() ? store.banks[(size_t) bankIndex].name : file.getFileName();
}

// Ids 1 and 2 map to -1 (not an expansion bank). Id 3 maps to expansion 0, and the inverse adds 3
// back.
int bankComboIdToExpansionIndex (int itemId) { return itemId > 2 ? itemId - 3 : -1; }
int expansionIndexToBankComboId (int expansionIndex) { return expansionIndex + 3; }

bool isWhiteKey (int note)
{
    const int pitchClass = note % 12;
    // A negative note gives a negative remainder, so it counts as not white.
    if (pitchClass < 0)
        return false;
    return pitchClass != 1 && pitchClass != 3 && pitchClass != 6 && pitchClass != 8 && pitchClass != 10;
}

int whiteKeyCount()
{
    int count = 0;
    for (int note = 24; note <= 96; ++note)
        if (isWhiteKey (note))
            ++count;
    // Notes 24 to 96 give 42 white keys over six octaves plus note 96, so 43 in all. The result is
    // never below 1.
    return count < 2 ? 1 : count;
}
} // namespace rsq::editor
