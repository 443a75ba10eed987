/*
 * Queues rename steps that go through the browser on page 3. Each selects a bank and preset, opens
 * "Rename Preset", types a name, presses Rename and checks the exact status and the selection
 * afterwards. A table covers case-only renames and collisions in the factory bank "Init" and the
 * expansion bank "strings.qel", and the expansion bank file is then read back. A last sequence
 * gives two user files the name "Pad" and checks which one is selected and loaded. As in the other
 * step builders, the lambdas hold copies and a shared EditorProbe because they run later.
 */
#include "PresetRenameRuleChecks.h"

#include "DialogDriving.h"

#include "presets/PresetsRoot.h"
#include "tests/unit/editor/EditorProbe.h"

#include <memory>

namespace rsq::editorgui
{
namespace
{
// `selected` is picked before the rename, `newName` is typed, `status` must match exactly, and
// `selectedAfter` is the preset combo's text afterwards.
struct RenameRun
{
    const char* bank; // the bank combo's text: "Init" is the factory bank
    juce::String selected, newName, status, selectedAfter;
    const char* what;
};
} // namespace

void addPresetRenameRuleSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                               RuvonaSovelQelAudioProcessorEditor& editor)
{
    // The steps run after this function returns: they hold copies of its locals, never references.
    auto probe = std::make_shared<rsq::editor::EditorProbe> (rsq::editor::EditorProbe { editor });
    // Read back after the table to see what the expansion renames wrote.
    const auto bankFile = rsq::presets::expansionFolder().getChildFile ("strings.qel");
    const auto status = [probe] { return probe->statusLabel()->getText(); };
    const auto select = [probe] (const juce::String& bank, const juce::String& preset) {
        auto* combo = probe->browserBankCombo();
        combo->setSelectedId (combo->getSelectedId() == 1 ? 2 : 1, juce::sendNotificationSync); // a real change
        chooseItemNamed (*combo, bank);
        // A category change counts only as a choice in the combo's popup.
        auto* categories = probe->browserCategoryCombo();
        // The "Pad" category is picked only in the factory bank, so the preset combo lists the
        // Pads that `first` and `second` come from.
        for (int i = 0; bank == "Init" && i < categories->getNumItems(); ++i)
            if (categories->getItemText (i) == "Pad")
                categories->handlePopupResult (categories->getItemId (i));
        chooseItemNamed (*probe->presetCombo(), preset);
    };

    // Two factory presets of one category, whichever the factory bank holds.
    juce::String first, second;
    // The first two "Pad" presets in factory order. If the bank holds fewer than two, the missing
    // names stay empty.
    for (const auto& preset : processor.presetManager.factory.presets)
        if (preset.category == "Pad" && first.isEmpty())
            first = preset.name;
        else if (preset.category == "Pad" && second.isEmpty())
            second = preset.name;
    const auto upper = first.toUpperCase();

    // Trace: `first` becomes `upper` and passes. Renaming `upper` to `second` is refused and
    // `upper` stays selected. Lower-case `second` passes, because factory names compare
    // case-sensitively. "Viola" becomes "VIOLA". " violin " is reported trimmed and refused, since
    // it matches "Violin" ignoring case.
    const RenameRun runs[] = {
        { "Init", first, upper, "Factory preset renamed: " + upper, upper, "a factory rename changing only the case goes through" },
        { "Init", upper, second, "Factory preset already exists: " + second, upper, "another factory preset's name is refused" },
        { "Init", upper, second.toLowerCase(), "Factory preset renamed: " + second.toLowerCase(), second.toLowerCase(),
          "factory names differing in case are two names" },
        { "strings.qel", "Viola", "VIOLA", "Renamed expansion preset: VIOLA", "VIOLA",
          "an expansion rename changing only the case goes through" },
        { "strings.qel", "VIOLA", " violin ", "Expansion preset already exists: violin", "VIOLA",
          "another expansion preset's name in other letter case is refused" },
    };
    for (const auto& run : runs)
    {
        script.then (100, [=, &editor] {
            editor.selectPage (3);
            select (run.bank, run.selected);
            probe->statusLabel()->setText ("-", juce::dontSendNotification);
            clickAction (editor, "renamePreset");
        });
        script.thenOnce ([] { return dialogTitled ("Rename Preset"); }, 5000, [run] {
            typeName (run.newName);
            press ("Rename");
        });
        script.thenOnce (dialogClosed, 5000, [=, &checks] {
            checks.expect (status() == run.status && probe->presetCombo()->getText() == run.selectedAfter,
                           juce::String (run.what) + ": " + status().quoted() + ", " + probe->presetCombo()->getText().quoted());
        });
    }
    script.then (100, [=, &checks] {
        // After the table, the bank file must hold exactly "Violin" and "VIOLA", in that order.
        checks.expect (presetNamesInBank (bankFile) == juce::StringArray ({ "Violin", "VIOLA" }),
                       "the bank file holds the case-only rename and not the refused one: "
                           + presetNamesInBank (bankFile).joinIntoString (", "));
    });

    // "Pad" held by a copied file and then by a rename: the first of the two is selected and sounds.
    script.then (100, [=, &checks, &processor, &editor] {
        auto& manager = processor.presetManager;
        // "Pad" is saved with cutoff 300 and "Organ" with cutoff 900, so the two presets later
        // named "Pad" sound different.
        for (const auto& [name, cutoff] : { std::pair { "Pad", 300.0f }, std::pair { "Organ", 900.0f } })
        {
            editor.setParameterFromUi ("filter_cutoff", cutoff);
            rsq::presets::UserPresetFields fields;
            fields.name = name;
            manager.savePreset (fields);
        }
        const auto folder = manager.user.folder;
        // The file is moved, not copied: "Pad copy.rsqpreset" then holds the record named "Pad",
        // and the rename of "Organ" adds a second one.
        checks.expect (folder.getChildFile ("Pad.rsqpreset").moveFileTo (folder.getChildFile ("Pad copy.rsqpreset")),
                       "a user preset file is copied by hand under another name");
        select ("User", "Organ");
        probe->statusLabel()->setText ("-", juce::dontSendNotification);
        clickAction (editor, "renamePreset");
    });
    script.thenOnce ([] { return dialogTitled ("Rename Preset"); }, 5000, [] {
        typeName ("Pad");
        press ("Rename");
    });
    script.thenOnce (dialogClosed, 5000, [=, &checks, &processor] {
        const auto& entries = processor.presetManager.user.entries;
        int firstPad = -1, pads = 0;
        // Walking from the end leaves `firstPad` at the lowest valid index named "Pad", while
        // `pads` counts them all.
        for (int i = (int) entries.size(); --i >= 0;)
            if (! entries[(size_t) i].invalid && entries[(size_t) i].record.name == "Pad")
            {
                firstPad = i;
                ++pads;
            }
        checks.expect (status() == "User preset renamed: Pad" && pads == 2, "the rename gives a second \"Pad\": " + status().quoted());
        // The check takes the combo's item id to be the entry index plus 1.
        checks.expect (firstPad >= 0 && probe->presetCombo()->getSelectedId() == firstPad + 1,
                       "the first \"Pad\" of the list is selected");
        const auto cutoff = processor.parameters.getRawParameterValue ("filter_cutoff")->load();
        // A missing stored cutoff reads as -1, which fails the 0.5 tolerance.
        checks.expect (firstPad >= 0
                           && std::abs (cutoff - entries[(size_t) firstPad].record.parameterOr ("filter_cutoff", -1.0f)) < 0.5f,
                       "and its sound is loaded: cutoff " + juce::String (cutoff));
    });
}
} // namespace rsq::editorgui
