#pragma once

// The look-and-feel on plain JUCE widgets: knobs of every role and size, linear sliders, buttons,
// toggles, combo boxes, tab bars and panels. The left half is enabled, the right half is the same
// set inside a disabled parent.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gallery
{
class ToolkitHalf : public juce::Component
{
public:
    explicit ToolkitHalf (const juce::String& heading);

    // Widgets the checks compare between the halves, by name.
    juce::Component* find (const juce::String& name) const;
    // The target the popup menu opens under.
    juce::Component& popupAnchor() const { return *anchor; }

private:
    template <typename Widget>
    Widget& place (std::unique_ptr<Widget> widget, juce::Rectangle<int> area, const juce::String& name = {});

    juce::OwnedArray<juce::Component> widgets;
    juce::Component* anchor = nullptr;
};

class ToolkitPage : public juce::Component
{
public:
    ToolkitPage();
    void resized() override;

    ToolkitHalf enabledHalf { "Enabled" };
    ToolkitHalf disabledHalf { "Disabled twin (parent disabled)" };
};
} // namespace rsq::gallery
