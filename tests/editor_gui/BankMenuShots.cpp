/*
 * Builds the expansion-bank files and script steps that drive the editor's Bank menu with the
 * keyboard. A step first waits for a menu other than the last one chosen from, so a choice that
 * opens a second menu is tracked. Positions in a bank list are taken from the store after a
 * rescan, so they follow the order the store itself lists. Each step checks its dialog, the bank
 * folder, the "Deleted" sibling folder, the status label and the two bank selectors. The status is
 * reset to "-" before each menu opens, so a check reads only what that action reported.
 */
#include "BankMenuShots.h"

#include "DialogDriving.h"
#include "Screenshot.h"

#include "presets/BankRecord.h"
#include "tests/unit/editor/EditorProbe.h"

#include <memory>

namespace rsq::editorgui
{
namespace
{
// The open popup menu: modal, and not a dialog.
juce::Component* shownMenu()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();
    // A modal AlertWindow is a dialog, not a menu, so it is left out here and this returns null
    // while a dialog is up.
    return modal != nullptr && dynamic_cast<juce::AlertWindow*> (modal) == nullptr ? modal : nullptr;
}

// The menu last chosen from, until it is gone.
juce::Component::SafePointer<juce::Component>& menuLastUsed()
{
    // A SafePointer clears itself when its menu is deleted, so once that menu is gone any shown
    // menu counts as new.
    static juce::Component::SafePointer<juce::Component> menu;
    return menu;
}

// A menu other than the one just chosen from: a choice can open the next menu.
bool newMenuShown()
{
    auto* menu = shownMenu();
    // Right after a choice the old menu may still be modal, and this comparison keeps it from
    // passing for the next menu.
    return menu != nullptr && menu != menuLastUsed().getComponent();
}

// Steps down to the item at the position (0 the first selectable item) and chooses it.
void chooseMenuItem (int position)
{
    if (auto* menu = shownMenu())
    {
        menuLastUsed() = menu;
        // The first Down highlights item 0, so position 1 takes two Down presses and then Return.
        for (int i = 0; i <= position; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
}

// Only the editor's direct children are searched, and the first button whose text is "Bank" is
// taken.
juce::Button* bankButton (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "Bank")
            return button;
    return nullptr;
}

// The store is rescanned first, so the index follows the files now in the folder; a file name that
// is not found gives -1.
int bankPosition (RuvonaSovelQelAudioProcessor& processor, const juce::String& fileName)
{
    auto& store = processor.expansionBankStore;
    store.rescan();
    for (int k = 0; k < (int) store.banks.size(); ++k)
        if (store.bankFile (k).getFileName() == fileName)
            return k;
    return -1;
}
} // namespace

void writeBank (const juce::File& file, const juce::String& name)
{
    rsq::presets::BankRecord bank;
    // The id is the file's name without its last extension, which makes it "Club.Pack" for
    // Club.Pack.qel.
    bank.id = file.getFileNameWithoutExtension();
    bank.name = name;
    rsq::presets::PresetRecord preset;
    preset.name = name + " Lead";
    preset.category = "Lead";
    preset.setParameter ("filter_cutoff", 1500.0f);
    bank.presets.push_back (preset);
    juce::String error;
    // The error text is not read, so a failed write only shows up in the checks of later steps.
    bank.writeToFile (file, error);
}

void addBankMenuSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                       RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder)
{
    // The steps run after this function returns: they hold copies of its locals, never references.
    auto probe = std::make_shared<rsq::editor::EditorProbe> (rsq::editor::EditorProbe { editor });
    const auto folder = processor.expansionBankStore.folder;
    // Reads through the shared probe, which the steps keep alive after this function's locals are
    // gone.
    const auto status = [probe] { return probe->statusLabel()->getText(); };
    const auto openBankMenu = [probe, &editor] {
        // Setting the label to "-" without a notification marks "nothing reported yet" for the
        // checks that follow.
        probe->statusLabel()->setText ("-", juce::dontSendNotification);
        // A pointer over the menu would move its highlight.
        juce::Desktop::setMousePosition ({ 2300, 1250 });
        if (auto* button = bankButton (editor))
            button->triggerClick();
    };
    // A plain function pointer, so the steps can copy it like any other local.
    const auto menuShown = newMenuShown;

    // Three banks, one whose file name holds a second dot; the first one is selected.
    script.then (100, [=, &processor, &editor] {
        editor.setSize (1440, 768);
        editor.selectPage (0);
        writeBank (folder.getChildFile ("Alpha.qel"), "Alpha");
        writeBank (folder.getChildFile ("Club.Pack.qel"), "Club Pack");
        writeBank (folder.getChildFile ("Gamma.qel"), "Gamma");
        probe->refreshPresetSelectors();
        // Selects Alpha the way a click in the combo's popup would; this step uses the bank's
        // store index plus 3 as the result id.
        probe->bankCombo()->handlePopupResult (3 + bankPosition (processor, "Alpha.qel"));
        openBankMenu();
    });
    // Only waits for the menu to appear, so that the next step's 600 ms pause begins with the menu
    // already open.
    script.thenOnce (menuShown, 5000, [] {});
    script.then (600, [=, &checks, &editor] {
        auto* menu = shownMenu();
        checks.expect (menu != nullptr, "the Bank button opens its menu");
        if (menu == nullptr)
            return;
        // The screenshot spans the menu and the Bank button, with 8 pixels added on every side.
        auto area = menu->getScreenBounds();
        if (auto* button = bankButton (editor))
            area = area.getUnion (button->getScreenBounds());
        checks.expect (rsq::test::takeScreenshot (screenshotFolder.getChildFile ("menu-bank.png"), area.expanded (8)).isValid(),
                       "menu-bank.png written");
        // Item 1 leads to the bank list that the next step chooses from.
        chooseMenuItem (1);
    });

    // "Rename Bank..." lists the banks; Club.Pack.qel opens the dialog with "Club". Escape closes it.
    script.thenOnce (menuShown, 5000, [=, &processor] { chooseMenuItem (bankPosition (processor, "Club.Pack.qel")); });
    script.thenOnce ([] { return dialogTitled ("Rename Bank"); }, 5000, [=, &checks] {
        auto* dialog = shownDialog();
        checks.expect (dialog != nullptr, "choosing a bank in the rename menu opens \"Rename Bank\"");
        if (dialog != nullptr)
            checks.expect (dialog->getTextEditorContents ("bankName") == "Club",
                           "it proposes the file name up to its first dot: " + dialog->getTextEditorContents ("bankName").quoted());
    });
    script.then (600, [=, &checks] {
        if (auto* dialog = shownDialog())
            checks.expect (rsq::test::takeScreenshot (screenshotFolder.getChildFile ("dialog-rename-bank.png"),
                                                      dialog->getScreenBounds()).isValid(),
                           "dialog-rename-bank.png written");
        typeKey (juce::KeyPress::escapeKey);
    });
    // Escape must leave both the status at "-" and the file under its old name.
    script.thenOnce (dialogClosed, 5000, [=, &checks] {
        checks.expect (status() == "-" && folder.getChildFile ("Club.Pack.qel").existsAsFile(),
                       "Escape closes it, renames nothing and shows no status");
        openBankMenu();
    });

    // Renaming the selected Alpha to "Zeta" moves it to the end of the list; it stays selected.
    script.thenOnce (menuShown, 5000, [] { chooseMenuItem (1); });
    script.thenOnce (menuShown, 5000, [=, &processor] { chooseMenuItem (bankPosition (processor, "Alpha.qel")); });
    script.thenOnce ([] { return dialogTitled ("Rename Bank"); }, 5000, [] {
        if (auto* dialog = shownDialog())
            if (auto* text = dialog->getTextEditor ("bankName"))
                text->setText ("Zeta", true);
        press ("Rename");
    });
    script.thenOnce (dialogClosed, 5000, [=, &checks] {
        checks.expect (status() == "Renamed bank: Zeta", "the rename is reported: " + status().quoted());
        // The new file name is "zeta.qel" in lower case, although "Zeta" was typed.
        checks.expect (folder.getChildFile ("zeta.qel").existsAsFile() && ! folder.getChildFile ("Alpha.qel").exists(),
                       "the bank's file follows its new name");
        checks.expect (probe->bankCombo()->getText() == "zeta.qel" && probe->browserBankCombo()->getText() == "zeta.qel",
                       "both bank selectors show the renamed bank: " + probe->bankCombo()->getText().quoted());
        openBankMenu();
    });

    // "Delete Bank..." on the selected bank: a confirmation that Return does not answer, then Delete.
    script.thenOnce (menuShown, 5000, [] { chooseMenuItem (2); });
    script.thenOnce (menuShown, 5000, [=, &processor] { chooseMenuItem (bankPosition (processor, "zeta.qel")); });
    script.thenOnce ([] { return dialogTitled ("Delete Bank"); }, 5000, [=, &checks] {
        auto* dialog = shownDialog();
        checks.expect (dialog != nullptr, "choosing a bank in the delete menu asks first");
        if (dialog == nullptr)
            return;
        checks.expect (dialogText().contains ("\"zeta.qel\"") && dialogText().contains ("\"Deleted\""),
                       "the question names the bank and the Deleted folder: " + dialogText().quoted());
        checks.expect (buttonIn (*dialog, "Cancel") != nullptr && buttonIn (*dialog, "Delete") != nullptr,
                       "it offers Cancel and Delete");
    });
    script.then (600, [=, &checks] {
        if (auto* dialog = shownDialog())
            checks.expect (rsq::test::takeScreenshot (screenshotFolder.getChildFile ("dialog-delete-bank.png"),
                                                      dialog->getScreenBounds()).isValid(),
                           "dialog-delete-bank.png written");
        // Return is typed first, so the next step can check that it did not answer the
        // confirmation.
        typeKey (juce::KeyPress::returnKey);
    });
    script.then (300, [=, &checks] {
        checks.expect (dialogTitled ("Delete Bank"), "Return does not delete a bank");
        press ("Delete");
    });
    script.thenOnce (dialogClosed, 5000, [=, &checks, &processor] {
        // Only the folder's direct children are searched, and exactly one file matching
        // "zeta_*.qel" must be there.
        const auto deleted = folder.getSiblingFile ("Deleted").findChildFiles (juce::File::findFiles, false, "zeta_*.qel");
        checks.expect (deleted.size() == 1 && ! folder.getChildFile ("zeta.qel").exists(), "the bank's file moved to \"Deleted\"");
        checks.expect (status().startsWith ("Expansion bank moved to Deleted: zeta_"), "the deletion is reported: " + status().quoted());
        // After the deletion the bank combo shows "Init" and the "preset_bank" parameter reads 0.
        checks.expect (probe->bankCombo()->getText() == "Init" && juce::approximatelyEqual (
                           processor.parameters.getRawParameterValue ("preset_bank")->load(), 0.0f),
                       "the factory bank is selected again");
    });
}
} // namespace rsq::editorgui
