// The header strip above the pages: preset selection and actions, undo and redo, the bank menu,
// About, the threshold and master knobs, the load readout and quality, and the page tabs. All of it
// lives on "GLOBAL", so it stays on every page.

#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "processor/ChoiceLists.h"

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

// Each created control's pointer is kept in an editor member, which other editor code reads later,
// for example presetCombo when a preset is deleted.
void RuvonaSovelQelAudioProcessorEditor::buildHeader (WidgetFactory& make)
{
    bankCombo = make.makeComboBox ("BANK", { 284, 15, 92, 34 }, "preset_bank", rsq::params::bankKindChoices());
    // The bank selection lists user and expansion banks too, so it is synced by hand, never attached.
    bankCombo->getProperties().set ("manualParameterSync", true);
    // presetStoreAction names the role of each preset-store control. The combos and the buttons
    // below all use the same property key.
    bankCombo->getProperties().set ("presetStoreAction", "bankSelector");
    categoryCombo = make.makeComboBox ("CAT", { 382, 15, 154, 34 }, "preset_category",
                                       rsq::params::presetCategoryChoices());
    // The preset combo gets no parameter and no items here, because its list is filled from the
    // preset stores.
    presetCombo = make.makeComboBox ("PRESET", { 542, 15, 202, 34 }, {}, {});
    presetCombo->getProperties().set ("presetStoreAction", "presetList");

    // Each row holds a pointer to a member, so a single loop can both create every button and
    // store it in its editor field.
    struct ButtonRow
    {
        rsq::gui::QelButton* RuvonaSovelQelAudioProcessorEditor::*member;
        const char* text;
        int style;
        const char* storeAction;
        juce::Rectangle<int> bounds;
    };
    // clang-format off
    static const ButtonRow buttons[] = {
        { &RuvonaSovelQelAudioProcessorEditor::previousPresetButton, "<",      buttonStyles::plain,        "previousPreset",   {  750, 18, 28, 28 } },
        { &RuvonaSovelQelAudioProcessorEditor::nextPresetButton,     ">",      buttonStyles::plain,        "nextPreset",       {  782, 18, 28, 28 } },
        { &RuvonaSovelQelAudioProcessorEditor::saveButton,           "Save",   buttonStyles::accentAction, "savePreset",       {  818, 18, 62, 28 } },
        { &RuvonaSovelQelAudioProcessorEditor::deleteButton,         "Delete", buttonStyles::dangerAction, "deletePreset",     {  884, 18, 62, 28 } },
        { &RuvonaSovelQelAudioProcessorEditor::initButton,           "Init",   buttonStyles::plain,        "initializePreset", {  950, 18, 62, 28 } },
        { &RuvonaSovelQelAudioProcessorEditor::undoButton,           "Undo",   buttonStyles::plain,        "undoEdit",         {  818, 50, 62, 24 } },
        { &RuvonaSovelQelAudioProcessorEditor::redoButton,           "Redo",   buttonStyles::plain,        "redoEdit",         {  884, 50, 62, 24 } },
        { &RuvonaSovelQelAudioProcessorEditor::bankMenuButton,       "Bank",   buttonStyles::plain,        "",                 { 1048, 18, 48, 28 } },
        { &RuvonaSovelQelAudioProcessorEditor::aboutButton,          "About",  buttonStyles::plain,        "",                 { 1176, 18, 56, 28 } },
    };
    // clang-format on
    for (const auto& row : buttons)
    {
        auto* button = make.makeButton (row.text, row.bounds, {}, row.style, false);
        // Bank and About have an empty action, so they carry no presetStoreAction property.
        if (juce::String (row.storeAction).isNotEmpty())
            button->getProperties().set ("presetStoreAction", row.storeAction);
        this->*row.member = button;
    }

    make.makeKnob ("Thresh", { 1236, 4, 52, 66 }, "global_threshold", 0.5);
    make.makeKnob ("Master", { 1288, 4, 52, 66 }, "global_master_gain", 0.8);
    cpuLabel = make.makeValueLabel ("CPU 0% / 0 voices", { 1344, 20, 78, 24 }, {});
    auto* quality = make.makeComboBox ("CPU Lv", { 1344, 46, 78, 28 }, "cpu_quality", rsq::editor::cpuQualityItems());
    // The quality combo's text and caption are both drawn 2 points larger than the default.
    quality->getProperties().set ("qelFontSizeDelta", 2.0f);
    quality->getProperties().set ("qelCaptionFontSizeDelta", 2.0f);

    // Tabs sit 8 pixels apart. MAIN starts at x 12, FX at 132, MOD at 252 and BROWSER at 372, with
    // BROWSER 132 wide and the rest 112. Their push order gives the indices that selectPage
    // receives.
    int x = 12;
    for (const auto* name : { "MAIN", "FX", "MOD", "BROWSER" })
    {
        const int width = juce::String (name) == "BROWSER" ? 132 : 112;
        // Only the first tab, MAIN, is created in the selected state.
        pageTabs.push_back (make.makeTabButton (name, { x, 78, width, 26 }, pageTabs.empty()));
        x += width + 8;
    }
}
