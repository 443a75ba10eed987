// Deleting the selected preset after a confirmation, then selecting and loading its neighbour; and
// resetting the sound to the Init patch after a Yes/No question, keeping the undo history.

#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "presets/PresetRecord.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace
{
// The bank combo uses id 1 for factory and 2 for user. Expansion banks start at id 3, as
// bankComboIdToExpansionIndex maps them.
constexpr int factoryBankId = 1;
constexpr int userBankId = 2;

} // namespace

// activeDialog owns the window, so opening a new dialog destroys any previous one. With
// returnConfirms, Return confirms and the other button reads "No". Otherwise "Cancel" comes first
// on Escape, and the confirm button has no key. Result 1 means confirm and 0 means dismiss.
void RuvonaSovelQelAudioProcessorEditor::showConfirmation (const juce::String& title, const juce::String& message,
                                                           const juce::String& confirmText, bool returnConfirms,
                                                           std::function<void()> onConfirm)
{
    activeDialog = std::make_unique<juce::AlertWindow> (title, message, juce::MessageBoxIconType::WarningIcon, this);
    auto& dialog = *activeDialog;
    if (returnConfirms)
    {
        dialog.addButton (confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey));
        dialog.addButton ("No", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }
    else
    {
        dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        dialog.addButton (confirmText, 1);
    }

    juce::Component::SafePointer<RuvonaSovelQelAudioProcessorEditor> editor (this);
    juce::Component::SafePointer<juce::AlertWindow> shown (&dialog);
    // onConfirm may act on the editor: it runs only while the editor still exists.
    dialog.enterModalState (true, juce::ModalCallbackFunction::create ([editor, shown, onConfirm = std::move (onConfirm)] (int result) {
                                // If the editor or this particular dialog has been destroyed (for
                                // example, replaced by a newer dialog), the callback does nothing.
                                if (editor == nullptr || shown == nullptr)
                                    return;
                                // The dialog is released before onConfirm runs, so the action
                                // starts with no dialog held and may open another one.
                                editor->activeDialog.reset();
                                if (result == 1)
                                    onConfirm();
                            }),
                            false);
}

void RuvonaSovelQelAudioProcessorEditor::confirmDeleteSelectedPreset()
{
    int index = -1, expansion = -1;
    const auto* record = selectedPresetRecord (index, expansion);
    // A negative index means nothing is selected, so no dialog appears.
    if (index < 0)
        return;
    const auto name = record != nullptr && record->name.isNotEmpty() ? record->name : juce::String ("the selected preset");
    showConfirmation ("Delete Preset",
                      "Are you sure you want to delete \"" + name + "\"?\nThis action cannot be undone.", "Delete", false,
                      [this] { deleteSelectedPreset(); });
}

void RuvonaSovelQelAudioProcessorEditor::deleteSelectedPreset()
{
    // The combo item id is one above the preset index, so id 0 or less means there is no
    // selection.
    if (presetCombo == nullptr || presetCombo->getSelectedId() <= 0)
        return;
    const int index = presetCombo->getSelectedId() - 1;
    const int expansion = rsq::editor::bankComboIdToExpansionIndex (selectedBankId());
    juce::String message;

    if (expansion < 0)
    {
        auto& manager = audioProcessor.presetManager;
        const bool user = isUserBankSelected();
        const int count = user ? (int) manager.user.entries.size() : (int) manager.factory.presets.size();
        // Prefers the next preset and otherwise takes the previous one. For example, with count 5,
        // index 4 gives neighbour 3; with count 1, index 0 gives -1.
        const int neighbour = index + 1 < count ? index + 1 : index - 1;
        // Taken before the deletion: the neighbour is found again by name after the list changed.
        const auto key = makePresetSelectionKey (user ? 1 : 0, neighbour);

        const auto result = manager.removePreset (user, index);
        message = result.message;
        // The selectors are refreshed even when removal fails, and the failure message is still
        // shown below.
        refreshPresetSelectors();
        if (result.ok)
        {
            beginUndoStep ("Delete preset");
            // undoStepOpen stays true until this block ends, covering both the selection and the
            // load below.
            const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
            // count - 2 is the last index left after the removal. For example, with count 5 and
            // index 4, the fallback is 3; with count 1, jmax keeps the range at 0..0.
            const int chosen = selectPresetEntry (key, juce::jlimit (0, juce::jmax (0, count - 2), index));
            if (chosen >= 0)
                loadPreset (user ? 1 : 0, chosen);
            else
                currentPresetKey = {};
        }
    }
    else
    {
        auto& store = audioProcessor.expansionBankStore;
        // A stale expansion index returns early, without any status text or button update.
        if (expansion >= (int) store.banks.size())
            return;
        const auto& presets = store.banks[(size_t) expansion].presets;
        const int neighbour = index + 1 < (int) presets.size() ? index + 1 : index - 1;
        // The neighbour's name is copied now, because the preset list changes when the removal
        // runs.
        const auto neighbourName = neighbour >= 0 && neighbour < (int) presets.size() ? presets[(size_t) neighbour].name : juce::String();

        const auto result = store.removePreset (expansion, index);
        message = result.message;
        if (result.ok)
        {
            beginUndoStep ("Delete preset");
            const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
            selectedExpansionBankName = result.bankName;
            const int bank = findExpansionBankByName (result.bankName);
            // If the bank can no longer be found by name, the selectors fall back to the user bank
            // and nothing is loaded.
            if (bank < 0)
            {
                rebuildBankSelectors (userBankId);
                showBrowserPage();
                refreshPresetSelectors();
                currentPresetKey = {};
            }
            else
            {
                rebuildBankSelectors (rsq::editor::expansionIndexToBankComboId (bank));
                showBrowserPage();
                refreshPresetSelectors();
                const auto& remaining = store.banks[(size_t) bank].presets;
                int target = -1;
                // The first remaining preset with the neighbour's name wins. Failing that, the old
                // index is clamped into the shorter list. An empty bank clears the key.
                for (int i = 0; i < (int) remaining.size() && target < 0; ++i)
                    if (remaining[(size_t) i].name == neighbourName)
                        target = i;
                if (target < 0 && ! remaining.empty())
                    target = juce::jlimit (0, (int) remaining.size() - 1, index);
                if (target < 0)
                    currentPresetKey = {};
                else if (selectPresetComboItem (target))
                    loadExpansionPreset (bank, target);
            }
        }
    }

    // Both branches reach this point, including failed removals.
    updatePresetActionButtons();
    setStatusText (message);
}

void RuvonaSovelQelAudioProcessorEditor::confirmInitializePreset()
{
    showConfirmation ("Initialize Preset",
                      "Initialize the current sound to a flat OSC A Saw patch?\nUnsaved changes will be lost.", "Yes", true,
                      [this] { initializeCurrentSound(); });
}

void RuvonaSovelQelAudioProcessorEditor::initializeCurrentSound()
{
    beginUndoStep ("Init");
    const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
    {
        // The guard is held only for the selector changes inside this block. It is released before
        // loadPreset runs.
        const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
        selectedExpansionBankName.clear();
        browserFirstVisibleRow = 0;
        currentPresetKey = {};
        rebuildBankSelectors (factoryBankId);
        selectIdQuietly (bankCombo, factoryBankId);
        selectIdQuietly (browserBankCombo, factoryBankId);
        // Factory combo id 1 corresponds to bank 0. The parameter and the manager's currentBank
        // are both set to match it.
        setParameterFromUi ("preset_bank", 0.0f);
        audioProcessor.presetManager.currentBank = 0;
        // The category changes only if the list contains "Init".
        if (const int init = rsq::params::presetCategoryChoices().indexOf ("Init"); init >= 0)
            selectCategoryInCombos (init);
        showBrowserPage();
        refreshPresetSelectors();
        selectIdQuietly (presetCombo, 1);
    }
    // Loads factory preset 0, the same entry that combo id 1 selected above.
    loadPreset (0, 0);
    setStatusText ("Initialized to flat OSC A Saw");
}
