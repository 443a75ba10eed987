// Saving the current sound as a user preset: "Save Preset" asks for the name, "Confirm Save" asks
// once more and, when a preset file is already there, names the preset it replaces. Saving never
// changes the sound: the selectors move to the saved preset without loading anything.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/SavePresetDefaults.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "presets/PresetRecord.h"
#include "presets/UserPresetStore.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace
{
// The bank combos' item ID for the user bank (1 is factory, 3 and up are expansions);
// showSavedPreset selects it.
constexpr int userBankId = 2;
// Item ID of "Yes" in the Overwrite combo: items are numbered from 1 in the order added, so "No"
// is 1.
constexpr int overwriteYesId = 2;

// Returns the fallback only when no combo of that name exists; a combo with nothing selected still
// gives 0.
int selectedIdOr (juce::AlertWindow& dialog, const juce::String& comboName, int fallback)
{
    const auto* combo = dialog.getComboBoxComponent (comboName);
    return combo != nullptr ? combo->getSelectedId() : fallback;
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }
} // namespace

void RuvonaSovelQelAudioProcessorEditor::saveCurrentPreset()
{
    const auto now = juce::Time::getCurrentTime();
    // The expansion banks are rescanned before the selected preset is looked up.
    audioProcessor.expansionBankStore.rescan();

    // Only the returned record is used here; a null record makes both defaults fall back.
    int selectedIndex = -1, expansion = -1;
    const auto* selected = selectedPresetRecord (selectedIndex, expansion);

    const auto categories = rsq::params::presetCategoryChoices();
    const auto category = rsq::editor::defaultSavePresetCategory (selected, currentCategoryFilter());

    // Held in activeDialog, which onSavePresetDialogClosed reads and then resets; assigning here
    // destroys any dialog still held there.
    activeDialog = std::make_unique<juce::AlertWindow> (
        "Save Preset", "Choose a destination bank and enter a preset name.", juce::MessageBoxIconType::NoIcon, this);
    auto& dialog = *activeDialog;
    // The bank combo offers only "User", so its ID is 1 and its text is what the confirmation
    // quotes.
    dialog.addComboBox ("targetBank", { "User" }, "Bank:");
    dialog.addComboBox ("presetCategory", categories, "Category:");
    // "No" first: replacing a preset is a choice the user makes, never the default.
    dialog.addComboBox ("overwriteMode", { "No", "Yes" }, "Overwrite:");
    dialog.addTextEditor ("presetName", rsq::editor::defaultSavePresetName (selected, now), "Preset name:", false);
    dialog.addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog.getComboBoxComponent ("targetBank")->setSelectedId (1, juce::dontSendNotification);
    // IDs are index plus one; a category missing from the list gives indexOf -1, which is clamped
    // to 0, selecting the first item.
    dialog.getComboBoxComponent ("presetCategory")->setSelectedId (juce::jmax (0, categories.indexOf (category)) + 1,
                                                                    juce::dontSendNotification);
    dialog.getComboBoxComponent ("overwriteMode")->setSelectedId (1, juce::dontSendNotification);

    // Each pointer turns null if its component is deleted before the callback runs, so a dialog
    // destroyed by being replaced in activeDialog never reaches onSavePresetDialogClosed.
    juce::Component::SafePointer<RuvonaSovelQelAudioProcessorEditor> editor (this);
    juce::Component::SafePointer<juce::AlertWindow> shown (&dialog);
    // The final false keeps the window from deleting itself when dismissed, since activeDialog
    // owns it.
    dialog.enterModalState (true, juce::ModalCallbackFunction::create ([editor, shown] (int result) {
                                if (editor != nullptr && shown != nullptr)
                                    editor->onSavePresetDialogClosed (result);
                            }),
                            false);
}

// Every field is copied out before activeDialog.reset() destroys the dialog; a null activeDialog
// means the dialog is already gone, so nothing is read.
void RuvonaSovelQelAudioProcessorEditor::onSavePresetDialogClosed (int result)
{
    if (activeDialog == nullptr)
        return;
    auto& dialog = *activeDialog;
    const auto* nameEditor = dialog.getTextEditor ("presetName");
    const auto name = nameEditor != nullptr ? nameEditor->getText().trim() : juce::String();
    const int bankId = selectedIdOr (dialog, "targetBank", 1);
    const int categoryId = selectedIdOr (dialog, "presetCategory", 1);
    // A missing Overwrite combo falls back to Yes, although the dialog itself starts at No.
    const int overwriteId = selectedIdOr (dialog, "overwriteMode", overwriteYesId);
    const auto* bankBox = dialog.getComboBoxComponent ("targetBank");
    // The bank's visible text is kept for the confirmation message; the generic wording covers a
    // missing combo.
    const auto bankText = bankBox != nullptr ? bankBox->getText() : juce::String ("the selected bank");
    activeDialog.reset();

    // Result 1 is Save or the return key; Cancel or escape gives 0 and returns without a status
    // message.
    if (result != 1)
        return;
    // The name was trimmed, so one made only of spaces counts as empty.
    if (name.isEmpty())
    {
        setStatusText ("Preset name is required before saving");
        return;
    }
    // Opens the second dialog; nothing is written until that one is confirmed.
    confirmSavePresetFromDialog (name, bankId, categoryId, overwriteId, bankText);
}

void RuvonaSovelQelAudioProcessorEditor::confirmSavePresetFromDialog (const juce::String& name, int bankId, int categoryId,
                                                                      int overwriteId, const juce::String& bankText)
{
    // Only the user bank is offered, and every user preset is filed under "User".
    juce::ignoreUnused (bankId, categoryId);
    // An empty bank text also falls back to the generic wording.
    const auto bank = bankText.isNotEmpty() ? bankText : juce::String ("the selected bank");

    // The files this name replaces may hold another preset whose name sanitises alike, or this
    // preset's earlier version: when replacing, say which, and where the replaced ones go. The
    // store's save replaces exactly these.
    std::vector<rsq::presets::UserPresetStore::ReplacedPreset> replaced;
    // The replaced presets are looked up only when Yes was chosen; with No, the list stays empty
    // and the plain question is asked even if a file exists.
    if (overwriteId == overwriteYesId)
        replaced = audioProcessor.presetManager.user.presetsReplacedBy (name);
    // With Yes chosen but nothing to replace, this is false and the dialog reads as a plain save.
    const bool replacing = ! replaced.empty();

    juce::String message = "Are you sure you want to save " + quoted (name) + " to " + quoted (bank) + "?";
    if (replacing)
    {
        juce::StringArray which;
        // Each entry reads as the quoted preset name, or "an unreadable preset", followed by the
        // quoted file name; entries are joined with " and ".
        for (const auto& preset : replaced)
            which.add ((preset.readable ? "the preset " + quoted (preset.name) : juce::String ("an unreadable preset"))
                       + " stored in " + quoted (preset.file.getFileName()));
        // The final sentence follows the count: more than one replaced preset gives "files are
        // kept".
        message = "Saving " + quoted (name) + " to " + quoted (bank) + " replaces " + which.joinIntoString (" and ")
                  + (replaced.size() > 1 ? ".\nThe replaced files are kept" : ".\nThe replaced file is kept")
                  + " in the \"Deleted\" folder.";
    }

    // The first dialog was reset before this runs, so activeDialog now holds only the
    // confirmation.
    activeDialog = std::make_unique<juce::AlertWindow> ("Confirm Save", message, juce::MessageBoxIconType::WarningIcon, this);
    auto& dialog = *activeDialog;
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // No key is bound to the confirm button, so confirming takes a click, while escape cancels.
    dialog.addButton (replacing ? "Replace" : "Save", 1);

    // A confirmation that named no replaced preset never replaces one: a file that appears while it
    // is shown makes the save fail instead.
    const int confirmedOverwrite = replacing ? overwriteYesId : 1;
    juce::Component::SafePointer<RuvonaSovelQelAudioProcessorEditor> editor (this);
    juce::Component::SafePointer<juce::AlertWindow> shown (&dialog);
    // The name and the overwrite choice are captured by value, and activeDialog is cleared before
    // saving whatever the result.
    dialog.enterModalState (true, juce::ModalCallbackFunction::create ([editor, shown, name, confirmedOverwrite] (int result) {
                                if (editor == nullptr || shown == nullptr)
                                    return;
                                editor->activeDialog.reset();
                                if (result == 1)
                                    editor->storeUserPresetFromDialog (name, confirmedOverwrite);
                            }),
                            false);
}

// Every user preset gets the same fixed bank, author, type, character and description; only the
// name and the overwrite flag come from the dialogs.
void RuvonaSovelQelAudioProcessorEditor::storeUserPresetFromDialog (const juce::String& name, int overwriteId)
{
    rsq::presets::UserPresetFields fields;
    fields.name = name;
    fields.bank = "User";
    fields.author = "User";
    fields.type = "User";
    fields.character = "custom";
    fields.description = "Saved from Ruvona Sovel Qel GUI";
    // Overwrite is true only when the confirmation named a replaced preset.
    fields.overwrite = overwriteId == overwriteYesId;

    // Opens the named step, then holds undoStepOpen true for the rest of the method, so any
    // beginUndoStep reached during the save and the reselection only renames this step instead of
    // starting another.
    beginUndoStep ("Save preset: " + name);
    const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
    const auto result = audioProcessor.presetManager.savePreset (fields);
    // On failure the selectors are only refreshed, not moved to the name; either way the store's
    // message becomes the status text.
    if (result.ok)
        showSavedPreset (name);
    else
        refreshPresetSelectors();
    setStatusText (result.message);
}

// Points the bank, category and preset selectors at the just-saved user preset and records it as
// the current preset.
void RuvonaSovelQelAudioProcessorEditor::showSavedPreset (const juce::String& name)
{
    {
        // The selectors follow the saved preset without their change reactions: those would load.
        const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
        // Clearing the expansion bank name and scrolling the browser to its first row make the
        // user bank's list start from the top.
        selectedExpansionBankName.clear();
        browserFirstVisibleRow = 0;
        rebuildBankSelectors (userBankId);
        selectIdQuietly (bankCombo, userBankId);
        selectIdQuietly (browserBankCombo, userBankId);
        // The preset_bank parameter and the manager's currentBank use 1 for the user bank, while
        // the combos use userBankId, 2.
        setParameterFromUi ("preset_bank", 1.0f);
        audioProcessor.presetManager.currentBank = 1;
        // Skipped when "User" is not one of the category choices.
        if (const int user = rsq::params::presetCategoryChoices().indexOf ("User"); user >= 0)
            selectCategoryInCombos (user);
        showBrowserPage();
    }

    // A key made from the name and category stands for the preset until its index is known;
    // selectPresetEntry looks it up after the refresh.
    PresetSelectionKey key;
    key.valid = true;
    key.bankKind = 1;
    key.name = name;
    key.category = "User";
    currentPresetKey = key;
    refreshPresetSelectors();
    const int index = selectPresetEntry (key, -1);
    // When the entry is found, the key is rebuilt from its index; otherwise the name-based key
    // stays current.
    if (index >= 0)
        currentPresetKey = makePresetSelectionKey (1, index);
    storePresetUiState();
}
