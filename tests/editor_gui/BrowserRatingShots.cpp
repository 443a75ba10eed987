/*
 * Adds script steps that rate presets in the editor's browser page and keep the rated view as a
 * screenshot. The first step shows the factory bank, sorted by name in ascending order, and
 * filters it to Bass. The first three rows are then given ratings through their combos. Later
 * steps wait until both the combos and the ratings file agree on those ratings. The third row's
 * preset is then loaded, and a repaint counter laid over the whole editor tells when that paint
 * has settled, so the screenshot shows the final frame.
 */
#include "BrowserRatingShots.h"

#include "RepaintCounter.h"
#include "Screenshot.h"

#include "editor/BrowserSideFiles.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"

#include <memory>
#include <vector>

namespace rsq::editorgui
{
namespace
{
std::vector<rsq::gui::QelComboBox*> ratingCombos (juce::Component& editor)
{
    // Combos come back in the editor's child order, and later code pairs them with the rows by
    // that order.
    std::vector<rsq::gui::QelComboBox*> found;
    for (auto* child : editor.getChildren())
        if (auto* combo = dynamic_cast<rsq::gui::QelComboBox*> (child);
            combo != nullptr && combo->getProperties()["viewID"].toString() == "browserFavoriteRating")
            found.push_back (combo);
    return found;
}

juce::Button* showingButton (juce::Component& editor, const juce::String& text)
{
    for (auto* child : editor.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->isShowing()
                                                                 && button->getButtonText() == text)
            return button;
    return nullptr;
}

// The rows' preset name buttons, top row first.
std::vector<juce::Button*> presetRows (juce::Component& editor)
{
    std::vector<juce::Button*> rows;
    for (auto* child : editor.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child);
            button != nullptr && button->getProperties()["presetStoreAction"].toString() == "presetRow")
            rows.push_back (button);
    return rows;
}

// The Bass filter has taken effect: its button is lit and the rows list at least three presets, by name.
bool bassRowsListed (juce::Component& editor)
{
    // The Bass button must be shown and toggled on before any rows count.
    const auto* bass = showingButton (editor, "Bass");
    if (bass == nullptr || ! bass->getToggleState())
        return false;
    juce::StringArray names;
    for (const auto* row : presetRows (editor))
        if (row->isEnabled())
            names.add (row->getButtonText());
    // The names of enabled rows must not decrease, ignoring case: "acid", "Bass", "cello" passes,
    // while "Bass", "acid" fails.
    for (int i = 1; i < names.size(); ++i)
        if (names[i - 1].compareIgnoreCase (names[i]) > 0)
            return false;
    return names.size() >= 3;
}

// The ratings of the top rows as their combos show them; -1 for a row without one.
std::vector<int> shownRatings (juce::Component& editor, size_t rows)
{
    std::vector<int> shown (rows, -1);
    const auto combos = ratingCombos (editor);
    // A selected id is the rating plus one, so id 6 reads as 5; with nothing selected the id is 0,
    // which also reads as -1.
    for (size_t r = 0; r < rows && r < combos.size(); ++r)
        shown[r] = combos[r]->getSelectedId() - 1;
    return shown;
}

juce::String ratingsFileText()
{
    const auto file = rsq::editor::browserRatingsFile();
    // Gives an empty string when there is no ratings file, so none of the checks that search the
    // text can pass.
    return file.has_value() ? file->loadFileAsString() : juce::String();
}
} // namespace

void addBrowserRatingSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                      const juce::File& folder)
{
    // Over the editor from the start, so its own first paint is long over when it waits for the
    // overview's.
    auto counter = std::make_shared<RepaintCounter>();
    // The counter covers the whole editor's bounds, so it takes part in every repaint of the
    // editor.
    script.then (100, [&, counter] {
        editor.setSize (1440, 768);
        editor.addAndMakeVisible (*counter);
        counter->setBounds (editor.getLocalBounds());
        editor.selectPage (3);
        // The factory bank, sorted by name, ascending, whatever earlier steps chose.
        for (auto* child : editor.getChildren())
            if (auto* combo = dynamic_cast<rsq::gui::QelComboBox*> (child); combo != nullptr && combo->isShowing())
                if (const auto view = combo->getProperties()["viewID"].toString();
                    view == "browserSortColumn" || view == "browserSortDirection"
                    || combo->getProperties()["presetStoreAction"].toString() == "bankSelector")
                    combo->handlePopupResult (1);
        if (auto* bass = showingButton (editor, "Bass"))
            bass->triggerClick();
    });
    // The three Bass rows rated 5, 4 and 2 as clicks in their popups would; then the third row's preset loads.
    script.thenWhen ([&] { return bassRowsListed (editor); }, checks, "the Bass filter lists its presets by name", [&] {
        const auto combos = ratingCombos (editor);
        checks.expect (combos.size() == 12, "the browser has twelve rating combos");
        // These ids are the ratings 5, 4 and 2 plus one, following the mapping in shownRatings.
        const int ratingIds[] = { 6, 5, 3 };
        for (size_t r = 0; r < 3 && r < combos.size(); ++r)
            combos[r]->handlePopupResult (ratingIds[r]);
    });
    const std::vector<int> newRatings { 5, 4, 2 };
    const auto ratingsStored = [&editor, newRatings] {
        const auto text = ratingsFileText();
        // The file stores each rating as "=N" followed by CR LF, and each of the three new ratings
        // must appear in it.
        return shownRatings (editor, newRatings.size()) == newRatings && text.contains ("=5\r\n") && text.contains ("=4\r\n")
               && text.contains ("=2\r\n");
    };
    script.thenWhen (ratingsStored, checks, "the rows and the ratings file hold the new ratings", [&, newRatings] {
        checks.expect (ratingsFileText().contains ("=4\r\n"), "the ratings file holds a rating of 4");
        checks.expect (shownRatings (editor, newRatings.size()) == newRatings,
                       "the rows, sorted by name, show their new ratings");
    });
    script.then (100, [&, counter] {
        const auto rows = presetRows (editor);
        // The counter is reset before the click, so only paints caused by the load can settle it.
        counter->reset();
        if (rows.size() > 2)
            rows[2]->triggerClick();
        counter->startSettling();
    });
    const auto thirdLoaded = [&editor, counter] {
        const auto rows = presetRows (editor);
        // The load is complete once the third row is toggled on and the counter reports that
        // painting has happened and settled.
        return rows.size() > 2 && rows[2]->getToggleState() && counter->hasPaintedAndSettled();
    };
    script.thenWhen (thirdLoaded, checks, "the third row's preset loads, and the editor paints it and settles", [&, counter] {
        const auto shot = rsq::test::takeScreenshot (folder.getChildFile ("editor-BROWSER-ratings-overview.png"),
                                                     editor.getScreenBounds());
        checks.expect (shot.isValid(), "editor-BROWSER-ratings-overview.png written");
        bool oscLine = false;
        for (auto* child : editor.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                oscLine = oscLine || (label->isShowing() && label->getText().startsWith ("OSC: "));
        checks.expect (oscLine, "the overview shows the oscillator line");
        // The counter is taken out of the editor, so later steps see the editor without it.
        editor.removeChildComponent (counter.get());
    });
}
} // namespace rsq::editorgui
