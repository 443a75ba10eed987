// The header's Bank menu: importing a bank file, and renaming or deleting an expansion bank through
// a menu of the banks and a dialog. Menus and dialogs are asynchronous; their callbacks do nothing
// once the editor or the dialog is gone.

#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace
{
// Combo ids of the factory and user banks; expansion banks get their ids from
// expansionIndexToBankComboId.
constexpr int factoryBankId = 1;
constexpr int userBankId = 2;

// Bank menu item ids.
constexpr int importBankItem = 1;
constexpr int renameBankItem = 4;
constexpr int deleteBankItem = 5;

using EditorPointer = juce::Component::SafePointer<RuvonaSovelQelAudioProcessorEditor>;
} // namespace

// Rename and delete are disabled when the store holds no expansion banks.
juce::PopupMenu RuvonaSovelQelAudioProcessorEditor::makeBankMenu()
{
    const bool anyBank = ! audioProcessor.expansionBankStore.banks.empty();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (importBankItem, "Import Bank");
    menu.addSeparator();
    menu.addItem (renameBankItem, "Rename Bank...", anyBank);
    menu.addItem (deleteBankItem, "Delete Bank...", anyBank);
    return menu;
}

// Items are numbered from 1 because a dismissed PopupMenu reports 0; showExpansionBankListMenu
// subtracts the 1 again.
juce::PopupMenu RuvonaSovelQelAudioProcessorEditor::makeExpansionBankListMenu()
{
    const auto& store = audioProcessor.expansionBankStore;
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    for (int k = 0; k < (int) store.banks.size(); ++k)
        menu.addItem (k + 1, rsq::editor::expansionBankDisplayName (store, k));
    return menu;
}

void RuvonaSovelQelAudioProcessorEditor::showBankMenu()
{
    // Rescans first so the enabled state of Rename and Delete matches the bank folder as it is
    // now.
    audioProcessor.expansionBankStore.rescan();
    EditorPointer editor (this);
    makeBankMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (bankMenuButton),
                                  [editor] (int itemId)
                                  {
                                      if (editor != nullptr)
                                          editor->onBankMenuResult (itemId);
                                  });
}

// A dismissed menu reports 0, which matches no item and does nothing.
void RuvonaSovelQelAudioProcessorEditor::onBankMenuResult (int itemId)
{
    if (itemId == importBankItem)
        importExpansionBank();
    else if (itemId == renameBankItem)
        showRenameBankMenu();
    else if (itemId == deleteBankItem)
        showDeleteBankMenu();
}

// Shared by rename and delete: shows the current bank list, then calls the given member with the
// zero-based index of the chosen bank. Dismissing the menu (item 0) calls nothing.
void RuvonaSovelQelAudioProcessorEditor::showExpansionBankListMenu (void (RuvonaSovelQelAudioProcessorEditor::*onChoice) (int))
{
    audioProcessor.expansionBankStore.rescan();
    EditorPointer editor (this);
    makeExpansionBankListMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (bankMenuButton),
                                               [editor, onChoice] (int itemId)
                                               {
                                                   if (editor != nullptr && itemId > 0)
                                                       (editor.getComponent()->*onChoice) (itemId - 1);
                                               });
}

void RuvonaSovelQelAudioProcessorEditor::showRenameBankMenu()
{
    showExpansionBankListMenu (&RuvonaSovelQelAudioProcessorEditor::promptRenameBank);
}

// The modal dialog is owned by activeDialog. Replacing it deletes any earlier dialog, whose
// callback then finds its SafePointer null and does nothing.
void RuvonaSovelQelAudioProcessorEditor::promptRenameBank (int bankIndex)
{
    const auto& store = audioProcessor.expansionBankStore;
    if (bankIndex < 0 || bankIndex >= (int) store.banks.size())
        return;

    activeDialog = std::make_unique<juce::AlertWindow> ("Rename Bank", "Enter a new expansion bank name.",
                                                        juce::MessageBoxIconType::NoIcon, this);
    auto& dialog = *activeDialog;
    // The display name is cut at its first dot, e.g. "Pads.qel" becomes "Pads", and "A.B" becomes
    // "A".
    const auto shownName = rsq::editor::expansionBankDisplayName (store, bankIndex).upToFirstOccurrenceOf (".", false, false);
    dialog.addTextEditor ("bankName", shownName, "Bank name:", false);
    // Return gives result 1 and Escape gives 0; only 1 leads to a rename.
    dialog.addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    EditorPointer editor (this);
    juce::Component::SafePointer<juce::AlertWindow> shown (&dialog);
    // deleteWhenDismissed is false because the window belongs to activeDialog, which
    // renameExpansionBankFromDialog resets.
    dialog.enterModalState (true, juce::ModalCallbackFunction::create ([editor, shown, bankIndex] (int result) {
                                if (editor != nullptr && shown != nullptr)
                                    editor->renameExpansionBankFromDialog (result, bankIndex);
                            }),
                            false);
}

void RuvonaSovelQelAudioProcessorEditor::renameExpansionBankFromDialog (int result, int bankIndex)
{
    // With no dialog held, there is no text to read and nothing to reset.
    if (activeDialog == nullptr)
        return;
    if (result == 1)
    {
        const auto* nameEditor = activeDialog->getTextEditor ("bankName");
        // A missing text editor is passed on as an empty name, and the store's result decides what
        // is reported.
        renameExpansionBank (bankIndex, nameEditor != nullptr ? nameEditor->getText().trim() : juce::String());
    }
    // The dialog is destroyed for both Rename and Cancel.
    activeDialog.reset();
}

// On failure, id stays 0; the selectors are still rebuilt with id 0 and the browser refreshed, and
// the store's message is shown.
void RuvonaSovelQelAudioProcessorEditor::renameExpansionBank (int bankIndex, const juce::String& newName)
{
    auto& store = audioProcessor.expansionBankStore;
    const auto renamed = store.renameBank (bankIndex, newName);

    int id = 0;
    if (renamed.ok)
    {
        // The store keeps its banks in file name order, so the new name may have moved the bank: it
        // is found by its new file, or else by its new name.
        int bank = -1;
        // Compared by full path with the file the store reports for the renamed bank; the loop
        // stops at the first match.
        for (int k = 0; k < (int) store.banks.size() && bank < 0; ++k)
            if (store.bankFile (k).getFullPathName() == renamed.bankFile)
                bank = k;
        if (bank < 0)
            bank = findExpansionBankByName (renamed.bankName);
        selectedExpansionBankName = bank >= 0 ? rsq::editor::expansionBankDisplayName (store, bank) : renamed.bankName;
        id = bank >= 0 ? rsq::editor::expansionIndexToBankComboId (bank) : 0;
    }
    rebuildBankSelectors (id);
    showBrowserPage();
    refreshPresetSelectors();
    // The processor remembers the selected bank by its file name, which has changed.
    if (renamed.ok)
        storePresetUiState();
    setStatusText (renamed.message);
}

void RuvonaSovelQelAudioProcessorEditor::showDeleteBankMenu()
{
    showExpansionBankListMenu (&RuvonaSovelQelAudioProcessorEditor::confirmDeleteExpansionBank);
}

// Asks before deleting; the display name captured here is what deleteConfirmedExpansionBank later
// resolves back to an index.
void RuvonaSovelQelAudioProcessorEditor::confirmDeleteExpansionBank (int bankIndex)
{
    const auto& store = audioProcessor.expansionBankStore;
    if (bankIndex < 0 || bankIndex >= (int) store.banks.size())
        return;
    const auto name = rsq::editor::expansionBankDisplayName (store, bankIndex);
    showConfirmation ("Delete Bank",
                      "Delete the expansion bank \"" + name + "\"?\nIts file moves to the \"Deleted\" folder beside the Expansions folder.",
                      "Delete", false, [this, name] { deleteConfirmedExpansionBank (name); });
}

void RuvonaSovelQelAudioProcessorEditor::deleteConfirmedExpansionBank (const juce::String& displayName)
{
    // The banks may have changed on disk while the dialog was open; a bank that is no longer there
    // under the confirmed name is not replaced by whichever bank now stands at its place.
    audioProcessor.expansionBankStore.rescan();
    const int bank = findExpansionBankByName (displayName);
    if (bank < 0)
    {
        setStatusText ("Expansion bank missing: " + displayName);
        return;
    }
    deleteExpansionBank (bank);
}

// Rescans again, so the index and names compared below describe the same list the store removes
// from.
void RuvonaSovelQelAudioProcessorEditor::deleteExpansionBank (int bankIndex)
{
    auto& store = audioProcessor.expansionBankStore;
    store.rescan();
    if (bankIndex < 0 || bankIndex >= (int) store.banks.size())
        return;

    // The selected bank is recorded by display name before removal, since afterwards the same bank
    // may stand at another index.
    const int previousId = selectedBankId();
    const int previousBank = rsq::editor::bankComboIdToExpansionIndex (previousId);
    const auto currentName = previousBank >= 0 && previousBank < (int) store.banks.size()
                                 ? rsq::editor::expansionBankDisplayName (store, previousBank)
                                 : juce::String();
    const auto targetName = rsq::editor::expansionBankDisplayName (store, bankIndex);
    // An empty current name, when no expansion bank was selected, never counts as the deleted
    // bank.
    const bool deletingSelected = currentName.isNotEmpty() && currentName == targetName;

    const auto removed = store.removeBank (bankIndex);
    if (removed.ok)
    {
        beginUndoStep ("Delete bank: " + targetName);
        const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
        browserFirstVisibleRow = 0;
        currentPresetKey = {};
        // Deleting the shown bank sends both bank selectors back to the factory bank and its
        // "Init" category, with preset_bank 0.
        if (deletingSelected)
        {
            selectedExpansionBankName.clear();
            rebuildBankSelectors (factoryBankId);
            selectIdQuietly (bankCombo, factoryBankId);
            selectIdQuietly (browserBankCombo, factoryBankId);
            setParameterFromUi ("preset_bank", 0.0f);
            audioProcessor.presetManager.currentBank = 0;
            selectBrowserCategory ("Init");
        }
        else
        {
            // The selected bank keeps its selection at its new place in the list.
            const int found = currentName.isNotEmpty() ? findExpansionBankByName (currentName) : -1;
            // If the selected expansion bank cannot be found again, jmin keeps factory as factory
            // (1) and turns any higher id into the user bank (2).
            int id = juce::jmin (previousId, userBankId);
            if (found >= 0)
            {
                selectedExpansionBankName = currentName;
                id = rsq::editor::expansionIndexToBankComboId (found);
            }
            else
            {
                selectedExpansionBankName.clear();
            }
            rebuildBankSelectors (id);
            selectIdQuietly (bankCombo, id);
            selectIdQuietly (browserBankCombo, id);
            // preset_bank is 0 only for the factory bank; the user bank and expansion banks both
            // use 1.
            setParameterFromUi ("preset_bank", id == factoryBankId ? 0.0f : 1.0f);
            audioProcessor.presetManager.currentBank = id == factoryBankId ? 0 : 1;
            showBrowserPage();
            refreshPresetSelectors();
        }
        updatePresetActionButtons();
    }
    // Shown whether or not the removal succeeded.
    setStatusText (removed.message);
}
