// The FILTER section of the MAIN page: both filters' controls lie at the same places and the tabs
// choose which group is shown; "<" and ">" step the shown filter's model past the hidden ones.

#include "editor/EditorItemLists.h"
#include "editor/FilterModelSteps.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/FilterCurveDisplay.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

#include <cmath>

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

namespace
{
// One knob of a filter: caption, suffix added to "filter" or "filter2", default value and bounds
// in editor coordinates.
struct FilterKnobRow
{
    const char* caption;
    const char* suffix;
    double defaultValue;
    juce::Rectangle<int> bounds;
};

// The same rectangles serve both filters: only one group is visible at a time.
// clang-format off
const FilterKnobRow filterKnobs[] = {
    { "Cutoff", "_cutoff",     0.8,  {  710, 188, 72, 72 } },
    { "Reso",   "_resonance",  0.1,  {  790, 194, 58, 64 } },
    { "Drive",  "_drive",      0.05, {  854, 194, 58, 64 } },
    { "Env",    "_env_amount", 0.0,  {  918, 188, 66, 70 } },
    { "Treble", "_treble",     0.0,  {  988, 198, 52, 58 } },
    { "Key",    "_keyfollow",  0.0,  { 1044, 198, 52, 58 } },
};
// clang-format on

const char* const filterPrefixes[] = { "filter", "filter2" };
} // namespace

// Builds both filters' controls on the same rectangles and collects each filter's widgets into
// filter1Controls or filter2Controls, so that updateFilterSectionVisibility can show one group at
// a time.
void RuvonaSovelQelAudioProcessorEditor::buildFilterSection (WidgetFactory& make)
{
    make.makeTileBackground ({}, { 708, 148, 388, 110 }, true);
    make.makeTileBackground ("RESPONSE", { 1108, 128, 300, 104 }, false);
    // The Filter 1 tab starts selected.
    for (const auto& [text, x, selected] : { std::tuple { "Filter 1", 778, true }, std::tuple { "Filter 2", 858, false } })
    {
        auto* tab = make.makeTabButton (text, { x, 122, 74, 24 }, selected);
        tab->getProperties().set ("flatMotionTile", true);
        filterTabs.push_back (tab);
    }

    // Adds the ON button and the model combo to the given group. The combo's properties carry the
    // hidden item ids and ask for its popup to be grouped by quality.
    const auto makeModelGroup = [&make] (const juce::String& prefix, std::vector<juce::Component*>& group)
    {
        auto* onButton = make.makeButton ("ON", { 710, 158, 44, 24 }, prefix + "_enabled", buttonStyles::accentToggle, true);
        auto* model = make.makeComboBox ({}, { 762, 148, 136, 38 }, prefix + "_type", rsq::editor::filterTypeItems());
        model->getProperties().set ("hiddenPopupItemIds", rsq::editor::filterTypeHiddenItemIds());
        model->getProperties().set ("groupFilterPopupByQuality", true);
        group.push_back (onButton);
        group.push_back (model);
        return std::pair { onButton, model };
    };
    auto [filter1On, filter1Model] = makeModelGroup (filterPrefixes[0], filter1Controls);
    // Filter 1's ON button starts lit; filter 2's is left as created.
    filter1On->setToggleState (true, juce::dontSendNotification);
    filterTypeCombo = filter1Model;
    filter2TypeCombo = makeModelGroup (filterPrefixes[1], filter2Controls).second;

    // The step buttons have no parameter. stepFilterType applies them to the selected tab's model.
    filterTypePreviousButton = make.makeButton ("<", { 904, 158, 24, 22 }, {}, buttonStyles::plain, false);
    filterTypeNextButton = make.makeButton (">", { 932, 158, 24, 22 }, {}, buttonStyles::plain, false);
    // The routing combo is in neither group, so switching filter tabs never hides it.
    make.makeComboBox ({}, { 962, 148, 92, 38 }, "filter_routing", rsq::editor::filterRoutingItems());
    filterCurveDisplay = make.makeFilterCurveDisplay ({ 1112, 128, 292, 96 });

    // Filter 0 gives ids such as "filter_cutoff" and filter 1 gives "filter2_cutoff", with the
    // same bounds and defaults.
    for (int filter = 0; filter < 2; ++filter)
        for (const auto& knob : filterKnobs)
            (filter == 0 ? filter1Controls : filter2Controls)
                .push_back (make.makeKnob (knob.caption, knob.bounds, filterPrefixes[filter] + juce::String (knob.suffix),
                                           knob.defaultValue));
}

void RuvonaSovelQelAudioProcessorEditor::selectFilterTab (int tabIndex)
{
    // Any index above 1 selects Filter 2 and any index below 0 selects Filter 1.
    selectedFilterTab = juce::jlimit (0, 1, tabIndex);
    updateFilterSectionVisibility();
    refreshDisplays();
    if (statusLabel != nullptr)
        statusLabel->setText (selectedFilterTab == 0 ? "Filter 1" : "Filter 2", juce::dontSendNotification);
}

void RuvonaSovelQelAudioProcessorEditor::updateFilterSectionVisibility()
{
    // On the browser, mod and FX pages everything here is hidden. On the main page only the
    // selected group is shown, along with the step buttons and the response display.
    const bool mainShown = ! isBrowserPageSelected() && ! isModPageSelected() && ! isFxPageSelected();
    for (size_t i = 0; i < filterTabs.size(); ++i)
        if (auto* tab = filterTabs[i])
        {
            tab->setVisible (mainShown);
            tab->setSelected ((int) i == selectedFilterTab);
        }
    for (auto* control : filter1Controls)
        if (control != nullptr)
            control->setVisible (mainShown && selectedFilterTab == 0);
    for (auto* control : filter2Controls)
        if (control != nullptr)
            control->setVisible (mainShown && selectedFilterTab == 1);
    for (juce::Component* shared : { (juce::Component*) filterTypePreviousButton, (juce::Component*) filterTypeNextButton,
                                     (juce::Component*) filterCurveDisplay })
        if (shared != nullptr)
            shared->setVisible (mainShown);
}

void RuvonaSovelQelAudioProcessorEditor::stepFilterType (int direction)
{
    const auto models = rsq::editor::filterTypeItems();
    if (models.isEmpty())
        return;
    const bool second = selectedFilterTab == 1;
    auto* combo = second ? filter2TypeCombo : filterTypeCombo;
    const juce::String parameterId = second ? "filter2_type" : "filter_type";
    // The parameter value is used when it can be read. Otherwise the combo's id minus one is used,
    // or 0 when there is no combo. nearbyint snaps the stored float to a model index.
    const int fromCombo = combo != nullptr ? combo->getSelectedId() - 1 : 0;
    const int current = (int) std::nearbyint (parameterValueOr (parameterId, (float) fromCombo));
    // Hidden models are skipped, so "<" and ">" land only on models the popup shows.
    const int next = rsq::editor::nextVisibleFilterType (current, direction);

    beginUndoStepFor (parameterId);
    setParameterFromUi (parameterId, (float) next);
    if (combo != nullptr)
        combo->setSelectedId (next + 1, juce::dontSendNotification);
    refreshDisplays();
    // The status text takes the model's name from the same item list the combo uses.
    if (statusLabel != nullptr)
        statusLabel->setText ((second ? "Filter 2 Type: " : "Filter Type: ") + models[next], juce::dontSendNotification);
}
