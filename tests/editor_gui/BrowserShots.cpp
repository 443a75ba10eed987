/*
 * Queues timed steps on a Script that drive the editor's BROWSER page (page 3), recording checks
 * and screenshots along the way. The helpers scan only the editor's direct children, finding
 * widgets by the component properties they are tagged with. The steps depend on their order:
 * choose Lead, wait for the load, sort, write a new bank, switch pages to refresh, choose and
 * scroll that bank, then count repaints on an idle page. The steps capture the editor, processor
 * and checks by reference, so those must outlive the script.
 */
#include "BrowserShots.h"

#include "RepaintCounter.h"
#include "Screenshot.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"
#include "presets/BankRecord.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace rsq::editorgui
{
namespace
{
using rsq::test::Checks;
using rsq::test::Script;

// Returns the first direct child whose property equals value, whose pageID also matches when a
// page is given, and which casts to Widget. Nested children are not searched, and nullptr means no
// match.
template <typename Widget>
Widget* findWidget (juce::Component& editor, const juce::String& property, const juce::String& value,
                    const juce::String& page = {})
{
    for (auto* child : editor.getChildren())
    {
        const auto& properties = child->getProperties();
        if (properties[juce::Identifier (property)].toString() == value
            && (page.isEmpty() || properties["pageID"].toString() == page))
            if (auto* widget = dynamic_cast<Widget*> (child))
                return widget;
    }
    return nullptr;
}

// Looks only at children tagged as browser category buttons and matches on their text; the first
// match wins.
juce::Button* categoryButton (juce::Component& editor, const juce::String& text)
{
    for (auto* child : editor.getChildren())
        if (child->getProperties()["presetStoreAction"] == "browserCategory")
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;
    return nullptr;
}

// The row name buttons that show a preset, top to bottom.
juce::StringArray rowNames (juce::Component& editor)
{
    // Order follows the editor's child order, and disabled row buttons are left out.
    juce::StringArray names;
    for (auto* child : editor.getChildren())
        if (child->getProperties()["presetStoreAction"] == "presetRow")
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isEnabled())
                names.add (button->getButtonText());
    return names;
}

// If several labels start with "Preset loaded", the last one wins. The empty result when none
// shows is what the wait step polls for.
juce::String statusText (juce::Component& editor)
{
    juce::String text;
    for (auto* child : editor.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().startsWith ("Preset loaded"))
            text = label->getText();
    return text;
}

// A bank of 20 pads with a few favourites and BPM-synced ones, and three basses.
void writeShowcaseBank (const juce::File& folder)
{
    rsq::presets::BankRecord bank;
    bank.id = "showcase";
    bank.name = "Showcase";
    // i % 4 cycles the characters, so pads 1, 5, 9 and so on are all "warm / wide".
    const char* const characters[] = { "warm / wide", "glassy / slow", "dark / evolving", "airy / bright" };
    for (int i = 0; i < 20; ++i)
    {
        rsq::presets::PresetRecord preset;
        preset.name = juce::String::formatted ("Showcase Pad %02d", i + 1);
        preset.category = preset.type = "Pad";
        preset.character = characters[i % 4];
        // True for i = 0, 3, …, 18, which is seven pads: 1, 4, 7, 10, 13, 16 and 19.
        preset.bpm_sync = i % 3 == 0;
        preset.favorite = i == 4 || i == 11;
        bank.presets.push_back (preset);
    }
    for (const auto* name : { "Showcase Sub", "Showcase Growl", "Showcase Reese" })
    {
        rsq::presets::PresetRecord preset;
        preset.name = name;
        preset.category = preset.type = "Bass";
        bank.presets.push_back (preset);
    }
    juce::String error;
    // The file name is what the bank selector is later expected to list at index 2.
    bank.writeToFile (folder.getChildFile ("Showcase.qel"), error);
}

} // namespace

void addBrowserSteps (Script& script, Checks& checks, RuvonaSovelQelAudioProcessor& processor,
                      RuvonaSovelQelAudioProcessorEditor& editor, const juce::File& screenshotFolder)
{
    // designArea is in editor coordinates and is shifted by the editor's screen position. With the
    // editor at (100, 50), the area {270, 4, 760, 104} becomes {370, 54, 760, 104}. An empty area
    // shoots the whole editor.
    const auto shoot = [&checks, &editor, screenshotFolder] (const juce::String& name, juce::Rectangle<int> designArea = {})
    {
        auto area = editor.getScreenBounds();
        if (! designArea.isEmpty())
            area = designArea + area.getPosition();
        const auto shot = rsq::test::takeScreenshot (screenshotFolder.getChildFile (name), area);
        checks.expect (shot.isValid(), name + " written");
    };

    script.then (100, [&] {
        editor.setSize (1440, 768);
        editor.selectPage (3);
        auto* lead = categoryButton (editor, "Lead");
        checks.expect (lead != nullptr && lead->isShowing(), "the factory bank's Lead button shows on BROWSER");
        if (lead != nullptr)
            lead->triggerClick();
    });
    // Waits up to 3000 ms for a load status and then does nothing more.
    script.thenOnce ([&] { return statusText (editor).isNotEmpty(); }, 3000, [] {});
    // The page switch and the list repaint on the X server in their own time.
    script.then (500, [&, shoot] {
        const auto names = rowNames (editor);
        int leads = 0;
        for (const auto& preset : processor.presetManager.factory.presets)
            leads += preset.category == "Lead" ? 1 : 0;
        // Rows are capped at twelve: nine Lead presets give nine rows, and thirty give twelve.
        checks.expect (names.size() == juce::jmin (12, leads),
                       "the Lead category's " + juce::String (leads) + " presets fill the twelve rows");
        checks.expect (statusText (editor).startsWith ("Preset loaded: "), "choosing Lead loads its first preset");
        shoot ("browser-factory-lead-by-name.png");

        // Items are picked by ID as a popup choice would pick them, without opening a menu. The
        // next step's screenshot shows the result.
        if (auto* sort = findWidget<rsq::gui::QelComboBox> (editor, "viewID", "browserSortColumn"))
            sort->handlePopupResult (5);
        if (auto* order = findWidget<rsq::gui::QelComboBox> (editor, "viewID", "browserSortDirection"))
            order->handlePopupResult (2);
    });
    script.then (400, [&, shoot] { shoot ("browser-factory-lead-by-rating.png"); });

    // A bank that appears on disk while the editor is open shows after the next refresh.
    script.then (100, [&] {
        writeShowcaseBank (processor.expansionBankStore.folder);
        // Both combos go back to item 1, so the pads list in the order the scroll check's names
        // expect.
        if (auto* sort = findWidget<rsq::gui::QelComboBox> (editor, "viewID", "browserSortColumn"))
            sort->handlePopupResult (1);
        if (auto* order = findWidget<rsq::gui::QelComboBox> (editor, "viewID", "browserSortDirection"))
            order->handlePopupResult (1);
        // Leaving the page and coming back is the refresh that lists the newly written file.
        editor.selectPage (0);
        editor.selectPage (3);
        if (auto* bank = findWidget<rsq::gui::QelComboBox> (editor, "presetStoreAction", "bankSelector", "BROWSER"))
        {
            checks.expect (bank->getItemText (2) == "Showcase.qel", "the new bank is listed after a refresh");
            bank->handlePopupResult (3);
        }
    });
    script.then (300, [&] {
        auto* scroll = findWidget<juce::Slider> (editor, "viewID", "browserPresetScroll");
        // Twenty pads in twelve rows leave eight to scroll. Value 0 shows the last twelve (pads 9
        // to 20), so the first row shown is 8 minus the value, plus one.
        checks.expect (scroll != nullptr && scroll->isShowing() && scroll->getMaximum() == 8.0,
                       "20 pads give the scroll bar the range 0..8");
        if (scroll != nullptr)
            scroll->setValue (0.0, juce::sendNotificationSync);
        const auto names = rowNames (editor);
        checks.expect (names.size() == 12 && names[0] == "Showcase Pad 09" && names[11] == "Showcase Pad 20",
                       "scrolled to the end, the rows show pads 9 to 20");
    });
    script.then (400, [&, shoot] {
        shoot ("browser-expansion-scrolled.png");
        shoot ("header-preset-selectors.png", { 270, 4, 760, 104 });
    });

    auto counter = std::make_shared<RepaintCounter>();
    script.then (100, [&, counter] {
        editor.addAndMakeVisible (*counter);
        counter->setBounds (editor.getLocalBounds());
        counter->startSettling();
    });
    // Waits up to 10 s for painting to settle, then zeroes the count so that only the following
    // 1600 ms of idling is measured.
    script.thenOnce ([counter] { return counter->isSettled(); }, 10000, [counter] { counter->reset(); });
    script.then (1600, [&, counter] {
        checks.expect (counter->paints == 0, "an idle BROWSER page repaints nothing (" + counter->summary() + ")");
        // Takes the counter off again and leaves the editor on page 0 for later steps.
        editor.removeChildComponent (counter.get());
        editor.selectPage (0);
    });
}
} // namespace rsq::editorgui
