#include "BrowserRatingShots.h"

#include "Screenshot.h"

#include "editor/BrowserSideFiles.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"

namespace rsq::editorgui
{
namespace
{
std::vector<rsq::gui::QelComboBox*> ratingCombos (juce::Component& editor)
{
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
} // namespace

void addBrowserRatingSteps (rsq::test::Script& script, rsq::test::Checks& checks, RuvonaSovelQelAudioProcessorEditor& editor,
                      const juce::File& folder)
{
    script.then (100, [&] {
        editor.setSize (1440, 768);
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
    script.then (300, [&] {
        const auto combos = ratingCombos (editor);
        checks.expect (combos.size() == 12, "the browser has twelve rating combos");
        const int ratingIds[] = { 6, 5, 3 };
        for (size_t r = 0; r < 3 && r < combos.size(); ++r)
            combos[r]->handlePopupResult (ratingIds[r]);
    });
    script.then (300, [&] {
        const auto file = rsq::editor::browserRatingsFile();
        checks.expect (file.has_value() && file->loadFileAsString().contains ("=4\r\n"), "the ratings file holds a rating of 4");
        int shown[3] {};
        const auto combos = ratingCombos (editor);
        for (size_t r = 0; r < 3 && r < combos.size(); ++r)
            shown[r] = combos[r]->getSelectedId() - 1;
        checks.expect (shown[0] == 5 && shown[1] == 4 && shown[2] == 2,
                       "the rows, sorted by name, show their new ratings");
    });
    script.then (100, [&] {
        juce::Button* third = nullptr;
        int presetRows = 0;
        for (auto* child : editor.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && button->getProperties()["presetStoreAction"].toString() == "presetRow" && presetRows++ == 2)
                third = button;
        if (third != nullptr)
            third->triggerClick();
    });
    script.then (500, [&] {
        const auto shot = rsq::test::takeScreenshot (folder.getChildFile ("editor-BROWSER-ratings-overview.png"),
                                                     editor.getScreenBounds());
        checks.expect (shot.isValid(), "editor-BROWSER-ratings-overview.png written");
        bool oscLine = false;
        for (auto* child : editor.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                oscLine = oscLine || (label->isShowing() && label->getText().startsWith ("OSC: "));
        checks.expect (oscLine, "the overview shows the oscillator line");
    });
}
} // namespace rsq::editorgui
