// Importing, renaming and deleting expansion banks through the editor, on real bank files in a
// temporary home. The menus, the chooser and the dialogs that lead here need a display; what their
// choices run is driven directly.

#include "EditorProbe.h"

#include "editor/BankImport.h"
#include "editor/BrowserSideFiles.h"
#include "presets/BankRecord.h"
#include "processor/ChoiceLists.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// One preset to write into a bank file: its name, category and the filter cutoff it stores.
struct PresetSpec
{
    const char* name;
    const char* category;
    float cutoff;
};

// Each test gets a fresh temporary folder as both HOME and XDG_CONFIG_HOME, so installed banks and
// the editor's side files land there and go with it; the editor opens only in openEditor, after
// any installed banks are written.
struct BankImportTest : ::testing::Test
{
    rsq::test::TempFolder home;
    // Declared after home, so home exists when its path is read; members are destroyed in reverse
    // order, so the variables are restored before home is removed.
    const rsq::test::ScopedEnv xdg { "XDG_CONFIG_HOME", home.folder.getFullPathName().toRawUTF8() };
    const rsq::test::ScopedEnv homeVariable { "HOME", home.folder.getFullPathName().toRawUTF8() };
    // Empty until openEditor; every helper that reaches the editor needs it set.
    std::unique_ptr<rsq::test::EditorOnProcessor> open;

    // The folder imported banks are installed into, which writeInstalled also fills directly.
    juce::File expansions() const { return home / "RuvonaSovelQelPelto/Presets/Factory/Expansions"; }
    juce::File downloads() const { return home / "Downloads"; }

    // A bank file as another machine exported it; the id is the name in lower case.
    static void writeBank (const juce::File& file, const juce::String& name, std::initializer_list<PresetSpec> specs)
    {
        rsq::presets::BankRecord bank;
        // The import names the installed file after this id, which is why Club arrives as club.qel
        // while banks from writeInstalled keep file names like Alpha.qel.
        bank.id = name.toLowerCase();
        bank.name = name;
        for (const auto& spec : specs)
        {
            rsq::presets::PresetRecord preset;
            preset.name = spec.name;
            preset.category = spec.category;
            preset.setParameter ("filter_cutoff", spec.cutoff);
            bank.presets.push_back (preset);
        }
        juce::String error;
        // ASSERT_TRUE in a void helper returns from the helper only; the calling test goes on
        // after the failure is recorded.
        ASSERT_TRUE (bank.writeToFile (file, error)) << error;
    }
    void writeInstalled (const juce::String& name)
    {
        // Puts a one-preset bank straight into the expansions folder, bypassing the import, so it
        // is there when the editor opens or the store rescans.
        writeBank (expansions().getChildFile (name + ".qel"), name, { { "One", "Lead", 900.0f } });
    }
    juce::File writeDownload (const juce::String& fileName, const juce::String& bankName, float cutoff = 700.0f)
    {
        const auto file = downloads().getChildFile (fileName);
        // Two presets, the second with a cutoff one higher, so each import of such a file reports
        // 2 presets.
        writeBank (file, bankName, { { "First", "Lead", cutoff }, { "Second", "Lead", cutoff + 1.0f } });
        return file;
    }
    juce::File writeDamaged (const juce::String& fileName)
    {
        const auto file = downloads().getChildFile (fileName);
        // Downloads may not exist yet when the damaged file is the first one written, so the
        // folder is made first.
        downloads().createDirectory();
        file.replaceWithText ("this is not a bank");
        return file;
    }

    void openEditor()
    {
        open = std::make_unique<rsq::test::EditorOnProcessor>();
        // The status line is set to "-" so a test can tell when an action wrote no status, as the
        // chooser test checks.
        probe().statusLabel()->setText ("-", juce::dontSendNotification);
    }
    rsq::editor::EditorProbe probe() { return open->probe(); }
    RuvonaSovelQelAudioProcessor& processor() { return open->processor; }
    juce::String status() { return probe().statusLabel()->getText(); }
    float value (const juce::String& id) { return open->valueOf (id); }
    // Acts as a click on the popup item with this id; here id 1 is the factory bank (shown as
    // Init), 2 the user bank, and 3 onward the expansion banks sorted by name ignoring case.
    void chooseBank (int id) { probe().bankCombo()->handlePopupResult (id); }

    // Both bank combos agree; the bank they show.
    juce::String shownBank()
    {
        // EXPECT_EQ rather than ASSERT, since the helper returns a value; a mismatch is recorded
        // and the main combo's text is still returned.
        EXPECT_EQ (probe().bankCombo()->getSelectedId(), probe().browserBankCombo()->getSelectedId());
        return probe().bankCombo()->getText();
    }
    juce::StringArray filesIn (const juce::File& folder) const
    {
        juce::StringArray names;
        // Files only and not recursive, so subfolders never appear in the result.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            names.add (file.getFileName());
        // Sorted ignoring case so results compare against fixed lists such as Beta.qel, Gamma.qel,
        // zeta.qel.
        names.sort (true);
        return names;
    }
};

// One popup menu item as the tests compare it.
struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled;
};

// Flattens the menu's top level into its items without separators, so an index in the result
// counts items only.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            entries.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled });
    return entries;
}
} // namespace

// With Alpha installed first, the combo reads Init 1, User 2, Alpha 3, club 4 after the import,
// and picking Club Pad brings its cutoff of 2200 into the parameters.
TEST_F (BankImportTest, ImportSelectsTheNewBankItsFirstCategoryAndFirstPresetAndRemembersTheFolder)
{
    writeInstalled ("Alpha");
    openEditor();
    const auto source = downloads().getChildFile ("Club.qel");
    // In file order Bass comes first, but Pad comes first in the category list.
    writeBank (source, "Club", { { "Club Bass", "Bass", 300.0f }, { "Club Pad", "Pad", 2200.0f }, { "Club Pad 2", "Pad", 2300.0f } });

    // Runs the import that the chooser and a drop lead to, returning whether the bank was
    // installed.
    EXPECT_TRUE (probe().importBankFile (source));

    EXPECT_EQ (status(), "Imported bank: Club (3 presets)");
    EXPECT_TRUE (expansions().getChildFile ("club.qel").existsAsFile());
    EXPECT_EQ (shownBank(), "club.qel");
    EXPECT_EQ (probe().bankCombo()->getSelectedId(), 4);
    EXPECT_EQ (probe().selectedExpansionBankName(), "club.qel");
    EXPECT_EQ (probe().categoryCombo()->getText(), "Pad");
    EXPECT_EQ (probe().presetCombo()->getText(), "Club Pad");
    EXPECT_FLOAT_EQ (value ("filter_cutoff"), 2200.0f);
    // preset_bank reads 1 with an expansion bank or the user bank selected and 0 with the factory
    // bank, as the later tests show.
    EXPECT_EQ (value ("preset_bank"), 1.0f);
    EXPECT_EQ (processor().presetManager.currentBank, 1);
    // The folder the file came from becomes the folder the next import starts in.
    EXPECT_EQ (rsq::editor::lastBankImportDirectory(), downloads());
    EXPECT_EQ (processor().getPresetUiState().expansionBankName, "club.qel");
}

TEST_F (BankImportTest, OnlyExistingFilesWithABankExtensionAreImported)
{
    openEditor();
    const auto upper = writeDownload ("BANK.QEL", "Upper");
    const auto text = writeDownload ("bank.qel.txt", "Text");
    const auto folder = downloads().getChildFile ("x.qel");
    ASSERT_TRUE (folder.createDirectory());

    // Whatever the folder was before, the Desktop or an empty File; refused files must not replace
    // it.
    const auto desktopOrNothing = rsq::editor::lastBankImportDirectory();
    // A .txt file with .qel inside its name, a folder ending in .qel and a missing file are each
    // refused with the same status.
    for (const auto& refused : { text, folder, downloads().getChildFile ("missing.qel") })
    {
        EXPECT_FALSE (probe().importBankFile (refused));
        EXPECT_EQ (status(), "Unsupported bank file: " + refused.getFileName());
    }
    EXPECT_EQ (shownBank(), "Init");
    EXPECT_EQ (rsq::editor::lastBankImportDirectory(), desktopOrNothing);
    EXPECT_TRUE (filesIn (expansions()).isEmpty());

    // The extension check ignores case, while the installed file name still comes from the
    // lower-cased id.
    EXPECT_TRUE (probe().importBankFile (upper));
    EXPECT_EQ (shownBank(), "upper.qel");
}

TEST_F (BankImportTest, ADamagedBankReportsTheParseErrorAndChangesNoSelection)
{
    writeInstalled ("Alpha");
    openEditor();
    // Selects Alpha, id 3, which the failed import must leave selected.
    chooseBank (3);
    // The .rsqbank extension passes the extension check, so the failure reported comes from
    // parsing the text and names the full path.
    const auto damaged = writeDamaged ("broken.rsqbank");
    const auto before = rsq::editor::lastBankImportDirectory();

    EXPECT_FALSE (probe().importBankFile (damaged));

    EXPECT_EQ (status(), "Could not parse expansion bank: " + damaged.getFullPathName());
    EXPECT_EQ (shownBank(), "Alpha.qel");
    EXPECT_EQ (rsq::editor::lastBankImportDirectory(), before);
    // A parse error writes nothing into the expansions folder.
    EXPECT_EQ (filesIn (expansions()), juce::StringArray ("Alpha.qel"));
}

TEST_F (BankImportTest, ABankTheSelectorsCannotFindByNameLeavesTheUserBankSelected)
{
    openEditor();
    // "User" names the user bank, never an expansion bank.
    EXPECT_TRUE (probe().importBankFile (writeDownload ("user-bank.qel", "User")));

    EXPECT_EQ (status(), "Imported bank: User (2 presets)");
    // Id 2 is the user bank in both combos: the file is installed, but the selection rests on the
    // user bank.
    EXPECT_EQ (probe().bankCombo()->getSelectedId(), 2);
    EXPECT_EQ (probe().browserBankCombo()->getSelectedId(), 2);
    EXPECT_EQ (value ("preset_bank"), 1.0f);
}

TEST_F (BankImportTest, TheChooserImportsAChosenFileAndACancelShowsNothing)
{
    openEditor();
    // A chooser that was never shown gives no result, the same as a cancel.
    juce::FileChooser neverLaunched ("Import Ruvona Sovel Qel Bank");
    probe().onBankFileChosen (neverLaunched);
    // An empty File and a folder are both passed over without a status message, unlike
    // importBankFile, which reports unsupported files.
    probe().onBankFileChosen (juce::File());
    probe().onBankFileChosen (downloads());
    EXPECT_EQ (status(), "-");
    EXPECT_EQ (shownBank(), "Init");

    probe().onBankFileChosen (writeDownload ("Chosen.qel", "Chosen"));
    EXPECT_EQ (status(), "Imported bank: Chosen (2 presets)");
    EXPECT_EQ (shownBank(), "chosen.qel");
}

TEST_F (BankImportTest, DragsAreAcceptedByTheExtensionAlone)
{
    openEditor();
    auto& editor = *open->editor;
    // Each case pairs dragged paths with whether the drag is taken; one bank file among others is
    // enough, and none of these paths exist.
    const std::pair<juce::StringArray, bool> cases[] = {
        { { "/nowhere/bank.qel" }, true },
        { { "/nowhere/BANK.QEL" }, true },
        { { "/nowhere/a.txt", "/nowhere/pack.RsqBank" }, true },
        { { "/nowhere/x.qel/" }, false },
        { { "/nowhere/bank.qel.txt" }, false },
        { { "/nowhere/bank" }, false },
        { {}, false },
    };
    for (const auto& [paths, accepted] : cases)
        EXPECT_EQ (editor.isInterestedInFileDrag (paths), accepted) << paths.joinIntoString (", ");
}

TEST_F (BankImportTest, ADropImportsEveryBankFileInOrderAndReportsTheOutcome)
{
    // One drop: the files in drop order, the status expected afterwards and the bank then shown.
    struct Drop
    {
        std::vector<const char*> files;
        juce::String status; // with "<broken>" for the damaged file's full path
        juce::String selected;
    };
    const Drop drops[] = {
        { { "one.qel", "broken.qel", "two.qel" }, "Imported 2 banks", "two.qel" },
        { { "one.qel" }, "Imported bank: One (2 presets)", "one.qel" },
        { { "broken.qel" }, "Could not parse expansion bank: <broken>", "Init" },
        { { "notes.txt" }, "Drop a .qel bank file to import", "Init" },
        { { "x.qel" }, "Drop a .qel bank file to import", "Init" },
    };
    for (const auto& drop : drops)
    {
        // Every drop starts from no installed banks and a fresh editor, so earlier imports do not
        // show in the next drop.
        expansions().deleteRecursively();
        openEditor();
        writeDownload ("one.qel", "One");
        writeDownload ("two.qel", "Two");
        writeDownload ("notes.txt", "Notes");
        const auto broken = writeDamaged ("broken.qel");
        // x.qel is a real folder: its name passes the drag check, and the drop then refuses it
        // like a non-bank file.
        downloads().getChildFile ("x.qel").createDirectory();

        juce::StringArray paths;
        for (const auto* file : drop.files)
            paths.add (downloads().getChildFile (file).getFullPathName());
        // Every drop but the one of notes.txt alone must pass the drag check; that one is still
        // dropped so its message can be checked.
        ASSERT_TRUE (open->editor->isInterestedInFileDrag (paths) || drop.files[0] == juce::String ("notes.txt"));
        open->editor->filesDropped (paths, 10, 10);

        const auto what = paths.joinIntoString (", ");
        // The "<broken>" mark becomes the damaged file's full path, which exists only once the
        // file has been written this round.
        EXPECT_EQ (status(), drop.status.replace ("<broken>", broken.getFullPathName())) << what;
        EXPECT_EQ (shownBank(), drop.selected) << what;
    }
}

TEST_F (BankImportTest, TheBankMenuOffersRenameAndDeleteOnlyWithExpansionBanks)
{
    openEditor();
    const auto noBanks = entriesOf (probe().bankMenu());
    // With no expansion banks the menu holds three items: Import enabled, then Rename (id 4) and
    // Delete both disabled.
    ASSERT_EQ (noBanks.size(), 3u);
    EXPECT_TRUE (noBanks[0].id == 1 && noBanks[0].text == "Import Bank" && noBanks[0].enabled);
    EXPECT_TRUE (noBanks[1].id == 4 && noBanks[1].text == "Rename Bank..." && ! noBanks[1].enabled);
    EXPECT_TRUE (noBanks[2].text == "Delete Bank..." && ! noBanks[2].enabled);
    // The list of expansion banks starts empty.
    EXPECT_TRUE (entriesOf (probe().expansionBankListMenu()).empty());

    writeInstalled ("Beta");
    writeInstalled ("alpha");
    // The store rescans so the two banks written after the editor opened are listed.
    processor().expansionBankStore.rescan();
    const auto withBanks = entriesOf (probe().bankMenu());
    EXPECT_TRUE (withBanks[1].enabled && withBanks[2].enabled);
    const auto list = entriesOf (probe().expansionBankListMenu());
    ASSERT_EQ (list.size(), 2u);
    // The list sorts ignoring case, alpha.qel before Beta.qel, with ids from 1 in that order.
    EXPECT_TRUE (list[0].id == 1 && list[0].text == "alpha.qel");
    EXPECT_TRUE (list[1].id == 2 && list[1].text == "Beta.qel");
}

TEST_F (BankImportTest, ARenamedBankStaysSelectedWhereverItsNewNameSortsIt)
{
    for (const auto* name : { "Alpha", "Beta", "Gamma" })
        writeInstalled (name);
    openEditor();
    chooseBank (3);
    ASSERT_EQ (shownBank(), "Alpha.qel");

    // Index 0 is Alpha, the first bank by name; the file takes the lower-cased new name, so Zeta
    // becomes zeta.qel and sorts last.
    probe().renameExpansionBank (0, "Zeta");

    EXPECT_EQ (status(), "Renamed bank: Zeta");
    EXPECT_EQ (filesIn (expansions()), juce::StringArray ({ "Beta.qel", "Gamma.qel", "zeta.qel" }));
    EXPECT_EQ (shownBank(), "zeta.qel");
    // After the rename the combo reads Init 1, User 2, Beta 3, Gamma 4, zeta 5, and the selection
    // moved with the bank.
    EXPECT_EQ (probe().bankCombo()->getSelectedId(), 5);
    EXPECT_EQ (probe().selectedExpansionBankName(), "zeta.qel");
    EXPECT_EQ (processor().getPresetUiState().expansionBankName, "zeta.qel");

    // A blank name keeps the bank's name.
    probe().renameExpansionBank (0, "");
    // Index 0 is now Beta, which keeps its name.
    EXPECT_EQ (status(), "Renamed bank: Beta");
    EXPECT_EQ (processor().expansionBankStore.banks[0].name, "Beta");
}

TEST_F (BankImportTest, DeletingTheSelectedBankMovesItsFileAsideAndSelectsTheFactoryBank)
{
    for (const auto* name : { "Alpha", "Beta" })
        writeInstalled (name);
    openEditor();
    // Id 4 is Beta, the second of the two banks.
    chooseBank (4);
    ASSERT_EQ (value ("preset_bank"), 1.0f);

    // The step after the confirmation dialog, which names the bank by its file name.
    probe().deleteConfirmedExpansionBank ("Beta.qel");

    // Deleted is a sibling of Expansions; the file moved there starts with the bank's name and an
    // underscore and keeps .qel.
    const auto deleted = filesIn (expansions().getSiblingFile ("Deleted"));
    ASSERT_EQ (deleted.size(), 1);
    EXPECT_TRUE (deleted[0].startsWith ("Beta_") && deleted[0].endsWith (".qel")) << deleted[0];
    EXPECT_EQ (filesIn (expansions()), juce::StringArray ("Alpha.qel"));
    EXPECT_EQ (status(), "Expansion bank moved to Deleted: " + deleted[0]);
    EXPECT_EQ (shownBank(), "Init");
    // With the factory bank selected, preset_bank and the preset manager's bank both drop to 0.
    EXPECT_EQ (value ("preset_bank"), 0.0f);
    EXPECT_EQ (processor().presetManager.currentBank, 0);
    EXPECT_EQ (probe().categoryCombo()->getText(), "Init");
    EXPECT_TRUE (probe().selectedExpansionBankName().isEmpty());
}

TEST_F (BankImportTest, DeletingAnEarlierBankKeepsTheSelectedOne)
{
    for (const auto* name : { "Alpha", "Beta", "Gamma" })
        writeInstalled (name);
    openEditor();
    // Id 5 is Gamma, the last of three banks.
    chooseBank (5);

    // Removing Alpha moves Gamma from id 5 to 4, and the selection follows it.
    probe().deleteExpansionBank (0);

    EXPECT_EQ (shownBank(), "Gamma.qel");
    EXPECT_EQ (probe().bankCombo()->getSelectedId(), 4);
    EXPECT_EQ (value ("preset_bank"), 1.0f);
    EXPECT_EQ (filesIn (expansions()), juce::StringArray ({ "Beta.qel", "Gamma.qel" }));
}

TEST_F (BankImportTest, AConfirmedBankThatVanishedMeanwhileDeletesNoOtherBank)
{
    for (const auto* name : { "Alpha", "Beta" })
        writeInstalled (name);
    openEditor();
    // Another window removed Alpha while this one's confirmation named it.
    ASSERT_TRUE (expansions().getChildFile ("Alpha.qel").deleteFile());

    // Alpha's file is gone though the editor listed it; the call must report it missing and leave
    // Beta, the other bank, in place.
    probe().deleteConfirmedExpansionBank ("Alpha.qel");

    EXPECT_EQ (status(), "Expansion bank missing: Alpha.qel");
    EXPECT_EQ (filesIn (expansions()), juce::StringArray ("Beta.qel"));
}
