// Every preset the editor puts into the sound goes through loadPreset (factory and user banks) or
// loadExpansionPreset. A load is one undo step named after the preset, realigns the selectors and
// refreshes everything that shows parameter values.

#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "presets/PresetApply.h"
#include "presets/PresetCategories.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

// Returns early during startup, while a selector update is in progress, without a preset combo, or
// with nothing selected (id 0). The guard stays set for the whole load, so a combo change made
// during the load that calls back in returns at once.
void RuvonaSovelQelAudioProcessorEditor::loadSelectedPreset()
{
    if (startupSuppressed || selectorUpdateGuard || presetCombo == nullptr || presetCombo->getSelectedId() <= 0)
        return;
    const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
    const int index = presetCombo->getSelectedId() - 1;
    // A non-negative index picks an expansion bank. Otherwise the user bank (kind 1) or the
    // factory bank (kind 0) is used.
    const int expansion = selectedExpansionBankIndex();
    if (expansion >= 0)
        loadExpansionPreset (expansion, index);
    else
        loadPreset (isUserBankSelected() ? 1 : 0, index);
}

void RuvonaSovelQelAudioProcessorEditor::loadPreset (int bankKind, int index)
{
    auto& manager = audioProcessor.presetManager;
    // Factory entry 0 is applied through applyInitPatch instead of the preset manager. The summary
    // still shows the factory record at index 0.
    if (bankKind == 0 && index == 0)
    {
        beginUndoStep ("Init");
        audioProcessor.applyInitPatch (false);
        currentPresetKey = makePresetSelectionKey (0, 0);
        updatePatchSummary (manager.presetAt (false, 0));
        updatePresetActionButtons();
        refreshAfterLoad();
        setStatusText ("Initialized to flat OSC A Saw");
        return;
    }

    const auto* record = manager.presetAt (bankKind != 0, index);
    const bool exists = record != nullptr;
    // An undo step opens only for an existing record; for a missing one, just the manager's status
    // message appears.
    if (exists)
        beginUndoStep ("Load preset: " + record->name);
    const auto filter = currentCategoryFilter();
    const auto showsInit = [] (const juce::ComboBox* combo) { return combo != nullptr && combo->getText() == "Init"; };
    // Decided before manager.loadPreset runs, from the category filter and the text shown in
    // either category combo.
    const bool reselectInit = bankKind == 0 && (filter == "Init" || showsInit (categoryCombo) || showsInit (browserCategoryCombo));

    const auto result = manager.loadPreset (bankKind != 0, index);

    if (reselectInit)
    {
        const int initIndex = rsq::params::presetCategoryChoices().indexOf ("Init");
        setParameterFromUi ("preset_category", (float) initIndex);
        selectIdQuietly (categoryCombo, initIndex + 1);
        selectIdQuietly (browserCategoryCombo, initIndex + 1);
        selectIdQuietly (presetCombo, index + 1);
        showBrowserPage();
        refreshPresetSelectors();
        // Selected again after refreshPresetSelectors, so the loaded preset stays selected
        // whatever that refresh did to the combo.
        selectIdQuietly (presetCombo, index + 1);
    }

    setStatusText (result.message);
    if (! exists)
        return;
    // The selection key changes only on success. The summary and refresh still run for any
    // existing record.
    if (result.ok)
        currentPresetKey = makePresetSelectionKey (bankKind, index);
    updatePatchSummary (manager.presetAt (bankKind != 0, index));
    updatePresetActionButtons();
    refreshAfterLoad();
}

void RuvonaSovelQelAudioProcessorEditor::loadExpansionPreset (int bankIndex, int presetIndex)
{
    auto& store = audioProcessor.expansionBankStore;
    const auto file = store.bankFile (bankIndex);
    // A missing bank file takes the bank out: the store is rescanned, the selectors are rebuilt,
    // and a warning is shown.
    if (file == juce::File() || ! file.existsAsFile())
    {
        // Falls back to the remembered selectedExpansionBankName when bankIndex is outside the
        // bank list.
        const auto name = bankIndex >= 0 && bankIndex < (int) store.banks.size()
                              ? rsq::editor::expansionBankDisplayName (store, bankIndex)
                              : selectedExpansionBankName;
        store.rescan();
        selectedExpansionBankName.clear();
        rebuildBankSelectors (1);
        showBrowserPage();
        refreshPresetSelectors();
        showExpansionBankMissing (name);
        setStatusText ("Expansion bank missing: " + name);
        return;
    }

    const auto* record = expansionPreset (bankIndex, presetIndex);
    if (record == nullptr)
    {
        setStatusText ("Expansion preset index out of range");
        return;
    }

    // The copy is marked as bank 1 and is the record applied and summarised; the stored record is
    // left as it is.
    auto copy = *record;
    copy.bank = 1;
    const auto bankName = store.banks[(size_t) bankIndex].name;
    beginUndoStep ("Load preset: " + copy.name);
    // undoStepOpen stays true until the function returns and then goes back to its previous value.
    const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);

    const auto applied = rsq::presets::applyPresetToState (copy, audioProcessor.parameters);
    setParameterFromUi ("preset_index", (float) presetIndex);
    setParameterFromUi ("preset_is_modified", 0.0f);
    selectIdQuietly (presetCombo, presetIndex + 1);

    rebuildBankSelectors (rsq::editor::expansionIndexToBankComboId (bankIndex));
    // The bank is found again by name after the selectors are rebuilt. If it is not found, both
    // bank combos fall back to id 2.
    const int found = findExpansionBankByName (bankName);
    const int bankId = found >= 0 ? rsq::editor::expansionIndexToBankComboId (found) : 2;
    selectIdQuietly (bankCombo, bankId);
    selectIdQuietly (browserBankCombo, bankId);
    setParameterFromUi ("preset_bank", 1.0f);
    audioProcessor.presetManager.currentBank = 1;
    selectedExpansionBankName = found >= 0 ? rsq::editor::expansionBankDisplayName (store, found) : bankName;
    // Expansion presets leave the selection key empty.
    currentPresetKey = {};

    // A category the guess cannot match (index -1) leaves the category combos as they are.
    const int categoryIndex = rsq::params::presetCategoryChoices().indexOf (rsq::presets::guessPresetCategory (copy, bankName));
    if (categoryIndex >= 0)
        selectCategoryInCombos (categoryIndex);

    setStatusText (applied.unknownIds.isEmpty() ? "Expansion preset loaded: " + copy.name
                                                         : juce::String ("Expansion preset loaded with unknown parameter IDs"));
    showBrowserPage();
    updatePatchSummary (&copy);
    updatePresetActionButtons();
    refreshAfterLoad();
}

void RuvonaSovelQelAudioProcessorEditor::loadBrowserRow (int row)
{
    if (row < 0 || row >= (int) browserRows.size())
        return;
    // A row whose entryIndex is negative loads nothing.
    const int entry = browserRows[(size_t) row].entryIndex;
    if (entry < 0)
        return;
    if (presetCombo != nullptr)
        presetCombo->setSelectedId (entry + 1, juce::dontSendNotification);
    const int expansion = rsq::editor::bankComboIdToExpansionIndex (selectedBankId());
    if (expansion >= 0 && expansion < (int) audioProcessor.expansionBankStore.banks.size())
        loadExpansionPreset (expansion, entry);
    else
        loadPreset (isUserBankSelected() ? 1 : 0, entry);
}

// Realigns each oscillator's wave, category and octave selectors first, then refreshes the
// displays, the FX slots, the browser and the stored UI state.
void RuvonaSovelQelAudioProcessorEditor::refreshAfterLoad()
{
    for (int oscillator = 0; oscillator < 3; ++oscillator)
    {
        syncOscillatorWaveSelectors (oscillator);
        updateOctaveSelector (oscillator);
    }
    refreshDisplays();
    syncFxSlotParamsFromEffects();
    if (isFxPageSelected())
        updateFxEditorList();
    refreshBrowserList();
    storePresetUiState();
}

void RuvonaSovelQelAudioProcessorEditor::showExpansionBankMissing (const juce::String& displayName)
{
    // An empty name is replaced by a generic phrase, so the message always names something.
    const auto name = displayName.isNotEmpty() ? displayName : juce::String ("the selected expansion bank");
    // A headless editor (tests, a host without a display) has no screen to show the box on.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Expansion Bank Missing",
                                            "The expansion bank \"" + name + "\" could not be found on disk.\n"
                                                + "It has been removed from the Bank list.",
                                            "OK", this);
}
