#pragma once

#include "gui/PanelPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
// A titled section card. Buffered to an image, so a repaint of its parent only blits it.
class Panel : public juce::Component
{
public:
    explicit Panel (juce::String title);
    ~Panel() override;

    void paint (juce::Graphics& g) override;

    const juce::String& getTitle() const noexcept { return title; }
    // The title's pill and text as paint draws them.
    PanelTitle getTitleLayout() const;

private:
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Panel)
};
} // namespace rsq::gui
