#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gallery
{
// A widget that counts its own paints; the gallery checks that unchanged values paint nothing.
struct PaintCount
{
    virtual ~PaintCount() = default;
    int paints = 0;
    virtual juce::Component& component() = 0;
};

template <typename Widget>
struct Counted : Widget, PaintCount
{
    using Widget::Widget;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        Widget::paint (g);
    }
    juce::Component& component() override { return *this; }
};
} // namespace rsq::gallery
