#pragma once

// Attaches every control the editor tagged with a parameter id to that parameter, and lists what it
// bound, what names no parameter, what should have been tagged and the preset-store actions met.

#include "gui/ControlBindings.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace rsq::gui
{
struct BindingReport
{
    juce::StringArray boundParameterIds;
    juce::StringArray missingParameterIds;
    juce::StringArray unboundControls;
    juce::StringArray presetStoreActions;
};

juce::String getParameterId (const juce::Component& component);
// Controls that are never bound (view selectors, store actions, read-outs, a combo box's parts).
bool isUiOnlyControl (const juce::Component& component);

class ParameterBinder
{
public:
    ParameterBinder() = default;
    ~ParameterBinder();

    // Clears, then binds every descendant of root (root itself is not visited).
    BindingReport rebuild (juce::Component& root, juce::AudioProcessorValueTreeState& state);
    void bindComponentTree (juce::Component& component, juce::AudioProcessorValueTreeState& state, BindingReport& report);
    void clear();

    const BindingReport& getReport() const noexcept { return report; }
    // Told when a user's gesture on a bound control is about to change its parameter; bindings made
    // afterwards use it.
    GestureStartHandler onGestureStart;
    size_t attachmentCount() const noexcept
    {
        return sliderAttachments.size() + buttonAttachments.size() + comboBoxAttachments.size();
    }

private:
    std::vector<std::unique_ptr<SliderBinding>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonBinding>> buttonAttachments;
    std::vector<std::unique_ptr<ComboBoxBinding>> comboBoxAttachments;
    BindingReport report;

    JUCE_DECLARE_NON_COPYABLE (ParameterBinder)
};
} // namespace rsq::gui
