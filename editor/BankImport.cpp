// Importing expansion bank files, chosen in the Bank menu's file chooser or dropped on the editor:
// the bank store copies the file into its folder, and the editor selects the new bank, its first
// category and first preset.

#include "editor/BankImport.h"

#include "editor/BrowserSideFiles.h"
#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace rsq::editor
{
bool hasBankFileExtension (const juce::File& file)
{
    // Lower-casing first lets ".QEL" and ".RsqBank" match; the comparison includes the leading dot
    // that getFileExtension returns.
    const auto extension = file.getFileExtension().toLowerCase();
    return extension == ".qel" || extension == ".rsqbank";
}

bool isBankFile (const juce::File& file)
{
    // The empty path is rejected before any file system query, and a folder named "x.qel" fails
    // existsAsFile.
    return file.getFullPathName().isNotEmpty() && file.existsAsFile() && hasBankFileExtension (file);
}

std::unique_ptr<juce::FileChooser> makeBankImportChooser (const juce::File& startFolder)
{
    return std::make_unique<juce::FileChooser> ("Import Ruvona Sovel Qel Bank", startFolder, "*.qel;*.rsqbank", true);
}
} // namespace rsq::editor

namespace
{
// Combo id of the user bank, used when the imported bank cannot be found by name after the import.
constexpr int userBankId = 2;
}

void RuvonaSovelQelAudioProcessorEditor::importExpansionBank()
{
    // A new chooser replaces the previous one, whose callback then never runs.
    bankImportChooser = rsq::editor::makeBankImportChooser (rsq::editor::lastBankImportDirectory());
    // The chooser calls back later on the message thread; if the editor is deleted first, the
    // SafePointer becomes null and the callback does nothing.
    juce::Component::SafePointer<RuvonaSovelQelAudioProcessorEditor> editor (this);
    bankImportChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                    [editor] (const juce::FileChooser& chooser)
                                    {
                                        if (editor != nullptr)
                                            editor->onBankFileChosen (chooser);
                                    });
}

void RuvonaSovelQelAudioProcessorEditor::onBankFileChosen (const juce::FileChooser& chooser)
{
    // The chooser path and direct callers both end in the File overload.
    onBankFileChosen (chooser.getResult());
}

void RuvonaSovelQelAudioProcessorEditor::onBankFileChosen (const juce::File& chosen)
{
    // A cancelled chooser gives an empty path: nothing to report.
    if (chosen.getFullPathName().isNotEmpty() && chosen.existsAsFile())
        importBankFile (chosen);
}

// Returns whether the store accepted the file. On success, one undo step selects the bank in both
// bank combos, sets preset_bank and the preset manager to the non-factory side (1), and moves the
// browser to the bank's first category.
bool RuvonaSovelQelAudioProcessorEditor::importBankFile (const juce::File& file)
{
    if (! rsq::editor::isBankFile (file))
    {
        // Rejected before the store is asked, so nothing in the bank folder or the selection
        // changes.
        setStatusText ("Unsupported bank file: " + file.getFileName());
        return false;
    }

    auto& store = audioProcessor.expansionBankStore;
    const auto result = store.importBankFile (file);
    if (result.ok)
    {
        // Remembered so the next chooser opens in the folder this file came from.
        if (const auto folder = file.getParentDirectory(); folder.isDirectory())
            rsq::editor::saveLastBankImportDirectory (folder);

        beginUndoStep ("Import bank: " + result.bankName);
        // undoStepOpen stays true until this block ends and is then restored, so the selector and
        // parameter changes below run with the step begun above still open.
        const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
        int bank = findExpansionBankByName (result.bankName);
        // A bank not found by name falls back to the user bank id, 2.
        const int id = bank < 0 ? userBankId : rsq::editor::expansionIndexToBankComboId (bank);
        rebuildBankSelectors (id);
        selectIdQuietly (bankCombo, id);
        selectIdQuietly (browserBankCombo, id);
        setParameterFromUi ("preset_bank", 1.0f);
        audioProcessor.presetManager.currentBank = 1;

        // Looked up again after the selector rebuild, so the index used below is the one current
        // after it.
        bank = findExpansionBankByName (result.bankName);
        if (bank >= 0)
        {
            selectedExpansionBankName = rsq::editor::expansionBankDisplayName (store, bank);
            const auto categories = rsq::presets::bankCategories (store.banks[(size_t) bank]);
            // A bank with no categories falls back to "User".
            selectBrowserCategory (categories.isEmpty() ? juce::String ("User") : categories[0]);
            selectFirstCategoryOfBank();
        }
        updatePresetActionButtons();
    }

    // After the refreshes, which may have written texts of their own.
    setStatusText (result.message);
    return result.ok;
}

// Accepts the drag if any one path has a bank extension; existence is checked only when the files
// are dropped.
bool RuvonaSovelQelAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (rsq::editor::hasBankFileExtension (juce::File::createFileWithoutCheckingPath (path)))
            return true;
    return false;
}

// Imports each dropped bank file in turn. With more than one success, the status becomes a count.
// With exactly one, the status left by the last attempt stays. With none, the last attempt's
// message (for example a failure) is shown, or a hint if no dropped path was a bank file.
void RuvonaSovelQelAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    int imported = 0;
    juce::String lastStatus;
    for (const auto& path : files)
    {
        // Only an absolute path names a file; anything else is not a bank file.
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        if (! rsq::editor::isBankFile (file))
            continue;
        if (importBankFile (file))
            ++imported;
        // Read after each attempt so a failure message can be shown again if nothing was imported.
        if (statusLabel != nullptr)
            lastStatus = statusLabel->getText();
    }

    if (imported > 1)
        setStatusText ("Imported " + juce::String (imported) + " banks");
    else if (imported == 0)
        setStatusText (lastStatus.isNotEmpty() ? lastStatus : juce::String ("Drop a .qel bank file to import"));
}
