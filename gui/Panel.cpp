#include "gui/Panel.h"

#include "gui/PanelPainter.h"

namespace rsq::gui
{
Panel::Panel (juce::String titleText) : title (std::move (titleText))
{
    setBufferedToImage (true);
}

Panel::~Panel() = default;

void Panel::paint (juce::Graphics& g)
{
    const auto bounds = juce::Rectangle<float> (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0),
                                                (float) juce::jmax (getHeight() - 1, 0));
    drawPanelBackground (g, bounds, hasKeyboardFocus (false), isEnabled(), title);
}
} // namespace rsq::gui
