/*
 * Queues GUI steps that drive the "Save Preset" and "Confirm Save" dialogs the way a user would:
 * the editor's save button, a typed name, the overwrite combo, then buttons or keys. Each check
 * goes to Checks, compared against the user folder, its sibling "Deleted" folder, the status
 * label, the preset selection and the current sound. The steps are queued with `script.then`
 * (after a delay in ms) or `script.thenOnce` (once a condition holds, within 5000 ms), and they
 * run after this function returns. So every lambda holds copies, plus shared pointers to one
 * EditorProbe and to the sound snapshot that the first step fills and later steps compare against.
 * The order is: a "Lead!" collision replaced by "Lead?", then a table of save runs, then Escape
 * and Cancel in each dialog, then a "Café" stored under an older file name, which is tidied away
 * at the end.
 */
#include "PresetDialogChecks.h"

#include "DialogDriving.h"
#include "Screenshot.h"

#include "tests/unit/editor/EditorProbe.h"

#include <memory>

namespace rsq::editorgui
{
namespace
{
// What the user enters in "Save Preset" before pressing a button.
void fillSaveDialog (const juce::String& name, bool overwrite)
{
    // With no dialog on screen nothing is filled, and the caller's button press that follows finds
    // nothing either.
    auto* dialog = shownDialog();
    if (dialog == nullptr)
        return;
    // Id 1 shows "No" (the starting text checked below) and id 2 stands for replacing. The
    // notification is synchronous, so the dialog has taken the mode before the name is typed and
    // Save pressed.
    if (auto* mode = dialog->getComboBoxComponent ("overwriteMode"))
        mode->setSelectedId (overwrite ? 2 : 1, juce::sendNotificationSync);
    typeName (name);
}

// One pass through the save dialogs from a fresh "Save Preset", with the name and overwrite mode
// to enter and what must follow; `what` prefixes each check's message.
struct SaveRun
{
    juce::String name;
    bool overwrite;
    const char* confirmButton; // what "Confirm Save" offers, or null when none must show
    // Matched with `startsWith`, so a message whose tail varies, as in the failed-write run, is
    // checked by its start.
    const char* status;
    const char* what;
    const char* confirmShot = nullptr; // screenshot of "Confirm Save" before it is answered
    const char* statusShot = nullptr;  // screenshot of the editor with the status line afterwards
};
} // namespace

void addPresetDialogSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                           RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder)
{
    // The steps run after this function returns: they hold copies of its locals, never references.
    auto probe = std::make_shared<rsq::editor::EditorProbe> (rsq::editor::EditorProbe { editor });
    // Filled by the first step with the sound after the unsaved edits. Every later save, refusal
    // or cancel must leave the sound equal to it.
    auto before = std::make_shared<std::map<juce::String, float>>();
    const auto userFolder = processor.presetManager.user.folder;
    // Presets replaced by a save are expected to turn up in this sibling folder of the user
    // folder.
    const auto deletedFolder = userFolder.getSiblingFile ("Deleted");
    const auto status = [probe] { return probe->statusLabel()->getText(); };

    // Two user presets; the user picks "Lead!" and then changes the sound without saving it.
    script.then (100, [=, &checks, &processor, &editor] {
        editor.selectPage (0);
        for (const auto* name : { "Bass A", "Lead!" })
        {
            // "Lead!" gets 2500 and "Bass A" 300, so the two saved presets differ in sound.
            editor.setParameterFromUi ("filter_cutoff", juce::String (name) == "Lead!" ? 2500.0f : 300.0f);
            rsq::presets::UserPresetFields fields;
            fields.name = name;
            processor.presetManager.savePreset (fields);
        }
        // Id 2 is the User bank, the same id that the check after the replacement expects.
        probe->bankCombo()->setSelectedId (2, juce::sendNotificationSync);
        chooseItemNamed (*probe->presetCombo(), "Lead!");
        checks.expect (probe->presetCombo()->getText() == "Lead!", "the user picks the user preset \"Lead!\"");
        // Edits made after picking "Lead!" and never saved, so the sound no longer matches any
        // stored preset.
        editor.setParameterFromUi ("filter_cutoff", 1234.0f);
        editor.setParameterFromUi ("global_master_gain", 0.55f);
        *before = soundOf (processor);
        if (auto* save = presetActionButton (editor, "savePreset"))
            save->triggerClick();
    });

    script.thenOnce ([] { return dialogTitled ("Save Preset"); }, 5000, [=, &checks, &processor, &editor] {
        auto* dialog = shownDialog();
        // Tested again inside the step, so that a run without the dialog is recorded as a failed
        // check before the early return.
        checks.expect (dialogTitled ("Save Preset"), "Save opens \"Save Preset\"");
        if (dialog == nullptr)
            return;
        // A combo that is not found reads "missing", so the comparison fails instead of
        // dereferencing null.
        const auto comboText = [dialog] (const char* name) {
            auto* combo = dialog->getComboBoxComponent (name);
            return combo != nullptr ? combo->getText() : juce::String ("missing");
        };
        checks.expect (comboText ("targetBank") == "User" && comboText ("presetCategory") == "User",
                       "it proposes the User bank and the selected preset's category");
        checks.expect (comboText ("overwriteMode") == "No", "the overwrite mode starts at \"No\"");
        checks.expect (dialog->getTextEditorContents ("presetName") == "Lead!", "it proposes the selected preset's name");
    });
    // The dialog's screen area is captured after a 600 ms pause, before the form is filled.
    script.then (600, [=, &checks, &processor, &editor] {
        if (auto* dialog = shownDialog())
            checks.expect (rsq::test::takeScreenshot (screenshotFolder.getChildFile ("dialog-save-preset.png"),
                                                      dialog->getScreenBounds()).isValid(),
                           "dialog-save-preset.png written");

        // A padded name that shares "Lead!"'s file, replacing on purpose.
        fillSaveDialog ("  Lead?  ", true);
        press ("Save");
    });

    script.thenOnce ([] { return dialogTitled ("Confirm Save"); }, 5000, [=, &checks, &processor, &editor] {
        auto* dialog = shownDialog();
        checks.expect (dialogTitled ("Confirm Save"), "the confirmation follows");
        if (dialog == nullptr)
            return;
        const auto text = dialog->getDescription();
        // "Lead?" and "Lead!" both map to "Lead.rsqpreset", so the text must name the new name,
        // the preset it displaces and that shared file.
        checks.expect (text.contains ("\"Lead?\"") && text.contains ("the preset \"Lead!\"") && text.contains ("\"Lead.rsqpreset\""),
                       "it names the saved name, the replaced preset and its file: " + text.quoted());
        // With overwrite chosen, the confirming button reads "Replace" and no "Save" button is
        // present.
        checks.expect (buttonIn (*dialog, "Replace") != nullptr && buttonIn (*dialog, "Save") == nullptr,
                       "its confirming button reads \"Replace\"");
    });
    script.then (600, [=, &checks, &processor, &editor] {
        if (auto* dialog = shownDialog())
            checks.expect (rsq::test::takeScreenshot (screenshotFolder.getChildFile ("dialog-confirm-replace.png"),
                                                      dialog->getScreenBounds()).isValid(),
                           "dialog-confirm-replace.png written");
        // Return is typed into the confirmation; the next step expects the dialog still open, so
        // Return must not act as a default "Replace".
        typeKey (juce::KeyPress::returnKey);
    });
    script.then (300, [=, &checks, &processor, &editor] {
        checks.expect (dialogTitled ("Confirm Save"), "Return does not confirm a replacement");
        press ("Replace");
    });
    script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
        // The name is reported trimmed of the padding typed into "  Lead?  ".
        checks.expect (status() == "User preset saved: Lead?", "the save is reported: " + status().quoted());
        // Only two files remain: "Lead?" took over the shared file, and "Lead!" moved to
        // "Deleted".
        checks.expect (presetNamesIn (userFolder) == juce::StringArray ({ "Bass A", "Lead?" }), "\"Lead?\" took the shared file");
        checks.expect (presetNamesIn (deletedFolder) == juce::StringArray ("Lead!"), "the replaced \"Lead!\" is in \"Deleted\"");
        checks.expect (probe->presetCombo()->getText() == "Lead?" && probe->bankCombo()->getSelectedId() == 2,
                       "the saved preset is selected in the User bank");
        checks.expect (soundOf (processor) == *before, "saving kept the sound");
    });

    // Then each way through the two dialogs, from a fresh "Save Preset".
    const SaveRun runs[] = {
        { "Lead?", false, "Save", "Preset already exists: Lead?", "the same name with \"No\" is refused",
          "dialog-confirm-save.png", "editor-save-refused.png" },
        { "Lead?", true, "Replace", "User preset saved: Lead?", "the same name with \"Yes\" replaces after asking" },
        { "   ", true, nullptr, "Preset name is required before saving", "a blank name is refused" },
        // A folder holding a file where the preset file would go: the write fails (a read-only folder
        // would not stop a root user).
        { "Blocked", true, "Save", "Could not write preset file: ", "a failed write is reported" },
    };
    // Trace of the table. "Lead?" with "No" gets a "Save" confirmation that asks plainly and is
    // then refused. "Lead?" with overwrite gets "Replace" and saves. A blank name gets no
    // confirmation and is refused. "Blocked" confirms with "Save", and the write then fails.
    for (const auto& run : runs)
    {
        script.then (100, [=, &checks, &processor, &editor] {
            // The status is reset to "-" so the run reads only its own message.
            probe->statusLabel()->setText ("-", juce::dontSendNotification);
            // "Blocked.rsqpreset" is made as a folder with a file inside, so no preset file of
            // that name can be written. It is made before every run and removed after the loop.
            userFolder.getChildFile ("Blocked.rsqpreset").getChildFile ("keep").create();
            if (auto* save = presetActionButton (editor, "savePreset"))
                save->triggerClick();
        });
        script.thenOnce ([] { return dialogTitled ("Save Preset"); }, 5000, [run] {
            fillSaveDialog (run.name, run.overwrite);
            press ("Save");
        });
        // For a run that expects no confirmation the condition holds at once, and the body returns
        // without checking.
        script.thenOnce ([run] { return run.confirmButton == nullptr || dialogTitled ("Confirm Save"); }, 5000, [=, &checks, &processor, &editor] {
            if (run.confirmButton == nullptr)
                return;
            auto* dialog = shownDialog();
            checks.expect (dialog != nullptr && buttonIn (*dialog, run.confirmButton) != nullptr,
                           juce::String (run.what) + ": the confirmation offers " + run.confirmButton);
            // Only the first run sets `confirmShot`. With "No", its save replaces nothing, so its
            // question must be the plain one.
            if (run.confirmShot != nullptr)
                checks.expect (dialogText().contains ("Are you sure you want to save \"" + run.name + "\" to \"User\"?"),
                               juce::String (run.what) + ": a save replacing nothing asks plainly: " + dialogText().quoted());
        });
        // A delay of 0 for runs without a screenshot, and 600 ms before capturing one.
        script.then (run.confirmShot != nullptr ? 600 : 0, [=, &checks] {
            if (auto* dialog = shownDialog(); dialog != nullptr && run.confirmShot != nullptr)
                checks.expect (rsq::test::takeScreenshot (screenshotFolder.getChildFile (run.confirmShot), dialog->getScreenBounds()).isValid(),
                               juce::String (run.confirmShot) + " written");
            // The blank-name run has no confirmation, so nothing is pressed.
            if (run.confirmButton != nullptr)
                press (run.confirmButton);
        });
        // Refusals, the failed write and the replacing save must all keep both the sound and the
        // "Lead?" selection.
        script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
            checks.expect (status().startsWith (run.status), juce::String (run.what) + ": " + status().quoted());
            checks.expect (soundOf (processor) == *before, juce::String (run.what) + ", and the sound stays");
            checks.expect (probe->presetCombo()->getText() == "Lead?", juce::String (run.what) + ", and \"Lead?\" stays selected");
        });
        // Only the first run sets `statusShot`: the whole editor is captured 400 ms after its
        // refusal message.
        if (run.statusShot != nullptr)
            script.then (400, [=, &checks, &editor] {
                checks.expect (rsq::test::takeScreenshot (screenshotFolder.getChildFile (run.statusShot), editor.getScreenBounds()).isValid(),
                               juce::String (run.statusShot) + " written");
            });
    }
    script.then (100, [=, &checks, &processor, &editor] {
        // The second run replaced "Lead?", so its earlier version joins "Lead!" in "Deleted".
        checks.expect (presetNamesIn (deletedFolder) == juce::StringArray ({ "Lead!", "Lead?" }),
                       "replacing \"Lead?\" kept its earlier version in \"Deleted\"");
        userFolder.getChildFile ("Blocked.rsqpreset").deleteRecursively();
    });

    // Escape in either dialog, and Cancel: nothing saved, no status.
    for (const int dialogsToPass : { 0, 1 })
        for (const bool useEscape : { true, false })
        {
            // Four passes. With `dialogsToPass` 0, "Save Preset" is closed by Escape or Cancel.
            // With 1, Save is pressed and "Confirm Save" is closed the same way.
            script.then (100, [=, &checks, &processor, &editor] {
                probe->statusLabel()->setText ("-", juce::dontSendNotification);
                if (auto* save = presetActionButton (editor, "savePreset"))
                    save->triggerClick();
            });
            script.thenOnce ([] { return dialogTitled ("Save Preset"); }, 5000, [dialogsToPass, useEscape] {
                fillSaveDialog ("Never Saved", false);
                if (dialogsToPass == 1)
                    press ("Save");
                else if (useEscape)
                    typeKey (juce::KeyPress::escapeKey);
                else
                    press ("Cancel");
            });
            // With no dialog to pass, the condition holds at once and the body returns.
            script.thenOnce ([dialogsToPass] { return dialogsToPass == 0 || dialogTitled ("Confirm Save"); }, 5000,
                             [dialogsToPass, useEscape] {
                                 if (dialogsToPass == 0)
                                     return;
                                 if (useEscape)
                                     typeKey (juce::KeyPress::escapeKey);
                                 else
                                     press ("Cancel");
                             });
            script.thenOnce (dialogClosed, 5000, [=, &checks, &processor, &editor] {
                const auto what = juce::String (useEscape ? "Escape" : "Cancel") + (dialogsToPass == 0 ? " in \"Save Preset\"" : " in \"Confirm Save\"");
                // The "-" set at the start of the pass must survive: a cancel writes no status.
                checks.expect (shownDialog() == nullptr && status() == "-", what + " closes it with no status");
                // The file looked for is "Never_Saved.rsqpreset", with an underscore for the
                // space.
                checks.expect (! userFolder.getChildFile ("Never_Saved.rsqpreset").exists(), what + " saves nothing");
            });
        }

    // A "Café" that an earlier release stored as Caf.rsqpreset is the preset a save of "Café"
    // replaces: the confirmation names it there, and the save keeps it in "Deleted".
    const auto cafe = juce::String::fromUTF8 ("Café");
    // The older file name for "Café" lacks the "é"; the new save must find and replace it.
    const auto earlier = userFolder.getChildFile ("Caf.rsqpreset");
    script.then (100, [=, &checks, &editor] {
        rsq::presets::PresetRecord record;
        record.name = cafe;
        juce::String error;
        // Written straight to the file with `savePresetFile`, outside the preset manager, so the
        // user bank first meets the record when the save dialog searches it.
        checks.expect (rsq::presets::savePresetFile (record, earlier, error), "an earlier release's " + cafe.quoted() + " is in Caf.rsqpreset");
        probe->statusLabel()->setText ("-", juce::dontSendNotification);
        if (auto* save = presetActionButton (editor, "savePreset"))
            save->triggerClick();
    });
    script.thenOnce ([] { return dialogTitled ("Save Preset"); }, 5000, [cafe] {
        fillSaveDialog (cafe, true);
        press ("Save");
    });
    script.thenOnce ([] { return dialogTitled ("Confirm Save"); }, 5000, [=, &checks] {
        const auto text = dialogText();
        // The confirmation must name both "Café" and the older file it replaces.
        checks.expect (text.contains ("replaces the preset \"" + cafe + "\" stored in \"Caf.rsqpreset\"."),
                       "the confirmation names the earlier release's file: " + text.quoted());
    });
    script.then (600, [=, &checks] {
        if (auto* dialog = shownDialog())
            checks.expect (rsq::test::takeScreenshot (screenshotFolder.getChildFile ("dialog-confirm-replace-earlier-file.png"),
                                                      dialog->getScreenBounds()).isValid(),
                           "dialog-confirm-replace-earlier-file.png written");
        press ("Replace");
    });
    script.thenOnce (dialogClosed, 5000, [=, &checks, &processor] {
        checks.expect (status() == "User preset saved: " + cafe, "the replacement is reported: " + status().quoted());
        const auto names = presetNamesIn (userFolder);
        // The names are counted so that a copy left in Caf.rsqpreset, or a second new file, gives
        // a count other than 1.
        int cafes = 0;
        for (const auto& name : names)
            cafes += name == cafe ? 1 : 0;
        checks.expect (! earlier.exists() && cafes == 1,
                       "one " + cafe.quoted() + " is left, in its own file: " + names.joinIntoString (", "));
        checks.expect (presetNamesIn (deletedFolder).contains (cafe), "the earlier file is kept in \"Deleted\"");

        // The steps that follow expect the user presets as they were.
        userFolder.getChildFile (cafe + ".rsqpreset").deleteFile();
        // The bank is refreshed after the file is removed, and the editor's selectors after the
        // bank.
        processor.presetManager.user.refresh();
        probe->refreshPresetSelectors();
    });
}
} // namespace rsq::editorgui
