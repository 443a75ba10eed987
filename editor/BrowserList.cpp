// The BROWSER page's list: the presets of the selected bank and category, sorted by one column,
// twelve rows at a time under a scroll bar whose top shows the start of the list; and the category
// buttons and combos, which follow the selected bank.

#include "editor/EditorItemLists.h"
#include "editor/PatchSummary.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "presets/PresetCategories.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <algorithm>

namespace
{
// Rows shown at once; scrolling moves browserFirstVisibleRow over the sorted entries.
constexpr int visibleRows = 12;

// Values of browserSortKey as set by setBrowserSort. Any other value leaves the key comparison at
// 0, so rows are ordered by name and then by index only.
enum SortKey
{
    byType = 0,
    byName = 1,
    byCharacter = 2,
    byBpm = 3,
    byRating = 4
};

int compareNumbers (int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

void setTextIfChanged (juce::Button* button, const juce::String& text)
{
    if (button != nullptr && button->getButtonText() != text)
        button->setButtonText (text);
}

void setTextIfChanged (juce::Label* label, const juce::String& text)
{
    if (label != nullptr && label->getText() != text)
        label->setText (text, juce::dontSendNotification);
}
} // namespace

// Strict ordering for stable_sort. Entries without a record sort after all others. Next comes the
// chosen key, with ties broken by name and then by entryIndex. Descending order flips only the
// final sign, so entries without a record stay last in both directions.
bool RuvonaSovelQelAudioProcessorEditor::compareBrowserRows (const BrowserListEntry& a, const BrowserListEntry& b) const
{
    if (a.record == nullptr)
        return false;
    if (b.record == nullptr)
        return true;

    int c = 0;
    switch (browserSortKey)
    {
        case byType: c = a.record->type.compareIgnoreCase (b.record->type); break;
        case byName: c = a.record->name.compareIgnoreCase (b.record->name); break;
        case byCharacter: c = a.record->character.compareIgnoreCase (b.record->character); break;
        // BPM sorts only by whether the preset syncs: in ascending order, unsynced (0) comes
        // before synced (1).
        case byBpm: c = compareNumbers (a.record->bpm_sync ? 1 : 0, b.record->bpm_sync ? 1 : 0); break;
        case byRating: c = compareNumbers (a.rating, b.rating); break;
        default: break;
    }
    if (c == 0)
        c = a.record->name.compareIgnoreCase (b.record->name);
    if (c == 0)
        c = compareNumbers (a.entryIndex, b.entryIndex);
    return browserSortAscending ? c < 0 : c > 0;
}

// Builds the unsorted rows of one source (the selected expansion bank, the user bank or the
// factory bank), filtered by the current category; an empty filter keeps every preset. entryIndex
// is the preset's position in its source list, and each record points into that list's vector.
std::vector<BrowserListEntry> RuvonaSovelQelAudioProcessorEditor::collectBrowserEntries() const
{
    std::vector<BrowserListEntry> entries;
    const auto filter = currentCategoryFilter();
    const int expansion = selectedExpansionBankIndex();
    const bool userFlag = isUserBankSelected();
    const auto add = [&] (int index, const rsq::presets::PresetRecord& record)
    { entries.push_back ({ index, &record, juce::jlimit (0, 5, presetRating (userFlag, expansion, index, record)) }); };

    if (expansion >= 0)
    {
        const auto& bank = audioProcessor.expansionBankStore.banks[(size_t) expansion];
        for (int i = 0; i < (int) bank.presets.size(); ++i)
            if (filter.isEmpty() || rsq::presets::guessPresetCategory (bank.presets[(size_t) i], bank.name) == filter)
                add (i, bank.presets[(size_t) i]);
    }
    else if (userFlag)
    {
        const auto& userEntries = audioProcessor.presetManager.user.entries;
        for (int i = 0; i < (int) userEntries.size(); ++i)
        {
            const auto& entry = userEntries[(size_t) i];
            // Invalid user entries never show; the "User" filter shows every valid user preset.
            if (! entry.invalid && (filter == "User" || filter.isEmpty() || entry.record.category == filter))
                add (i, entry.record);
        }
    }
    else
    {
        const auto& presets = audioProcessor.presetManager.factory.presets;
        for (int i = 0; i < (int) presets.size(); ++i)
            if (filter.isEmpty() || presets[(size_t) i].category == filter)
                add (i, presets[(size_t) i]);
    }
    return entries;
}

void RuvonaSovelQelAudioProcessorEditor::refreshBrowserList()
{
    // Two passes at most: a scroll position past the end of a shorter list is clamped, then the
    // rows are filled again.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Every row is blanked and disabled first, so rows past the end of a short list stay "-".
        for (auto& row : browserRows)
        {
            row.entryIndex = -1;
            setTextIfChanged (row.typeLabel, "-");
            setTextIfChanged (row.characterLabel, "-");
            setTextIfChanged (row.bpmLabel, "-");
            if (row.nameButton != nullptr)
            {
                setTextIfChanged (row.nameButton, "-");
                row.nameButton->setToggleState (false, juce::dontSendNotification);
                row.nameButton->setEnabled (false);
            }
            if (row.ratingCombo != nullptr)
            {
                row.ratingCombo->setSelectedId (1, juce::dontSendNotification);
                row.ratingCombo->setEnabled (false);
            }
        }

        // The preset combo's id minus 1 is compared with entryIndex to mark the selected row; with
        // no combo or no selection this is -1 and no row is marked.
        const int selected = presetCombo != nullptr ? presetCombo->getSelectedId() - 1 : -1;
        auto entries = collectBrowserEntries();
        std::stable_sort (entries.begin(), entries.end(),
                          [this] (const BrowserListEntry& a, const BrowserListEntry& b) { return compareBrowserRows (a, b); });

        const rsq::presets::PresetRecord* overview = nullptr;
        int filled = 0;
        // Rows are filled from browserFirstVisibleRow; a negative value starts at 0.
        for (int i = juce::jmax (0, browserFirstVisibleRow); i < (int) entries.size() && filled < visibleRows; ++i, ++filled)
        {
            const auto& entry = entries[(size_t) i];
            auto& row = browserRows[(size_t) filled];
            row.entryIndex = entry.entryIndex;
            setTextIfChanged (row.typeLabel, entry.record->type);
            setTextIfChanged (row.characterLabel, entry.record->character);
            setTextIfChanged (row.bpmLabel, entry.record->bpm_sync ? "Yes" : "No");
            if (row.nameButton != nullptr)
            {
                setTextIfChanged (row.nameButton, entry.record->name);
                row.nameButton->setToggleState (entry.entryIndex == selected, juce::dontSendNotification);
                row.nameButton->setEnabled (true);
            }
            if (row.ratingCombo != nullptr)
            {
                row.ratingCombo->setSelectedId (juce::jlimit (1, 6, entry.rating + 1), juce::dontSendNotification);
                row.ratingCombo->setEnabled (true);
            }
            // The summary shows the selected preset if it is among the visible rows, otherwise the
            // first visible row.
            if (overview == nullptr || entry.entryIndex == selected)
                overview = entry.record;
        }

        const int count = (int) entries.size();
        // This is the largest first row that still fills all twelve rows: 30 entries give 18, and
        // 12 or fewer give 0.
        const int maximum = count > visibleRows ? count - visibleRows : 0;
        // Only on the first pass; the second pass refills from the clamped row and always
        // finishes.
        if (maximum < browserFirstVisibleRow && pass == 0)
        {
            browserFirstVisibleRow = maximum;
            continue;
        }

        if (browserScrollSlider != nullptr)
        {
            // While browserScrollUpdating is set, scrollBrowserList ignores any change the slider
            // reports.
            const juce::ScopedValueSetter<bool> updating (browserScrollUpdating, true);
            browserScrollSlider->setRange (0.0, (double) maximum, 1.0);
            // The slider is inverted: its value is maximum minus the first row, so the slider's
            // top shows row 0. With maximum 18 and first row 5, the value is 13.
            browserScrollSlider->setValue ((double) (maximum - browserFirstVisibleRow), juce::dontSendNotification);
            // Hidden when every entry fits or another page is shown.
            browserScrollSlider->setVisible (maximum >= 1 && isBrowserPageSelected());
        }
        // With no visible rows, the summary gets no record.
        updatePatchSummary (filled > 0 ? overview : nullptr);
        return;
    }
}

void RuvonaSovelQelAudioProcessorEditor::scrollBrowserList()
{
    if (browserScrollUpdating || browserScrollSlider == nullptr)
        return;
    const int maximum = juce::roundToInt (browserScrollSlider->getMaximum());
    const int value = juce::roundToInt (browserScrollSlider->getValue());
    // Converts back from the slider: value 13 with maximum 18 gives first row 5, clamped to
    // 0..maximum.
    browserFirstVisibleRow = juce::jlimit (0, juce::jmax (0, maximum), maximum - value);
    refreshBrowserList();
}

// Any change of sort returns to the top of the list.
void RuvonaSovelQelAudioProcessorEditor::setBrowserSort (int key, bool ascending)
{
    browserSortKey = key;
    browserSortAscending = ascending;
    browserFirstVisibleRow = 0;
    refreshBrowserList();
}

// Takes either a category name or, while no expansion bank is selected, an expansion bank's name.
// A bank name switches to that bank, its "User" category and its first preset. A name that is
// neither does nothing more, although the scroll position and currentPresetKey have already been
// reset.
void RuvonaSovelQelAudioProcessorEditor::selectBrowserCategory (const juce::String& name)
{
    browserFirstVisibleRow = 0;
    currentPresetKey = {};
    const auto categories = rsq::params::presetCategoryChoices();

    if (selectedExpansionBankIndex() < 0 && rsq::presets::canonicalCategory (name).isEmpty())
    {
        const int bank = findExpansionBankByName (name);
        if (bank >= 0)
        {
            beginUndoStep ("Bank: " + name);
            const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
            // In this branch, selectorUpdateGuard stays set through selectFirstPreset; in the
            // category branch below, it is released first.
            const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
            selectedExpansionBankName = name;
            const int id = rsq::editor::expansionIndexToBankComboId (bank);
            rebuildBankSelectors (id);
            for (auto* combo : { bankCombo, browserBankCombo })
                if (combo != nullptr)
                    combo->setSelectedId (id, juce::dontSendNotification);
            setParameterFromUi ("preset_bank", 1.0f);
            audioProcessor.presetManager.currentBank = 1;
            if (const int user = categories.indexOf ("User"); user >= 0)
                selectCategoryInCombos (user);
            showBrowserPage();
            refreshPresetSelectors();
            selectFirstPreset();
            return;
        }
    }

    const int index = categories.indexOf (name);
    if (index < 0)
        return;

    beginUndoStep ("Category: " + name);
    const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
    {
        const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
        const int expansion = selectedExpansionBankIndex();
        // Rewriting the name from the current index keeps selectedExpansionBankName matched to the
        // selected bank, or empty for the factory and user banks.
        selectedExpansionBankName =
            expansion >= 0 ? rsq::editor::expansionBankDisplayName (audioProcessor.expansionBankStore, expansion) : juce::String();
        selectCategoryInCombos (index);
        showBrowserPage();
        refreshPresetSelectors();
    }
    selectFirstPreset();
}

// Brings both category combos and the category buttons in line with the selected bank's
// categories. When the current filter is not among them, it calls selectBrowserCategory with the
// first category, and that method calls showBrowserPage again.
void RuvonaSovelQelAudioProcessorEditor::showBrowserPage()
{
    if (selectedExpansionBankIndex() < 0)
        selectedExpansionBankName.clear();
    const auto categories = categoriesForSelectedBank();
    const auto filter = currentCategoryFilter();
    syncComboItems (categories, filter, categoryCombo);
    syncComboItems (categories, filter, browserCategoryCombo);

    const bool browser = isBrowserPageSelected();
    for (int i = 0; i < (int) browserCategoryButtons.size(); ++i)
    {
        auto* button = browserCategoryButtons[(size_t) i];
        if (button == nullptr)
            continue;
        // Buttons beyond the category count are blanked, disabled and hidden; used buttons are
        // visible only on the browser page.
        const bool used = i < categories.size();
        setTextIfChanged (button, used ? categories[i] : juce::String());
        button->setToggleState (used && categories[i] == filter, juce::dontSendNotification);
        button->setEnabled (used);
        button->setVisible (used && browser);
    }

    if (! categories.isEmpty() && ! categories.contains (filter))
        selectBrowserCategory (categories[0]);
}

// Each item id is the name's position in the full presetCategoryChoices list plus 1, so a category
// keeps the same id in every bank. Items are rebuilt only when a text or id differs from names.
// During a rebuild, empty names and names not in the full list are left out.
void RuvonaSovelQelAudioProcessorEditor::syncComboItems (const juce::StringArray& names, const juce::String& current,
                                                         juce::ComboBox* combo)
{
    if (combo == nullptr)
        return;
    const auto list = rsq::params::presetCategoryChoices();
    bool same = combo->getNumItems() == names.size();
    for (int i = 0; same && i < names.size(); ++i)
        same = combo->getItemText (i) == names[i] && combo->getItemId (i) == list.indexOf (names[i]) + 1;
    if (! same)
    {
        combo->clear (juce::dontSendNotification);
        for (const auto& name : names)
            if (name.isNotEmpty() && list.contains (name))
                combo->addItem (name, list.indexOf (name) + 1);
    }
    const int position = list.indexOf (current);
    // The selection changes only if current is a known category, is among names and is not already
    // selected; otherwise the combo keeps its selection.
    if (position >= 0 && names.contains (current) && combo->getSelectedId() != position + 1)
        combo->setSelectedId (position + 1, juce::dontSendNotification);
}

void RuvonaSovelQelAudioProcessorEditor::updatePatchSummary (const rsq::presets::PresetRecord* record)
{
    const auto lines = rsq::editor::patchSummaryLines (record);
    // Summary line l goes to overview label l, for as many labels as there are.
    for (size_t l = 0; l < presetOverviewLabels.size(); ++l)
        setTextIfChanged (presetOverviewLabels[l], lines[l]);
}
