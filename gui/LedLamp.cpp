/*
 * Paints the round lamp of an LED pill inside the given rectangle, with a lit look or an unlit
 * look chosen by the on flag.
 */
#include "gui/LedLamp.h"

#include "gui/Palette.h"
#include "gui/PaintHelpers.h"

namespace rsq::gui
{
using namespace paint;

void drawLedLamp (juce::Graphics& g, juce::Rectangle<float> lamp, bool on, float f)
{
    if (on)
    {
        g.setColour (palette.accent.withAlpha (0.22f * f));
        // The halo is an ellipse 4.5 pixels larger on every side, drawn first so the lamp body
        // covers its centre.
        g.fillEllipse (box (lamp.getX() - 4.5f, lamp.getY() - 4.5f, lamp.getWidth() + 9.0f, lamp.getHeight() + 9.0f));
        g.setGradientFill (linear (palette.accent.brighter (0.35f).withAlpha (f), lamp.getTopLeft(),
                                   palette.primary.darker (0.28f).withAlpha (f), lamp.getBottomRight()));
        g.fillEllipse (lamp);
    }
    else
    {
        g.setColour (palette.ledOff.withAlpha (0.9f * f));
        g.fillEllipse (lamp);
        g.setColour (palette.outline.withAlpha (0.34f * f));
        g.drawEllipse (lamp, 1.0f);
    }
}
} // namespace rsq::gui
