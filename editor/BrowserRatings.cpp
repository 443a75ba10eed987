// Preset ratings in the browser: the rating rule, the rows' rating combos and the side files they
// are kept in.

#include "editor/BrowserSideFiles.h"
#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"
#include "presets/PresetRecord.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

// Both sets are emptied first, so a file that is missing, too large or unreadable leaves its set
// empty rather than keeping earlier contents.
void RuvonaSovelQelAudioProcessorEditor::loadBrowserFavourites()
{
    factoryFavouriteIndices.clear();
    presetRatings.clear();

    if (const auto file = rsq::editor::factoryFavouritesFile())
        if (const auto text = rsq::editor::readSideFile (*file, rsq::editor::favouritesByteLimit))
            factoryFavouriteIndices = rsq::editor::parseFactoryFavourites (*text);
    if (const auto file = rsq::editor::browserRatingsFile())
        if (const auto text = rsq::editor::readSideFile (*file, rsq::editor::ratingsByteLimit))
            presetRatings = rsq::editor::parseRatings (*text);
}

// The key is scope, category, name and list index joined by "|". For example, factory entry 7
// named "Glass" in category "Pad" gives "factory|Pad|Glass|7". Because the index is part of the
// key, the same name at another index is rated separately.
juce::String RuvonaSovelQelAudioProcessorEditor::ratingKeyFor (bool userBank, int expansionIndex, int entryIndex,
                                                               const rsq::presets::PresetRecord& record) const
{
    const auto scope = expansionIndex >= 0
                           ? "exp|" + rsq::editor::expansionBankDisplayName (audioProcessor.expansionBankStore, expansionIndex)
                           : juce::String (userBank ? "user" : "factory");
    return scope + "|" + record.category + "|" + record.name + "|" + juce::String (entryIndex);
}

// A stored rating comes first. Failing that, a factory preset listed in the favourites file gives
// 5, then the record's own favorite flag gives 5, and otherwise the result is 0.
int RuvonaSovelQelAudioProcessorEditor::presetRating (bool userBank, int expansionIndex, int entryIndex,
                                                      const rsq::presets::PresetRecord& record) const
{
    // The browser asks this of every preset in the list: with no stored ratings no key is built.
    if (! presetRatings.empty())
        if (const auto stored = presetRatings.find (ratingKeyFor (userBank, expansionIndex, entryIndex, record));
            stored != presetRatings.end())
            return juce::jlimit (0, 5, stored->second);
    // Favourite indices apply only to the factory bank, and they are compared with the list index
    // and not with the name.
    const bool factory = ! userBank && expansionIndex < 0;
    if (factory && factoryFavouriteIndices.contains (entryIndex))
        return 5;
    return record.favorite ? 5 : 0;
}

void RuvonaSovelQelAudioProcessorEditor::setPresetRating (bool userBank, int expansionIndex, int entryIndex,
                                                          const rsq::presets::PresetRecord& record, int rating)
{
    saveBrowserRatings (ratingKeyFor (userBank, expansionIndex, entryIndex, record), rating);
}

void RuvonaSovelQelAudioProcessorEditor::saveBrowserRatings (const juce::String& key, int rating)
{
    // A rating that cannot be stored still holds in this window, until the program ends: the user
    // is told so, or a rating that is gone after a restart would look like a fault of the browser.
    const juce::String keptOnlyForNow ("Rating kept only until the program ends: ");
    // When a file path exists, the window takes the merged map from storeRating even when the
    // write fails, so the change still shows now.
    if (const auto file = rsq::editor::browserRatingsFile())
    {
        auto stored = rsq::editor::storeRating (*file, presetRatings, key, rating);
        presetRatings = std::move (stored.ratings);
        if (! stored.written)
            setStatusText (keptOnlyForNow + "cannot store it in " + file->getFullPathName());
        return;
    }
    // With no folder, the same rule as storeRating applies to memory only: a positive rating is
    // capped at 5, and 0 or less erases the key.
    if (rating > 0)
        presetRatings[key] = juce::jmin (rating, 5);
    else
        presetRatings.erase (key);
    setStatusText (keptOnlyForNow + "no configuration folder to store it in");
}

void RuvonaSovelQelAudioProcessorEditor::setBrowserRowRating (int row, int rating)
{
    // A rating on a row out of range, or on an empty row (entryIndex -1), changes nothing.
    if (row < 0 || row >= (int) browserRows.size())
        return;
    const int entryIndex = browserRows[(size_t) row].entryIndex;
    if (entryIndex < 0)
        return;

    const bool userBank = isUserBankSelected();
    const int expansion = selectedExpansionBankIndex();
    // A selected expansion bank takes precedence over the user/factory choice when the record is
    // looked up.
    const auto* record = expansion >= 0 ? expansionPreset (expansion, entryIndex)
                                        : audioProcessor.presetManager.presetAt (userBank, entryIndex);
    if (record == nullptr)
        return;

    rating = juce::jlimit (0, 5, rating);
    setPresetRating (userBank, expansion, entryIndex, *record, rating);
    // presetCombo ids are the entry index plus 1. When the rated row is the loaded preset,
    // preset_is_favorite follows whether the rating is above 0.
    if (presetCombo != nullptr && presetCombo->getSelectedId() == entryIndex + 1)
        setParameterFromUi ("preset_is_favorite", rating > 0 ? 1.0f : 0.0f);

    // The list is refreshed because a sort by rating can move the row.
    refreshBrowserList();
    updatePatchSummary (record);
}

void RuvonaSovelQelAudioProcessorEditor::onBrowserRowRatingChanged (int row)
{
    if (row < 0 || row >= (int) browserRows.size() || browserRows[(size_t) row].ratingCombo == nullptr)
        return;
    // Combo ids 1 to 6 give ratings 0 to 5. With nothing selected, the id is 0, giving -1, which
    // setBrowserRowRating clamps to 0.
    setBrowserRowRating (row, browserRows[(size_t) row].ratingCombo->getSelectedId() - 1);
}
