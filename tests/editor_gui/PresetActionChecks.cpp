/*
 * Adds steps that drive the preset Rename, Initialize and Delete dialogs through the editor, then
 * check the status label, the preset and bank combos, the filter cutoff and the files on disk.
 * Each action follows one pattern: a step clicks the action button, a thenOnce waits for the
 * dialog by title and answers it by typing or pressing a button, and a second thenOnce waits for
 * dialogClosed and checks the results. The runs depend on their order. The renames leave "Lead?"
 * and "ZED" in the user folder, which the deletions then remove, and an expansion bank file is
 * written for the expansion rename. Sound snapshots taken in one step and compared in a later one
 * live in shared maps.
 */
#include "PresetActionChecks.h"

#include "DialogDriving.h"
#include "Screenshot.h"

#include "presets/BankRecord.h"
#include "presets/PresetsRoot.h"
#include "tests/unit/editor/EditorProbe.h"

#include <memory>

namespace rsq::editorgui
{
namespace
{
// Parameter reads are compared with a tolerance of 0.5, so 300.2 matches 300.
bool near (float a, float b) { return std::abs (a - b) < 0.5f; }

// Waits for the dialog, gives it time to paint and keeps it as a screenshot.
void shootDialog (rsq::test::Script& script, rsq::test::Checks& checks, const juce::String& title, const juce::File& png)
{
    // Waits up to 5000 for the dialog with an empty action; after 600 more, the dialog's own
    // screen area is saved if a dialog is still shown.
    script.thenOnce ([title] { return dialogTitled (title); }, 5000, [] {});
    script.then (600, [&checks, png] {
        if (auto* dialog = shownDialog())
            checks.expect (rsq::test::takeScreenshot (png, dialog->getScreenBounds()).isValid(), png.getFileName() + " written");
    });
}

// One rename case: the name expected in the dialog, the name typed, the exact expected status, the
// combo text expected afterwards and a label for the check messages.
struct RenameRun
{
    const char* current;
    const char* newName;
    const char* status;
    const char* selectedAfter;
    const char* what;
};

// One deletion case; status is only a prefix, compared with startsWith.
struct DeleteRun
{
    const char* selected;
    const char* status;
    const char* loaded; // empty: the bank is empty afterwards
    float cutoffAfter;  // negative: the sound stays
    const char* what;
};
} // namespace

void addPresetActionSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                           RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder)
{
    // The steps run after this function returns: they hold copies of its locals, never references.
    auto probe = std::make_shared<rsq::editor::EditorProbe> (rsq::editor::EditorProbe { editor });
    // before holds the sound just before each action; firstInit holds the sound after the first
    // Init, for comparison with the later rounds.
    auto before = std::make_shared<std::map<juce::String, float>>();
    auto firstInit = std::make_shared<std::map<juce::String, float>>();
    const auto userFolder = processor.presetManager.user.folder;
    // Deleted presets are expected in a "Deleted" folder next to the user folder.
    const auto deletedFolder = userFolder.getSiblingFile ("Deleted");
    const auto bankFile = rsq::presets::expansionFolder().getChildFile ("strings.qel");
    // Both lambdas read live values each time they are called, not values from when they were
    // made.
    const auto status = [probe] { return probe->statusLabel()->getText(); };
    const auto cutoff = [&processor] { return processor.parameters.getRawParameterValue ("filter_cutoff")->load(); };
    // Selecting the ID that is already selected would send no change, so another ID is chosen
    // first: 2 goes 1 then 2, and any other ID goes 2 then that ID.
    const auto chooseBank = [probe] (int id) {
        auto* combo = probe->browserBankCombo();
        combo->setSelectedId (id == 2 ? 1 : 2, juce::sendNotificationSync); // a real change, so the bank reloads
        combo->setSelectedId (id, juce::sendNotificationSync);
    };

    // Renames of user presets on the BROWSER page, the only page with Rename.
    const RenameRun userRenames[] = {
        { "Bass A", "Zed", "User preset renamed: Zed", "Zed", "\"Bass A\" renamed \"Zed\"" },
        { "Zed", "Lead?", "Preset already exists: Lead?", "Zed", "a user name already taken is refused" },
        { "Zed", "   ", "Preset name is required before renaming", "Zed", "a blank name is refused" },
        { "Zed", "ZED", "User preset renamed: ZED", "ZED", "a rename changing only the case goes through" },
    };
    // Page 3 has the Rename button; bank ID 2 is the one whose presets the checks below look up in
    // the user list.
    script.then (100, [=, &checks, &processor, &editor] {
        editor.selectPage (3);
        chooseBank (2);
        chooseItemNamed (*probe->presetCombo(), "Bass A");
    });
    for (const auto& run : userRenames)
    {
        // Each run sets the cutoff to 999 so that a reload shows as a change, and sets the status
        // to "-" so that a missing status update is caught.
        script.then (100, [=, &checks, &processor, &editor] {
            editor.setParameterFromUi ("filter_cutoff", 999.0f);
            probe->statusLabel()->setText ("-", juce::dontSendNotification);
            clickAction (editor, "renamePreset");
        });
        // Comparing addresses picks out the first array element, so only the first rename dialog
        // is screenshot.
        if (&run == &userRenames[0])
            shootDialog (script, checks, "Rename Preset", screenshotFolder.getChildFile ("dialog-rename-preset.png"));
        // [=] copies the RenameRun itself; its members point at string literals, so they stay
        // valid after the array is gone.
        script.thenOnce ([] { return dialogTitled ("Rename Preset"); }, 5000, [=, &checks, &processor, &editor] {
            checks.expect (shownDialog()->getTextEditorContents ("presetName") == run.current,
                           juce::String (run.what) + ": the dialog proposes the current name");
            typeName (run.newName);
            press ("Rename");
        });
        script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
            // An expected status containing "renamed" marks success, which reloads the preset with
            // cutoff 300; a refusal keeps the 999 edit.
            const bool renamed = juce::String (run.status).contains ("renamed");
            checks.expect (status() == run.status && probe->presetCombo()->getText() == run.selectedAfter,
                           juce::String (run.what) + ": " + status().quoted() + ", " + probe->presetCombo()->getText().quoted());
            // A rename reloads the preset: its own cutoff (the old "Bass A" one) replaces the edit.
            checks.expect (near (cutoff(), renamed ? 300.0f : 999.0f), juce::String (run.what) + ", cutoff " + juce::String (cutoff()));
            // Combo IDs are one more than the index, so ID minus 1 indexes the manager's user list
            // (first argument true).
            const int selected = probe->presetCombo()->getSelectedId() - 1;
            const auto* record = processor.presetManager.presetAt (true, selected);
            checks.expect (record != nullptr && record->name == run.selectedAfter,
                           juce::String (run.what) + ", selected at its index in the sorted list");
        });
    }
    script.then (100, [=, &checks, &processor, &editor] {
        // "Bass A" became "Zed" and then "ZED", and "Lead?" was already there, so those two names
        // remain.
        checks.expect (presetNamesIn (userFolder) == juce::StringArray ({ "Lead?", "ZED" }), "the user folder holds the renamed files");
        probe->statusLabel()->setText ("-", juce::dontSendNotification);
        clickAction (editor, "renamePreset");
    });
    // Escape must cancel: the status stays "-" and "ZED" stays selected.
    script.thenOnce ([] { return dialogTitled ("Rename Preset"); }, 5000, [] { typeKey (juce::KeyPress::escapeKey); });
    script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
        checks.expect (status() == "-" && probe->presetCombo()->getText() == "ZED", "Escape closes \"Rename Preset\" with no status");
    });

    // A factory preset keeps its selection after the rename re-sorts the bank.
    script.then (100, [=, &checks, &processor, &editor] {
        // Bank 1 is the factory bank; the editor's "Lead" button is clicked if it is found.
        chooseBank (1);
        if (auto* lead = buttonIn (editor, "Lead"))
            lead->triggerClick();
    });
    script.then (200, [=, &checks, &processor, &editor] {
        // Picks the second item when there is one, so the rename to "Aaa First Lead" moves the
        // preset to the front of the sorted list and tests that the selection follows it.
        auto& combo = *probe->presetCombo();
        if (combo.getNumItems() > 1)
            combo.setSelectedId (combo.getItemId (1), juce::sendNotificationSync);
        clickAction (editor, "renamePreset");
    });
    script.thenOnce ([] { return dialogTitled ("Rename Preset"); }, 5000, [] {
        typeName ("Aaa First Lead");
        press ("Rename");
    });
    script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
        checks.expect (status() == "Factory preset renamed: Aaa First Lead" && probe->presetCombo()->getText() == "Aaa First Lead",
                       "a factory rename keeps the preset selected: " + status().quoted());
        // The first argument false looks the index up in the factory list.
        const auto* record = processor.presetManager.presetAt (false, probe->presetCombo()->getSelectedId() - 1);
        checks.expect (record != nullptr && record->name == "Aaa First Lead", "the factory preset is found at its new place");
    });

    // A preset of an expansion bank: the bank file is rewritten and the bank stays selected.
    script.then (100, [=, &checks, &processor, &editor] {
        // Builds a two-preset bank, Violin then Cello, and writes it as strings.qel after creating
        // the expansion folder.
        rsq::presets::BankRecord bank;
        bank.id = "strings";
        bank.name = "Strings";
        for (const auto* name : { "Violin", "Cello" })
        {
            rsq::presets::PresetRecord preset;
            preset.name = name;
            preset.category = "User";
            bank.presets.push_back (preset);
        }
        juce::String error;
        checks.expect (bankFile.getParentDirectory().createDirectory() && bank.writeToFile (bankFile, error), "an expansion bank is written");
        chooseBank (2);
        chooseItemNamed (*probe->browserBankCombo(), "strings.qel");
        chooseItemNamed (*probe->presetCombo(), "Cello");
        clickAction (editor, "renamePreset");
    });
    script.thenOnce ([] { return dialogTitled ("Rename Preset"); }, 5000, [] {
        typeName ("Viola");
        press ("Rename");
    });
    script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
        // Expects Violin then Viola: the renamed preset keeps its place in the file.
        const auto names = presetNamesInBank (bankFile);
        checks.expect (names == juce::StringArray ({ "Violin", "Viola" }), "the bank file holds the new name: " + names.joinIntoString (", "));
        checks.expect (status() == "Renamed expansion preset: Viola" && probe->browserBankCombo()->getText() == "strings.qel"
                           && probe->presetCombo()->getText() == "Viola",
                       "the bank stays selected with the renamed preset: " + status().quoted());
    });

    // Init from the expansion bank, twice, the second time with Return; "No" changes nothing.
    for (const int round : { 0, 1, 2 })
    {
        // Round 0 answers Yes, round 1 Return and round 2 No. A cutoff of 777 and a snapshot make
        // any reset show as a difference.
        script.then (100, [=, &checks, &processor, &editor] {
            editor.setParameterFromUi ("filter_cutoff", 777.0f);
            *before = soundOf (processor);
            probe->statusLabel()->setText ("-", juce::dontSendNotification);
            clickAction (editor, "initializePreset");
        });
        if (round == 0)
            shootDialog (script, checks, "Initialize Preset", screenshotFolder.getChildFile ("dialog-initialize-preset.png"));
        script.thenOnce ([] { return dialogTitled ("Initialize Preset"); }, 5000, [=, &checks, &processor, &editor] {
            checks.expect (dialogText().contains ("Initialize the current sound to a flat OSC A Saw patch?\nUnsaved changes will be lost."),
                           "\"Initialize Preset\" asks before the reset");
            if (round == 0)
                press ("Yes");
            else if (round == 1)
                typeKey (juce::KeyPress::returnKey);
            else
                press ("No");
        });
        script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
            const auto what = juce::String (round == 0 ? "Init" : round == 1 ? "Init again (Return)" : "Init, then No");
            if (round == 2)
            {
                // With No, both the status and the whole sound must be unchanged.
                checks.expect (status() == "-" && soundOf (processor) == *before, what + " changes nothing");
                return;
            }
            // Init must switch to bank ID 1, category "Init" and preset ID 1, whichever bank was
            // selected before.
            checks.expect (status() == "Initialized to flat OSC A Saw" && probe->bankCombo()->getSelectedId() == 1
                               && probe->categoryCombo()->getText() == "Init" && probe->presetCombo()->getSelectedId() == 1,
                           what + " selects the factory bank's Init: " + status().quoted() + ", bank " + probe->bankCombo()->getText());
            // The reset must differ from the 777 snapshot and leave undo possible.
            checks.expect (soundOf (processor) != *before && processor.undoManager.canUndo(), what + " resets the sound and keeps the undo history");
            if (round == 0)
                *firstInit = soundOf (processor);
            else
                checks.expect (soundOf (processor) == *firstInit, what + " gives the same sound");
        });
    }

    // Delete: the middle of three loads the next, the last loads the one before, the only one leaves
    // the bank empty, and a file gone behind the editor's back fails and loads nothing. "ZED" keeps
    // the old "Bass A" cutoff (300), "Lead?" has 1234.
    const DeleteRun deletions[] = {
        { "Mid", "User preset moved to Deleted folder", "ZED", 300.0f, "deleting the middle of three loads the next" },
        { "ZED", "User preset moved to Deleted folder", "Lead?", 1234.0f, "deleting the last loads the one before" },
        { "Lead?", "User preset moved to Deleted folder", "", -1.0f, "deleting the only preset empties the bank" },
        { "Ghost", "Preset file does not exist: ", "", -1.0f, "a failed deletion loads nothing" },
    };
    for (const auto& run : deletions)
    {
        script.then (100, [=, &checks, &processor, &editor] {
            // "Mid" and "Ghost" are saved with cutoff 2000 before they are selected. "Mid" sorts
            // between "Lead?" and "ZED", giving the three-preset case; deleting it loads "ZED"
            // with cutoff 300.
            if (juce::String (run.selected) == "Mid" || juce::String (run.selected) == "Ghost")
            {
                editor.setParameterFromUi ("filter_cutoff", 2000.0f);
                rsq::presets::UserPresetFields fields;
                fields.name = run.selected;
                processor.presetManager.savePreset (fields);
            }
            chooseBank (2);
            chooseItemNamed (*probe->presetCombo(), run.selected);
            // The file is removed after selection, so the combo still lists "Ghost" while its file
            // is gone.
            if (juce::String (run.selected) == "Ghost")
                userFolder.getChildFile ("Ghost.rsqpreset").deleteFile();
            // A 555 cutoff and a snapshot tell a loaded preset apart from an unchanged sound.
            editor.setParameterFromUi ("filter_cutoff", 555.0f);
            *before = soundOf (processor);
            probe->statusLabel()->setText ("-", juce::dontSendNotification);
            clickAction (editor, "deletePreset");
        });
        if (&run == &deletions[0])
            shootDialog (script, checks, "Delete Preset", screenshotFolder.getChildFile ("dialog-delete-preset.png"));
        script.thenOnce ([] { return dialogTitled ("Delete Preset"); }, 5000, [=, &checks, &processor, &editor] {
            checks.expect (dialogText().contains (juce::String ("delete \"") + run.selected + "\"?\nThis action cannot be undone."),
                           juce::String ("\"Delete Preset\" names ") + run.selected);
            // Return is typed first, and the next step expects the dialog still open 300 later
            // before it presses Delete.
            typeKey (juce::KeyPress::returnKey);
        });
        script.then (300, [=, &checks, &processor, &editor] {
            checks.expect (dialogTitled ("Delete Preset"), "Return does not confirm a deletion");
            press ("Delete");
        });
        script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
            // startsWith lets the failure status carry text after its prefix.
            checks.expect (status().startsWith (run.status) && probe->presetCombo()->getText() == run.loaded,
                           juce::String (run.what) + ": " + status().quoted() + ", " + probe->presetCombo()->getText().quoted());
            if (run.cutoffAfter < 0.0f)
                checks.expect (soundOf (processor) == *before, juce::String (run.what) + ", and the sound stays");
            else
                checks.expect (near (cutoff(), run.cutoffAfter), juce::String (run.what) + ", and loads it: cutoff " + juce::String (cutoff()));
            // "Ghost" had no file to move, so no "Deleted" entry is expected for it.
            if (juce::String (run.selected) != "Ghost")
                checks.expect (presetNamesIn (deletedFolder).contains (run.selected), juce::String (run.what) + ", into \"Deleted\"");
            // An empty expected name means an empty combo and a Delete button that exists but is
            // disabled.
            if (juce::String (run.loaded).isEmpty())
                checks.expect (probe->presetCombo()->getNumItems() == 0 && presetActionButton (editor, "deletePreset") != nullptr
                                   && ! presetActionButton (editor, "deletePreset")->isEnabled(),
                               "an empty bank leaves nothing to select or delete");
        });
    }
    // Saves and selects "Kept", then opens Delete and cancels it with Escape; the file must remain
    // in the user folder.
    script.then (100, [=, &checks, &processor, &editor] {
        editor.setParameterFromUi ("filter_cutoff", 2000.0f);
        rsq::presets::UserPresetFields fields;
        fields.name = "Kept";
        processor.presetManager.savePreset (fields);
        chooseBank (2);
        chooseItemNamed (*probe->presetCombo(), "Kept");
        probe->statusLabel()->setText ("-", juce::dontSendNotification);
        clickAction (editor, "deletePreset");
    });
    script.thenOnce ([] { return dialogTitled ("Delete Preset"); }, 5000, [] { typeKey (juce::KeyPress::escapeKey); });
    script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
        checks.expect (status() == "-" && presetNamesIn (userFolder).contains ("Kept"), "Escape deletes nothing and sets no status");
    });
}
} // namespace rsq::editorgui
