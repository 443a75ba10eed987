/*
 * Paints the card through the shared panel painter. getTitleLayout passes the same bounds, title
 * and scale as paint, so it reports where paint puts the title.
 */
#include "gui/Panel.h"

#include "gui/LayoutScale.h"

namespace rsq::gui
{
Panel::Panel (juce::String titleText) : title (std::move (titleText))
{
    setBufferedToImage (true);
}

Panel::~Panel() = default;

namespace
{
juce::Rectangle<float> cardBounds (const juce::Component& c)
{
    // A 0-wide or 0-tall component gives a 0 size here, not −1.
    return { 0.5f, 0.5f, (float) juce::jmax (c.getWidth() - 1, 0), (float) juce::jmax (c.getHeight() - 1, 0) };
}
} // namespace

PanelTitle Panel::getTitleLayout() const
{
    return panelTitleLayout (cardBounds (*this), title, layoutScaleOf (*this));
}

void Panel::paint (juce::Graphics& g)
{
    drawPanelBackground (g, cardBounds (*this), hasKeyboardFocus (false), isEnabled(), title, layoutScaleOf (*this));
}
} // namespace rsq::gui
