/*
 * Paints the shared raised frame: a black shadow shifted 3 pixels down, a vertical gradient body
 * running from surface through panel to shadow, and a faint white inner rim, with every alpha
 * multiplied by k.
 */
#include "gui/DisplayFrame.h"

#include "gui/Palette.h"
#include "gui/PaintHelpers.h"

namespace rsq::gui
{
using namespace paint;

void drawDisplayFrame (juce::Graphics& g, float w, float h, float k)
{
    g.setColour (juce::Colours::black.withAlpha (0.38f * k));
    g.fillRoundedRectangle (box (1.0f, 4.0f, w, h), 7.0f);
    auto body = vertical (palette.surface.withAlpha (0.64f * k), palette.shadow.withAlpha (0.92f * k), 1.0f, 1.0f, h + 1.0f);
    body.addColour (0.45, palette.panel.withAlpha (0.58f * k));
    g.setGradientFill (body);
    g.fillRoundedRectangle (box (1.0f, 1.0f, w, h), 7.0f);
    g.setColour (juce::Colours::white.withAlpha (0.026f * k));
    g.drawRoundedRectangle (box (2.0f, 2.0f, w - 2.0f, h - 2.0f), 6.0f, 1.0f);
}
} // namespace rsq::gui
