// Finding a preset again after its list changed, selecting it in the PRESET combo, and the "<" and
// ">" steps, which continue into the neighbouring category of the same bank at either end.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"
#include "presets/PresetCategories.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

// bankKind 0 reads the factory list and any other value reads the user list. The key is valid, and
// carries a name and category, only when a record exists at that index.
PresetSelectionKey RuvonaSovelQelAudioProcessorEditor::makePresetSelectionKey (int bankKind, int index) const
{
    PresetSelectionKey key;
    key.bankKind = bankKind;
    key.index = index;
    if (const auto* record = audioProcessor.presetManager.presetAt (bankKind != 0, index))
    {
        key.valid = true;
        key.name = record->name;
        key.category = record->category;
    }
    return key;
}

// Matches by name, and also by category when the key has one, returning the first match among
// duplicates. If nothing matches, the key's stored index is returned unchanged, so the record at
// that index may differ from the key. Only an invalid key gives -1.
int RuvonaSovelQelAudioProcessorEditor::findPresetIndex (const PresetSelectionKey& key) const
{
    if (! key.valid)
        return -1;
    const auto matches = [&key] (const rsq::presets::PresetRecord& record)
    { return record.name == key.name && (key.category.isEmpty() || record.category == key.category); };

    const auto& manager = audioProcessor.presetManager;
    if (key.bankKind == 1)
    {
        for (int i = 0; i < (int) manager.user.entries.size(); ++i)
            if (! manager.user.entries[(size_t) i].invalid && matches (manager.user.entries[(size_t) i].record))
                return i;
    }
    else
    {
        for (int i = 0; i < (int) manager.factory.presets.size(); ++i)
            if (matches (manager.factory.presets[(size_t) i]))
                return i;
    }
    return key.index;
}

// Returns false with no combo, for a negative index, or when no item has the ID index + 1, for
// example when that preset is filtered out.
bool RuvonaSovelQelAudioProcessorEditor::selectPresetComboItem (int index)
{
    if (presetCombo == nullptr || index < 0 || presetCombo->indexOfItemId (index + 1) < 0)
        return false;
    presetCombo->setSelectedId (index + 1, juce::dontSendNotification);
    return presetCombo->getSelectedId() == index + 1;
}

// Tries the key's preset, then fallbackIndex, then the first item. On success it updates the
// remembered key, preset_index, the browser list and the buttons; it does not load the preset.
int RuvonaSovelQelAudioProcessorEditor::selectPresetEntry (const PresetSelectionKey& key, int fallbackIndex)
{
    int chosen = -1;
    if (key.valid && selectPresetComboItem (findPresetIndex (key)))
        chosen = findPresetIndex (key);
    else if (selectPresetComboItem (fallbackIndex))
        chosen = fallbackIndex;
    else if (presetCombo != nullptr && presetCombo->getNumItems() > 0 && selectPresetComboItem (presetCombo->getItemId (0) - 1))
        chosen = presetCombo->getItemId (0) - 1;
    if (chosen < 0)
        return -1;

    currentPresetKey = makePresetSelectionKey (isUserBankSelected() ? 1 : 0, chosen);
    setParameterFromUi ("preset_index", (float) chosen);
    refreshBrowserList();
    updatePresetActionButtons();
    return chosen;
}

void RuvonaSovelQelAudioProcessorEditor::selectFirstPreset()
{
    if (presetCombo == nullptr || presetCombo->getNumItems() == 0)
        return;
    presetCombo->setSelectedId (presetCombo->getItemId (0), juce::dontSendNotification);
    loadSelectedPreset();
}

// Works on item positions, not IDs, because IDs have gaps. With no selection, indexOfItemId gives
// -1, which is raised to 0. For example, with 4 items at position 3, ">" gives 4, which moves into
// the next category or wraps to 0.
void RuvonaSovelQelAudioProcessorEditor::stepPreset (int direction)
{
    if (presetCombo == nullptr || presetCombo->getNumItems() == 0)
        return;
    const int count = presetCombo->getNumItems();
    int position = juce::jmax (0, presetCombo->indexOfItemId (presetCombo->getSelectedId()));
    position += direction < 0 ? -1 : 1;

    // The step may change the category before it loads: both belong to the one undo step.
    beginUndoStep ("Load preset");
    const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
    // The step wraps within the list only when no neighbouring category took over.
    if (position < 0)
    {
        if (stepPresetCategory (-1))
            return;
        position = count - 1;
    }
    else if (position >= count)
    {
        if (stepPresetCategory (+1))
            return;
        position = 0;
    }
    presetCombo->setSelectedId (presetCombo->getItemId (position), juce::dontSendNotification);
    loadSelectedPreset();
}

// Uses the same filters as refreshPresetSelectors: the guessed category for expansion banks, the
// stored category for factory presets, and "User" matching any valid user entry.
bool RuvonaSovelQelAudioProcessorEditor::bankHoldsCategory (const juce::String& category) const
{
    const int expansion = selectedExpansionBankIndex();
    if (expansion >= 0)
    {
        const auto& bank = audioProcessor.expansionBankStore.banks[(size_t) expansion];
        for (const auto& preset : bank.presets)
            if (rsq::presets::guessPresetCategory (preset, bank.name) == category)
                return true;
        return false;
    }
    const auto& manager = audioProcessor.presetManager;
    if (! isUserBankSelected())
    {
        for (const auto& record : manager.factory.presets)
            if (record.category == category)
                return true;
        return false;
    }
    for (const auto& entry : manager.user.entries)
        if (! entry.invalid && (category == "User" || entry.record.category == category))
            return true;
    return false;
}

// Returns true only after switching category and loading, or selecting, an item there, and the
// caller then stops.
bool RuvonaSovelQelAudioProcessorEditor::stepPresetCategory (int direction)
{
    const auto categories = categoriesForSelectedBank();
    const int n = categories.size();
    if (n <= 1 || presetCombo == nullptr)
        return false;
    const int current = categories.indexOf (currentCategoryFilter());
    if (current < 0)
        return false;

    const int step = direction < 0 ? -1 : 1;
    // Walks the categories cyclically and skips those with no presets. At e = n it reaches the
    // current category again. For example, with n = 4, current 0 and step -1, it tries 3, 2, 1,
    // then 0.
    for (int e = 1; e <= n; ++e)
    {
        const auto& candidate = categories[((current + e * step) % n + n) % n];
        if (! bankHoldsCategory (candidate))
            continue;

        const int index = rsq::params::presetCategoryChoices().indexOf (candidate);
        if (index < 0)
            return false;
        {
            const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
            browserFirstVisibleRow = 0;
            currentPresetKey = {};
            selectCategoryInCombos (index);
            showBrowserPage();
            refreshPresetSelectors();
        }
        if (presetCombo->getNumItems() == 0)
            return false;
        // Stepping back lands on the last item and stepping forward on the first, so the order
        // continues across categories.
        presetCombo->setSelectedId (presetCombo->getItemId (step < 0 ? presetCombo->getNumItems() - 1 : 0),
                                    juce::dontSendNotification);
        const int id = presetCombo->getSelectedId();
        if (! startupSuppressed && ! selectorUpdateGuard && id > 0)
        {
            const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
            const int expansion = selectedExpansionBankIndex();
            if (expansion >= 0)
                loadExpansionPreset (expansion, id - 1);
            else
                loadPreset (isUserBankSelected() ? 1 : 0, id - 1);
        }
        return true;
    }
    return false;
}
