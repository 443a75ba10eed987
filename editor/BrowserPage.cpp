// The BROWSER page: bank and category selectors, the category buttons, the sortable list of twelve
// rows with its scroll bar, the preset overview, the preset actions and the modifier knobs; and the
// reactions of the header's and the page's preset controls.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/ChoiceLists.h"

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

namespace
{
// A caption and its fixed bounds in editor pixels; an empty text gives an untitled panel, as the
// left column and the divider show.
struct BoxRow
{
    const char* text;
    juce::Rectangle<int> bounds;
};

// A knob's caption, the id of the parameter that makeKnob binds it to, and its bounds.
struct KnobRow
{
    const char* caption;
    const char* parameterId;
    juce::Rectangle<int> bounds;
};

// clang-format off
const BoxRow browserPanels[] = {
    { "",          {   8, 116, 250, 612 } }, // left column
    { "PRESETS",   { 266, 116, 510, 612 } },
    { "",          { 776, 116,   8, 612 } }, // divider
    { "DETAIL",    { 784, 116, 640, 392 } },
    { "MODIFIERS", { 784, 516, 640, 212 } },
};

// The x positions match the row widgets built in buildBrowserPage (type 280, name 340, character
// 570, BPM 682, rating 724), so moving a heading means moving its column too.
const BoxRow listColumnHeads[] = {
    { "Type",        { 280, 170,  54, 18 } },
    { "Preset Name", { 340, 170, 220, 18 } },
    { "Character",   { 570, 170, 106, 18 } },
    { "BPM",         { 682, 170,  40, 18 } },
    { "Rating",      { 724, 170,  42, 18 } },
};

const BoxRow modifierHeadings[] = {
    { "Key Range",       {  804, 532,  92, 18 } },
    { "Mix Modifier",    { 1090, 532, 104, 18 } },
    { "Volume Modifier", {  804, 622, 124, 18 } },
    { "Filter Modifier", { 1090, 622, 118, 18 } },
};

// The first three groups step 50 px, but the seven filter knobs step 47 px so that they fit: the
// last one spans 1372 to 1416, inside the MODIFIERS panel, which ends at 784 + 640 = 1424.
const KnobRow modifierKnobs[] = {
    { "Low",     "key_range_low",        {  804, 556, 44, 56 } },
    { "High",    "key_range_high",       {  854, 556, 44, 56 } },
    { "Offset",  "key_offset",           {  904, 556, 44, 56 } },
    { "PB Down", "pitchbend_down",       {  954, 556, 44, 56 } },
    { "PB Up",   "pitchbend_up",         { 1004, 556, 44, 56 } },
    { "Pitch",   "mixmod_pitch",         { 1090, 556, 44, 56 } },
    { "Voice",   "mixmod_voice",         { 1140, 556, 44, 56 } },
    { "Delay",   "mixmod_delay",         { 1190, 556, 44, 56 } },
    { "Reverb",  "mixmod_reverb",        { 1240, 556, 44, 56 } },
    { "Attack",  "volmod_attack",        {  804, 646, 44, 56 } },
    { "Decay",   "volmod_decay",         {  854, 646, 44, 56 } },
    { "Sustain", "volmod_sustain",       {  904, 646, 44, 56 } },
    { "Release", "volmod_release",       {  954, 646, 44, 56 } },
    { "Attack",  "filtermod_attack",     { 1090, 646, 44, 56 } },
    { "Decay",   "filtermod_decay",      { 1137, 646, 44, 56 } },
    { "Sustain", "filtermod_sustain",    { 1184, 646, 44, 56 } },
    { "Release", "filtermod_release",    { 1231, 646, 44, 56 } },
    { "Cutoff",  "filtermod_cutoff",     { 1278, 646, 44, 56 } },
    { "Reso",    "filtermod_resonance",  { 1325, 646, 44, 56 } },
    { "Env",     "filtermod_env_amount", { 1372, 646, 44, 56 } },
};
// clang-format on

constexpr int categoryButtonCount = 28;
// This equals the scroll bar's top. Row r starts at 194 + 42 * r, so row 3 starts at 320.
constexpr int firstRowTop = 194;
constexpr int rowPitch = 42;
} // namespace

// Only builds and places the widgets. installPresetBehaviours skips null pointers, so it must run
// after this method for the browser's bank, category, save, delete, rename, scroll, category and
// row controls to get their reactions.
void RuvonaSovelQelAudioProcessorEditor::buildBrowserPage (WidgetFactory& make)
{
    for (const auto& panel : browserPanels)
        make.makePanel (panel.text, panel.bounds);

    // The combo is bound to "preset_bank" and marked for manual parameter sync. Its onChange is
    // set in installPresetBehaviours to the same handler as the header's bank combo.
    browserBankCombo = make.makeComboBox ({}, { 20, 132, 104, 34 }, "preset_bank", rsq::params::bankKindChoices());
    browserBankCombo->getProperties().set ("manualParameterSync", true);
    browserBankCombo->getProperties().set ("presetStoreAction", "bankSelector");
    browserCategoryCombo = make.makeComboBox ({}, { 130, 132, 116, 34 }, "preset_category",
                                              rsq::params::presetCategoryChoices());

    // The vector is cleared before it is filled, so a second build holds only the new buttons'
    // pointers and not those of an earlier one.
    browserCategoryButtons.clear();
    for (int i = 0; i < categoryButtonCount; ++i)
    {
        // The 28 buttons sit on a 19 px pitch from y 178, so the last one spans 691 to 708, inside
        // the left column, which ends at 116 + 612 = 728. They start without text, and the text
        // they get later is what selectBrowserCategory receives on a click.
        auto* button = make.makeButton ({}, { 20, 178 + 19 * i, 224, 17 }, {}, buttonStyles::plain, false);
        button->getProperties().set ("presetStoreAction", "browserCategory");
        button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        browserCategoryButtons.push_back (button);
    }

    // Item ids 1 to 5 go through comboBoxChanged's sortKeyOfItem: Preset Name gives key 1 and TYPE
    // gives key 0. Reordering these items therefore changes the sort keys.
    browserSortCombo = make.makeComboBox ("SORT", { 568, 132, 124, 34 }, {},
                                          { "Preset Name", "TYPE", "Character", "BPM", "Rating" });
    browserSortCombo->getProperties().set ("viewID", "browserSortColumn");
    browserSortCombo->setTooltip ("Sort browser rows by the selected field.");
    // comboBoxChanged reads the sort and order combos together, resets the list to its first row
    // and refreshes it.
    browserSortCombo->addListener (this);
    // Asc has id 1 and Desc has id 2; any id other than 2 counts as ascending.
    browserOrderCombo = make.makeComboBox ("ORDER", { 698, 132, 64, 34 }, {}, { "Asc", "Desc" });
    browserOrderCombo->getProperties().set ("viewID", "browserSortDirection");
    browserOrderCombo->setTooltip ("Choose ascending or descending browser sort order.");
    browserOrderCombo->addListener (this);

    for (const auto& head : listColumnHeads)
        make.makeValueLabel (head.text, head.bounds, {});

    // The number of rows comes from browserRows' own size, not from a constant in this file.
    for (int r = 0; r < (int) browserRows.size(); ++r)
    {
        const int y = firstRowTop + rowPitch * r;
        auto& row = browserRows[(size_t) r];
        row.typeLabel = make.makeValueLabel ("-", { 280, y, 54, 30 }, {});
        row.nameButton = make.makeButton ("-", { 340, y, 224, 30 }, {}, buttonStyles::plain, false);
        row.nameButton->getProperties().set ("presetStoreAction", "presetRow");
        row.characterLabel = make.makeValueLabel ("-", { 570, y, 106, 30 }, {});
        row.bpmLabel = make.makeValueLabel ("-", { 682, y, 38, 30 }, {});
        // Items "-" to "5" get ids 1 to 6. onBrowserRowRatingChanged subtracts 1, so "-" gives
        // rating 0 and "3" gives rating 3.
        row.ratingCombo = make.makeComboBox ({}, { 724, y, 42, 30 }, {}, { "-", "1", "2", "3", "4", "5" });
        row.ratingCombo->getProperties().set ("viewID", "browserFavoriteRating");
        row.ratingCombo->setTooltip ("Set this preset rating from 1 to 5.");
        // The lambda captures the row index and not a preset. The preset is looked up through the
        // row's entryIndex when the rating changes, so it follows scrolling and sorting.
        row.ratingCombo->onChange = [this, r] { onBrowserRowRatingChanged (r); };
        // -1 marks an empty row: setBrowserRowRating ignores a rating change on the row until the
        // list fills in an entry.
        row.entryIndex = -1;
    }

    // The range starts at 0 to 1 with step 1, value 0, before any list is known. Its value changes
    // reach scrollBrowserList once installPresetBehaviours has run.
    auto scroll = WidgetFactory::makeScrollBarSlider();
    scroll->setSliderStyle (juce::Slider::LinearVertical);
    scroll->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    scroll->setRange (0.0, 1.0, 1.0);
    scroll->setValue (0.0, juce::dontSendNotification);
    scroll->getProperties().set ("viewID", "browserPresetScroll");
    browserScrollSlider = make.add (std::move (scroll), { 768, 194, 7, 460 });

    make.makeValueLabel ("Preset Overview", { 804, 148, 170, 20 }, {});
    // The overview labels stack on a 24 px pitch from y 174, one per element of
    // presetOverviewLabels.
    for (int l = 0; l < (int) presetOverviewLabels.size(); ++l)
        presetOverviewLabels[(size_t) l] = make.makeValueLabel ("-", { 804, 174 + 24 * l, 420, 22 }, {});

    make.makeValueLabel ("Preset Actions", { 1240, 136, 150, 20 }, {});
    // The header's save and delete buttons share these two buttons' handlers through
    // installPresetBehaviours. Rename exists only on this page.
    browserSaveButton = make.makeButton ("Save", { 1240, 164, 56, 30 }, {}, buttonStyles::accentAction, false);
    browserSaveButton->getProperties().set ("presetStoreAction", "savePreset");
    browserDeleteButton = make.makeButton ("Delete", { 1304, 164, 58, 30 }, {}, buttonStyles::dangerAction, false);
    browserDeleteButton->getProperties().set ("presetStoreAction", "deletePreset");
    browserRenameButton = make.makeButton ("Rename", { 1368, 164, 56, 30 }, {}, buttonStyles::plain, false);
    browserRenameButton->getProperties().set ("presetStoreAction", "renamePreset");

    for (const auto& heading : modifierHeadings)
        make.makeValueLabel (heading.text, heading.bounds, {});
    for (const auto& knob : modifierKnobs)
        make.makeKnob (knob.caption, knob.bounds, knob.parameterId,
                       juce::String (knob.parameterId) == "key_range_high" ? 1.0 : 0.0);
}

// Header and browser copies of the bank, category, save and delete controls get the same handlers,
// so both copies act alike. Each pointer is checked, so a control that was not built is skipped.
void RuvonaSovelQelAudioProcessorEditor::installPresetBehaviours()
{
    for (auto* combo : { bankCombo, browserBankCombo })
        if (combo != nullptr)
            combo->onChange = [this] { onBankSelectorChanged(); };
    for (auto* combo : { categoryCombo, browserCategoryCombo })
        if (combo != nullptr)
            combo->onChange = [this] { onCategorySelectorChanged(); };
    if (presetCombo != nullptr)
        presetCombo->onChange = [this] { loadSelectedPreset(); };
    if (previousPresetButton != nullptr)
        previousPresetButton->onClick = [this] { stepPreset (-1); };
    if (nextPresetButton != nullptr)
        nextPresetButton->onClick = [this] { stepPreset (+1); };
    for (auto* save : { saveButton, browserSaveButton })
        if (save != nullptr)
            save->onClick = [this] { saveCurrentPreset(); };
    for (auto* remove : { deleteButton, browserDeleteButton })
        if (remove != nullptr)
            remove->onClick = [this] { confirmDeleteSelectedPreset(); };
    if (initButton != nullptr)
        initButton->onClick = [this] { confirmInitializePreset(); };
    if (browserRenameButton != nullptr)
        browserRenameButton->onClick = [this] { renameSelectedPreset(); };
    if (undoButton != nullptr)
        undoButton->onClick = [this] { undoEdit(); };
    if (redoButton != nullptr)
        redoButton->onClick = [this] { redoEdit(); };

    if (browserScrollSlider != nullptr)
        browserScrollSlider->onValueChange = [this] { scrollBrowserList(); };
    // The button's text is read at click time, so whatever category text it holds then is what
    // gets selected.
    for (auto* button : browserCategoryButtons)
        if (button != nullptr)
            button->onClick = [this, button] { selectBrowserCategory (button->getButtonText()); };
    // Each row's name button loads by row index; loadBrowserRow resolves which preset that row
    // shows at that moment.
    for (int r = 0; r < (int) browserRows.size(); ++r)
        if (auto* name = browserRows[(size_t) r].nameButton)
            name->onClick = [this, r] { loadBrowserRow (r); };
}
