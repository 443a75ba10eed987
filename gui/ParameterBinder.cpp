/*
 * Walks a component tree depth-first. For each control whose properties carry a parameterID, it
 * creates a slider, button or combo-box binding to the matching parameter in the state and records
 * the result in a BindingReport. The bindings are owned in three vectors until clear, rebuild or
 * destruction, and rebuild discards the old bindings before making new ones. Untagged controls,
 * and tagged ones of another type, are listed as unbound unless isUiOnlyControl excuses them.
 */
#include "gui/ParameterBinder.h"

namespace rsq::gui
{
juce::String getParameterId (const juce::Component& component)
{
    // A missing property gives an empty string, which the binder treats as untagged.
    return component.getProperties()["parameterID"].toString();
}

bool isUiOnlyControl (const juce::Component& component)
{
    const auto& properties = component.getProperties();
    // A component whose parent is a combo box counts as UI-only, so the combo's inner parts are
    // never reported.
    return dynamic_cast<const juce::ComboBox*> (component.getParentComponent()) != nullptr
           || properties["viewID"].toString().isNotEmpty() || properties["motionView"].toString().isNotEmpty()
           || properties["presetStoreAction"].toString().isNotEmpty() || static_cast<bool> (properties["displayOnly"]);
}

ParameterBinder::~ParameterBinder()
{
    // The report is emptied first, then the bindings are destroyed in the same order clear uses.
    report = {};
    comboBoxAttachments.clear();
    buttonAttachments.clear();
    sliderAttachments.clear();
}

void ParameterBinder::bindComponentTree (juce::Component& component, juce::AudioProcessorValueTreeState& state,
                                         BindingReport& into)
{
    const auto id = getParameterId (component);
    const auto action = component.getProperties()["presetStoreAction"].toString();
    // Controls marked manualParameterSync are counted as bound but get no attachment.
    const bool manual = static_cast<bool> (component.getProperties()["manualParameterSync"]);

    if (action.isNotEmpty())
        into.presetStoreActions.addIfNotAlreadyThere (action);

    auto* slider = dynamic_cast<juce::Slider*> (&component);
    auto* button = dynamic_cast<juce::Button*> (&component);
    auto* comboBox = dynamic_cast<juce::ComboBox*> (&component);

    if (id.isNotEmpty())
    {
        auto* parameter = state.getParameter (id);
        // An unknown id is listed once. This includes a manual control whose id names no
        // parameter.
        if (parameter == nullptr)
            into.missingParameterIds.addIfNotAlreadyThere (id);
        else if (manual)
            into.boundParameterIds.add (id);
        else if (slider != nullptr)
        {
            sliderAttachments.push_back (std::make_unique<SliderBinding> (*parameter, *slider, onGestureStart));
            into.boundParameterIds.add (id);
        }
        else if (button != nullptr)
        {
            buttonAttachments.push_back (std::make_unique<ButtonBinding> (*parameter, *button, onGestureStart));
            into.boundParameterIds.add (id);
        }
        else if (comboBox != nullptr)
        {
            comboBoxAttachments.push_back (
                std::make_unique<ComboBoxBinding> (*parameter, *comboBox, onGestureStart));
            into.boundParameterIds.add (id);
        }
        else if (! isUiOnlyControl (component))
            into.unboundControls.add (component.getComponentID() + " -> " + id);
    }
    else if ((slider != nullptr || button != nullptr || comboBox != nullptr) && ! isUiOnlyControl (component))
    {
        const auto componentId = component.getComponentID();
        // An untagged control falls back to its name when it has no component id.
        into.unboundControls.add (componentId.isNotEmpty() ? componentId : component.getName());
    }

    // Children are visited after their parent, so bindings are made in depth-first order.
    for (auto* child : component.getChildren())
        bindComponentTree (*child, state, into);
}

BindingReport ParameterBinder::rebuild (juce::Component& root, juce::AudioProcessorValueTreeState& state)
{
    // Old attachments are destroyed before new ones attach to the same controls.
    clear();
    // Reserving only avoids early regrowth, and larger trees still work because the vectors grow.
    sliderAttachments.reserve (192);
    buttonAttachments.reserve (96);
    comboBoxAttachments.reserve (96);

    BindingReport fresh;
    for (auto* child : root.getChildren())
        bindComponentTree (*child, state, fresh);
    // report stays empty during the walk and is filled only once the walk has finished.
    report = fresh;
    return report;
}

void ParameterBinder::clear()
{
    comboBoxAttachments.clear();
    buttonAttachments.clear();
    sliderAttachments.clear();
    report = {};
}
} // namespace rsq::gui
