// Which bank, category and preset the editor shows: the two bank combos, the two category combos
// and the PRESET combo, kept in step, restored when the editor opens and stored back into the
// processor after every load. Programmatic selections never notify, so the handlers run only for a
// user's own choice; a load is always an explicit call.

#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"
#include "presets/PresetCategories.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

using rsq::presets::PresetRecord;

namespace
{
// Bank combo IDs are the bankNames positions plus one, so ID 1 is the "Init" factory bank and ID 2
// is the "User" bank.
constexpr int factoryBankId = 1;
constexpr int userBankId = 2;

// Returns the category's position in the preset_category choice list, or -1 if it is not there;
// category combo items use this position plus one as their ID.
int categoryIndexOf (const juce::String& category) { return rsq::params::presetCategoryChoices().indexOf (category); }

// The categories of the list that the records use, in list order; fallback when they use none.
template <typename ForEachRecord>
juce::StringArray categoriesInListOrder (ForEachRecord&& forEachRecord, const juce::String& fallback)
{
    // Each non-empty category is collected once, in the order the records are visited, and the
    // second loop then reorders the categories to follow the choice list, dropping any that the
    // list lacks. For example, records "Pad", "Bass", "Pad" with choices "Bass", "Lead", "Pad"
    // give "Bass", "Pad".
    juce::StringArray used;
    forEachRecord ([&used] (const PresetRecord& record)
                   {
                       if (record.category.isNotEmpty())
                           used.addIfNotAlreadyThere (record.category);
                   });
    juce::StringArray result;
    for (const auto& category : rsq::params::presetCategoryChoices())
        if (used.contains (category))
            result.add (category);
    // The fallback is also used when every category the records use is missing from the choice
    // list, so the result is never empty.
    if (result.isEmpty())
        result.add (fallback);
    return result;
}

// Returns true only while a QelComboBox is applying a popup pick; any other combo type, or a null
// pointer, gives false, so selections made in code are filtered out.
bool isUsersChoice (juce::ComboBox* combo)
{
    auto* qel = dynamic_cast<rsq::gui::QelComboBox*> (combo);
    return qel != nullptr && qel->isApplyingPopupChoice();
}
} // namespace

// Null combos are skipped, and a combo that already shows the ID is left alone; nothing is
// notified, so no selector handler runs.
void RuvonaSovelQelAudioProcessorEditor::selectIdQuietly (juce::ComboBox* combo, int id)
{
    if (combo != nullptr && combo->getSelectedId() != id)
        combo->setSelectedId (id, juce::dontSendNotification);
}

// Both out-parameters are written even when null is returned. index is the PRESET combo's ID minus
// one, which is -1 when there is no combo or no selection (ID 0). expansionIndex is -1 outside an
// expansion bank, and in that case the record comes from the factory or user list.
const PresetRecord* RuvonaSovelQelAudioProcessorEditor::selectedPresetRecord (int& index, int& expansionIndex) const
{
    index = presetCombo != nullptr ? presetCombo->getSelectedId() - 1 : -1;
    expansionIndex = selectedExpansionBankIndex();
    if (index < 0)
        return nullptr;
    return expansionIndex >= 0 ? expansionPreset (expansionIndex, index)
                               : audioProcessor.presetManager.presetAt (isUserBankSelected(), index);
}

// On the browser page its own bank combo takes precedence when it exists. A missing combo or an
// empty selection gives the factory ID, so the result is always positive.
int RuvonaSovelQelAudioProcessorEditor::selectedBankId() const
{
    const auto* combo = isBrowserPageSelected() && browserBankCombo != nullptr ? browserBankCombo : bankCombo;
    if (combo == nullptr || combo->getSelectedId() <= 0)
        return factoryBankId;
    return combo->getSelectedId();
}

// An ID that points past the banks the store currently holds yields -1, and callers then treat the
// selection as Init or User.
int RuvonaSovelQelAudioProcessorEditor::selectedExpansionBankIndex() const
{
    const int index = rsq::editor::bankComboIdToExpansionIndex (selectedBankId());
    return index >= 0 && index < (int) audioProcessor.expansionBankStore.banks.size() ? index : -1;
}

// The names are in combo-ID order: Init, User, then one display name per expansion bank in store
// order.
juce::StringArray RuvonaSovelQelAudioProcessorEditor::bankNames() const
{
    juce::StringArray names { "Init", "User" };
    for (int k = 0; k < (int) audioProcessor.expansionBankStore.banks.size(); ++k)
        names.add (rsq::editor::expansionBankDisplayName (audioProcessor.expansionBankStore, k));
    return names;
}

// After trimming, the name is matched case-insensitively against each bank's stored name or its
// display name, and the first match wins. An empty name or "User" always gives -1, so the built-in
// user bank is never mistaken for an expansion bank.
int RuvonaSovelQelAudioProcessorEditor::findExpansionBankByName (const juce::String& name) const
{
    const auto wanted = name.trim();
    if (wanted.isEmpty() || wanted == "User")
        return -1;
    const auto& store = audioProcessor.expansionBankStore;
    for (int k = 0; k < (int) store.banks.size(); ++k)
        if (store.banks[(size_t) k].name.equalsIgnoreCase (wanted)
            || rsq::editor::expansionBankDisplayName (store, k).equalsIgnoreCase (wanted))
            return k;
    return -1;
}

const PresetRecord* RuvonaSovelQelAudioProcessorEditor::expansionPreset (int bankIndex, int presetIndex) const
{
    const auto& banks = audioProcessor.expansionBankStore.banks;
    if (bankIndex < 0 || bankIndex >= (int) banks.size())
        return nullptr;
    const auto& presets = banks[(size_t) bankIndex].presets;
    if (presetIndex < 0 || presetIndex >= (int) presets.size())
        return nullptr;
    return &presets[(size_t) presetIndex];
}

// Reads the combo's visible text, not its ID. An empty text falls back to "Init" for the factory
// bank and to "User" for every other bank, expansion banks included.
juce::String RuvonaSovelQelAudioProcessorEditor::currentCategoryFilter() const
{
    const auto* combo = isBrowserPageSelected() && browserCategoryCombo != nullptr ? browserCategoryCombo : categoryCombo;
    const auto text = combo != nullptr ? combo->getText().trim() : juce::String();
    if (text.isNotEmpty())
        return text;
    return selectedBankId() == factoryBankId ? "Init" : "User";
}

juce::StringArray RuvonaSovelQelAudioProcessorEditor::categoriesForSelectedBank() const
{
    // Expansion banks list their categories through bankCategories. Factory and user banks derive
    // theirs from their records, and user entries marked invalid are skipped.
    const int expansion = selectedExpansionBankIndex();
    if (expansion >= 0)
        return rsq::presets::bankCategories (audioProcessor.expansionBankStore.banks[(size_t) expansion]);

    const auto& manager = audioProcessor.presetManager;
    if (selectedBankId() == factoryBankId)
        return categoriesInListOrder (
            [&manager] (auto&& visit)
            {
                for (const auto& record : manager.factory.presets)
                    visit (record);
            },
            "Init");
    return categoriesInListOrder (
        [&manager] (auto&& visit)
        {
            for (const auto& entry : manager.user.entries)
                if (! entry.invalid)
                    visit (entry.record);
        },
        "User");
}

void RuvonaSovelQelAudioProcessorEditor::rebuildBankSelectors (int requestedId)
{
    const int selectedExpansion = selectedExpansionBankIndex();
    // While the current ID still maps to an expansion bank, its display name is taken now, before
    // the rescan can shift bank indices. Otherwise the name the editor last stored is used.
    const auto remembered = selectedExpansion >= 0
                                ? rsq::editor::expansionBankDisplayName (audioProcessor.expansionBankStore, selectedExpansion)
                                : selectedExpansionBankName;

    audioProcessor.expansionBankStore.rescan();

    int targetId = requestedId;
    if (remembered.isNotEmpty())
    {
        // Banks before the remembered one may have come or gone: follow it by name, not by position.
        const int found = findExpansionBankByName (remembered);
        // If the remembered bank is gone, the remembered name is dropped and a warning is shown.
        // The factory bank is used unless the caller asked for a specific ID, which stays in
        // force.
        if (found < 0)
        {
            selectedExpansionBankName.clear();
            showExpansionBankMissing (remembered);
            if (targetId <= 0)
                targetId = factoryBankId;
        }
        else if (targetId <= 0)
        {
            targetId = rsq::editor::expansionIndexToBankComboId (found);
        }
    }

    const auto names = bankNames();
    if (targetId <= 0)
        targetId = selectedBankId();
    // Clamps the ID to 1..bank count. With Init, User and one expansion bank, a requested 5
    // becomes 3.
    targetId = targetId <= 0 ? factoryBankId : juce::jmin (targetId, juce::jmax (1, names.size()));

    for (auto* combo : { bankCombo, browserBankCombo })
    {
        if (combo == nullptr)
            continue;
        // Compares the item texts in order, so an unchanged bank list keeps its items. The combo
        // is cleared and refilled only when they differ.
        bool same = combo->getNumItems() == names.size();
        for (int i = 0; same && i < names.size(); ++i)
            same = combo->getItemText (i) == names[i];
        if (! same)
        {
            combo->clear (juce::dontSendNotification);
            for (int i = 0; i < names.size(); ++i)
                if (names[i].isNotEmpty())
                    combo->addItem (names[i], i + 1);
        }
        selectIdQuietly (combo, targetId);
    }
}

void RuvonaSovelQelAudioProcessorEditor::onBankSelectorChanged()
{
    // The startup flag and the selector guard stop this handler while the editor itself is setting
    // up or moving the selectors.
    if (startupSuppressed || selectorUpdateGuard || (bankCombo == nullptr && browserBankCombo == nullptr))
        return;
    browserFirstVisibleRow = 0;

    auto* source = isBrowserPageSelected() && browserBankCombo != nullptr ? browserBankCombo : bankCombo;
    // Clamps the picked ID to 1..bank count in the same way as rebuildBankSelectors.
    int id = juce::jmax (1, source->getSelectedId());
    id = juce::jmin (id, juce::jmax (1, bankNames().size()));

    // The undo step is named after the bank, and undoStepOpen stays set until the handler returns,
    // so the parameter writes and the preset load below share that one step.
    beginUndoStep ("Bank: " + source->getText());
    const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);

    // Passing an explicit ID means a remembered expansion name cannot override the user's pick.
    rebuildBankSelectors (id);
    selectIdQuietly (bankCombo, id);
    selectIdQuietly (browserBankCombo, id);

    const int expansion = selectedExpansionBankIndex();
    // Storing the display name lets later rebuilds follow this bank by name even if banks before
    // it change.
    selectedExpansionBankName =
        expansion >= 0 ? rsq::editor::expansionBankDisplayName (audioProcessor.expansionBankStore, expansion) : juce::String();
    // preset_bank and currentBank have two states: 0 for Init, and 1 for User and for every
    // expansion bank.
    setParameterFromUi ("preset_bank", id == factoryBankId ? 0.0f : 1.0f);
    audioProcessor.presetManager.currentBank = id == factoryBankId ? 0 : 1;

    selectFirstCategoryOfBank();
    updatePresetActionButtons();
}

void RuvonaSovelQelAudioProcessorEditor::selectCategoryInCombos (int categoryIndex)
{
    setParameterFromUi ("preset_category", (float) categoryIndex);
    selectIdQuietly (categoryCombo, categoryIndex + 1);
    selectIdQuietly (browserCategoryCombo, categoryIndex + 1);
}

// Resets the remembered preset and the browser scroll, moves to the bank's first category,
// rebuilds the preset list and loads its first entry. If there are no categories or no presets, it
// only stores the UI state.
void RuvonaSovelQelAudioProcessorEditor::selectFirstCategoryOfBank()
{
    currentPresetKey = {};
    browserFirstVisibleRow = 0;

    const auto categories = categoriesForSelectedBank();
    if (categories.isEmpty())
    {
        refreshPresetSelectors();
        storePresetUiState();
        return;
    }

    const int index = categoryIndexOf (categories[0]);
    if (index >= 0)
    {
        // The guard covers only the selector changes and the list rebuild; it is released before
        // the load below.
        const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
        selectCategoryInCombos (index);
        showBrowserPage();
        refreshPresetSelectors();
    }
    else
    {
        refreshPresetSelectors();
    }

    if (presetCombo == nullptr || presetCombo->getNumItems() == 0)
    {
        storePresetUiState();
        return;
    }
    presetCombo->setSelectedId (presetCombo->getItemId (0), juce::dontSendNotification);
    const int id = presetCombo->getSelectedId();
    // At startup, or when a caller already holds the guard, the first preset is selected but not
    // loaded.
    if (startupSuppressed || selectorUpdateGuard || id <= 0)
        return;
    // The guard stays held during the load, so selector updates made by the load do not re-enter
    // the handlers.
    const juce::ScopedValueSetter<bool> guard (selectorUpdateGuard, true);
    const int expansion = selectedExpansionBankIndex();
    // A PRESET combo ID minus one is the preset's index in its bank list, because
    // refreshPresetSelectors gives each item its list index plus one.
    if (expansion >= 0)
        loadExpansionPreset (expansion, id - 1);
    else
        loadPreset (isUserBankSelected() ? 1 : 0, id - 1);
}

void RuvonaSovelQelAudioProcessorEditor::onCategorySelectorChanged()
{
    // The category combos also follow preset_category on loads and undo; only a user's own choice
    // changes the list and loads.
    if (startupSuppressed || selectorUpdateGuard)
        return;
    // Either combo can qualify, since only the one whose popup is being applied reports true.
    if (! isUsersChoice (categoryCombo) && ! isUsersChoice (browserCategoryCombo))
        return;
    browserFirstVisibleRow = 0;
    currentPresetKey = {};
    selectedExpansionBankName.clear();

    // The binding has opened the step when it wrote preset_category; the load only renames it.
    const juce::ScopedValueSetter<bool> oneStep (undoStepOpen, true);
    // The list is rebuilt for the new category before its first item is selected and loaded.
    refreshPresetSelectors();
    selectFirstPreset();
}

// Returns early without the main bank combo. Otherwise it refreshes the preset manager and the
// bank combos, then refills the PRESET combo with IDs equal to list index plus one. IDs therefore
// have gaps where presets are filtered out or have empty names.
void RuvonaSovelQelAudioProcessorEditor::refreshPresetSelectors()
{
    if (bankCombo == nullptr)
        return;
    audioProcessor.presetManager.refreshAll();
    rebuildBankSelectors (0);
    showBrowserPage();

    const int rememberedId = presetCombo != nullptr ? presetCombo->getSelectedId() : 0;
    // The preset to reselect is the remembered key if it is valid. Otherwise a key is built from
    // the old ID, which is read before the combo is cleared.
    const auto key = currentPresetKey.valid ? currentPresetKey : makePresetSelectionKey (isUserBankSelected() ? 1 : 0, rememberedId - 1);

    if (presetCombo != nullptr)
    {
        presetCombo->clear (juce::dontSendNotification);
        const auto filter = currentCategoryFilter();
        const auto addItem = [this] (const PresetRecord& record, int index)
        {
            if (record.name.isNotEmpty())
                presetCombo->addItem (record.name, index + 1);
        };

        const int expansion = selectedExpansionBankIndex();
        if (expansion >= 0)
        {
            // Expansion presets are filtered by the category guessed from the record and the bank
            // name, not by the stored category. bankHoldsCategory does the same.
            const auto& bank = audioProcessor.expansionBankStore.banks[(size_t) expansion];
            for (int i = 0; i < (int) bank.presets.size(); ++i)
                if (filter.isEmpty() || rsq::presets::guessPresetCategory (bank.presets[(size_t) i], bank.name) == filter)
                    addItem (bank.presets[(size_t) i], i);
        }
        else if (selectedBankId() == factoryBankId)
        {
            const auto& presets = audioProcessor.presetManager.factory.presets;
            for (int i = 0; i < (int) presets.size(); ++i)
                if (filter.isEmpty() || presets[(size_t) i].category == filter)
                    addItem (presets[(size_t) i], i);
        }
        else
        {
            const auto& entries = audioProcessor.presetManager.user.entries;
            for (int i = 0; i < (int) entries.size(); ++i)
            {
                const auto& entry = entries[(size_t) i];
                // In the user bank, the filter "User" shows every valid entry.
                if (! entry.invalid && (filter == "User" || filter.isEmpty() || entry.record.category == filter))
                    addItem (entry.record, i);
            }
        }

        // Reselection tries, in order: the remembered preset found by name and category (factory
        // and user banks only, and only when the key's bank kind matches), then the old ID, then
        // the first item. For example, a preset that moved from index 4 to index 6 is found by its
        // key and gets ID 7.
        if (presetCombo->getNumItems() > 0)
        {
            bool selected = false;
            if (selectedExpansionBankIndex() < 0 && key.valid && (key.bankKind == 1) == isUserBankSelected())
                selected = selectPresetComboItem (findPresetIndex (key));
            if (! selected)
                presetCombo->setSelectedId (rememberedId, juce::dontSendNotification);
            if (presetCombo->getSelectedId() <= 0)
                presetCombo->setSelectedId (presetCombo->getItemId (0), juce::dontSendNotification);
        }
    }

    refreshBrowserList();
    updatePresetActionButtons();
}

// Stores the bank ID, the zero-based preset index (0 when nothing is selected), the category text
// and the expansion display name (empty outside expansion banks) in the processor.
void RuvonaSovelQelAudioProcessorEditor::storePresetUiState()
{
    const int id = presetCombo != nullptr ? presetCombo->getSelectedId() : 0;
    const int expansion = selectedExpansionBankIndex();
    audioProcessor.setPresetUiState (
        selectedBankId(), id > 0 ? id - 1 : 0, currentCategoryFilter(),
        expansion >= 0 ? rsq::editor::expansionBankDisplayName (audioProcessor.expansionBankStore, expansion) : juce::String());
}

void RuvonaSovelQelAudioProcessorEditor::initialisePresetSelectors()
{
    const auto stored = audioProcessor.getPresetUiState();
    // Built once before the stored state is applied, so the expansion store has been rescanned
    // before the stored bank name is looked up.
    rebuildBankSelectors (0);

    int id = juce::jmax (1, stored.bankSelectorId);
    selectedExpansionBankName.clear();
    if (stored.expansionBankName.isNotEmpty())
    {
        const int found = findExpansionBankByName (stored.expansionBankName);
        // A stored expansion name takes precedence over the stored ID; if that bank is no longer
        // found, the User bank is selected instead.
        id = found >= 0 ? rsq::editor::expansionIndexToBankComboId (found) : userBankId;
        if (found >= 0)
            selectedExpansionBankName = rsq::editor::expansionBankDisplayName (audioProcessor.expansionBankStore, found);
    }
    id = juce::jmin (id, juce::jmax (1, bankNames().size()));

    rebuildBankSelectors (id);
    selectIdQuietly (bankCombo, id);
    selectIdQuietly (browserBankCombo, id);
    audioProcessor.presetManager.currentBank = id == factoryBankId ? 0 : 1;

    const auto categories = categoriesForSelectedBank();
    // Keeps the stored category if the bank still has it, otherwise uses the bank's first
    // category. If the bank lists none, "Init" or "User" is used.
    auto category = categories.contains (stored.category) ? stored.category
                    : categories.isEmpty()                ? juce::String (id == factoryBankId ? "Init" : "User")
                                                          : categories[0];
    const int categoryIndex = categoryIndexOf (category);
    if (categoryIndex >= 0)
        selectCategoryInCombos (categoryIndex);

    showBrowserPage();
    refreshPresetSelectors();

    // The stored index is a list index. If the combo has no item for it (filtered out or removed),
    // the first item is chosen.
    if (! selectPresetComboItem (stored.presetIndex) && presetCombo != nullptr && presetCombo->getNumItems() > 0)
        presetCombo->setSelectedId (presetCombo->getItemId (0), juce::dontSendNotification);

    const int presetId = presetCombo != nullptr ? presetCombo->getSelectedId() : 0;
    const int expansion = selectedExpansionBankIndex();
    // Only the patch summary is updated from the selected record; no load call is made here.
    updatePatchSummary (expansion >= 0 ? expansionPreset (expansion, presetId - 1)
                                       : audioProcessor.presetManager.presetAt (isUserBankSelected(), presetId - 1));
    storePresetUiState();
}
