#pragma once

// One half of a gallery page (the enabled set or its disabled twin), and a page made of the two.

#include "PaintCounting.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gallery
{
class GalleryHalf : public juce::Component
{
public:
    // The widget placed under this name.
    juce::Component* find (const juce::String& name) const
    {
        for (auto* widget : widgets)
            if (widget->getName() == name)
                return widget;
        return nullptr;
    }

    // The widgets that count their paints.
    const juce::Array<PaintCount*>& counted() const { return countedWidgets; }

protected:
    template <typename Widget>
    Widget& place (std::unique_ptr<Widget> widget, juce::Rectangle<int> area, const juce::String& name = {})
    {
        auto& ref = *widget;
        ref.setBounds (area);
        if (name.isNotEmpty())
            ref.setName (name);
        addAndMakeVisible (ref);
        if (auto* counter = dynamic_cast<PaintCount*> (widget.get()))
            countedWidgets.add (counter);
        widgets.add (widget.release());
        return ref;
    }

    // A small plain label.
    juce::Label& placeCaption (const juce::String& text, juce::Rectangle<int> area,
                               juce::Justification justification = juce::Justification::centredLeft)
    {
        auto label = std::make_unique<juce::Label> (juce::String(), text);
        label->setFont (juce::Font (11.0f));
        label->setJustificationType (justification);
        return place (std::move (label), area);
    }

    juce::OwnedArray<juce::Component> widgets;

private:
    juce::Array<PaintCount*> countedWidgets;
};

// A page of two halves built alike, the right one inside a disabled parent.
template <typename Half>
class TwinPage : public juce::Component
{
public:
    template <typename... Arguments>
    explicit TwinPage (Arguments... arguments)
        : enabledHalf ("Enabled", arguments...), disabledHalf ("Disabled twin (parent disabled)", arguments...)
    {
        addAndMakeVisible (enabledHalf);
        addAndMakeVisible (disabledHalf);
        disabledHalf.setEnabled (false);
    }

    void resized() override
    {
        enabledHalf.setBounds (0, 0, getWidth() / 2, getHeight());
        disabledHalf.setBounds (getWidth() / 2, 0, getWidth() / 2, getHeight());
    }

    Half enabledHalf;
    Half disabledHalf;
};
} // namespace rsq::gallery
