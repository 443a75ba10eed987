// Renaming the selected preset: factory and user presets through the preset manager, presets of an
// expansion bank through the bank store, which rewrites the bank file. The renamed preset is found
// again by its new name, since its bank's order may move it, and reloaded.

#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "presets/PresetRecord.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace
{
// Bank selector id of the user bank, used as the fallback selection when a renamed expansion bank
// can no longer be found by its name.
constexpr int userBankId = 2;
}

void RuvonaSovelQelAudioProcessorEditor::renameSelectedPreset()
{
    // Both are filled by selectedPresetRecord, and expansion stays -1 for the factory and user
    // banks; with no readable selection no dialog opens.
    int index = -1, expansion = -1;
    const auto* record = selectedPresetRecord (index, expansion);
    if (record == nullptr)
        return;

    activeDialog = std::make_unique<juce::AlertWindow> ("Rename Preset", "Enter a new preset name.",
                                                        juce::MessageBoxIconType::NoIcon, this);
    auto& dialog = *activeDialog;
    dialog.addTextEditor ("presetName", record->name, "Preset name:", false);
    dialog.addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // Both SafePointers are captured so the callback does nothing if the editor or the dialog is
    // gone. index and expansion are fixed now, so a selection change while the dialog is open does
    // not change which preset is renamed.
    juce::Component::SafePointer<RuvonaSovelQelAudioProcessorEditor> editor (this);
    juce::Component::SafePointer<juce::AlertWindow> shown (&dialog);
    // The last argument leaves deletion to activeDialog, which owns the window.
    dialog.enterModalState (true, juce::ModalCallbackFunction::create ([editor, shown, index, expansion] (int result) {
                                if (editor != nullptr && shown != nullptr)
                                    editor->renameSelectedPresetFromDialog (result, index, expansion);
                            }),
                            false);
}

void RuvonaSovelQelAudioProcessorEditor::renameSelectedPresetFromDialog (int result, int index, int expansion)
{
    // A callback arriving after the dialog was already released does nothing.
    if (activeDialog == nullptr)
        return;
    const auto* nameEditor = activeDialog->getTextEditor ("presetName");
    // The name must be read before the reset below destroys the text editor; a missing editor
    // yields an empty name.
    const auto newName = nameEditor != nullptr ? nameEditor->getText().trim() : juce::String();
    activeDialog.reset();
    // Only the Rename button (result 1) renames; Cancel or Escape just closes.
    if (result != 1)
        return;

    beginUndoStep ("Rename preset: " + newName);
    // undoStepOpen stays true until this method returns, so the loads below join the step opened
    // above and the previous value is restored afterwards.
    const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
    juce::String message;
    if (expansion < 0)
    {
        const bool user = isUserBankSelected();
        const auto renamed = audioProcessor.presetManager.renamePreset (user, index, newName);
        message = renamed.message;
        if (renamed.ok)
        {
            // The key finds the renamed preset again by its new name in the current category, with
            // the old index as fallback; a negative result loads nothing.
            PresetSelectionKey key;
            key.valid = true;
            key.bankKind = user ? 1 : 0;
            key.name = newName;
            key.category = currentCategoryFilter();
            key.index = index;
            refreshPresetSelectors();
            if (const int chosen = selectPresetEntry (key, index); chosen >= 0)
                loadPreset (user ? 1 : 0, chosen);
        }
    }
    else
    {
        auto& store = audioProcessor.expansionBankStore;
        const auto renamed = store.renamePreset (expansion, index, newName);
        message = renamed.message;
        if (renamed.ok)
        {
            // The bank is looked up again by the name the store returns, because its position in
            // the bank list may differ after the rewrite.
            selectedExpansionBankName = renamed.bankName;
            const int bank = findExpansionBankByName (renamed.bankName);
            rebuildBankSelectors (bank < 0 ? userBankId : rsq::editor::expansionIndexToBankComboId (bank));
            showBrowserPage();
            refreshPresetSelectors();
            if (bank >= 0)
            {
                const auto& presets = store.banks[(size_t) bank].presets;
                int target = index;
                // The backward scan leaves target at the first preset with the new name; with
                // matches at 3 and 7 it ends at 3, and with none it keeps the old index.
                for (int i = (int) presets.size() - 1; i >= 0; --i)
                    if (presets[(size_t) i].name == newName)
                        target = i;
                if (selectPresetComboItem (target))
                    loadExpansionPreset (bank, target);
            }
        }
    }

    // Runs for failures too, so the store's or manager's message is always shown.
    updatePresetActionButtons();
    setStatusText (message);
}
