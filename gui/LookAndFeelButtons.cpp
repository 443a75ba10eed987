/*
 * Draws text buttons and toggle buttons in two looks. The LED pill has a lamp at its left and is
 * chosen by a component ID ending in _enabled or by a ruvonaLedPill property. The plain look is a
 * rounded button with an edge bar. The background painter and both text painters apply the same
 * pill test, so the body and the caption of a button always agree. Caption fonts and insets follow
 * the button's layout scale, and a toggle button paints its background through
 * drawButtonBackground before its text.
 */
#include "gui/LayoutScale.h"
#include "gui/LedLamp.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"
#include "gui/RuvonaQelLookAndFeel.h"

namespace rsq::gui
{
using namespace paint;

bool isLedPillButton (const juce::Button& button)
{
    // An ID ending in _enabled marks a pill without the property; otherwise a missing property
    // reads as false.
    if (button.getComponentID().endsWith ("_enabled"))
        return true;
    return static_cast<bool> (button.getProperties()["ruvonaLedPill"]);
}

void drawStyledButton (juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    // Width and height are taken one pixel in from each side and clamped at zero, so a tiny button
    // gives empty boxes rather than negative ones.
    const float w = (float) juce::jmax (button.getWidth() - 2, 0);
    const float h = (float) juce::jmax (button.getHeight() - 2, 0);
    const float f = button.isEnabled() ? 1.0f : 0.4f;
    const bool on = button.getToggleState();
    // Corner radius is 46 percent of the height, capped at 9; a body 16 pixels tall gets 7.36.
    const float corner = juce::jmin (0.46f * h, 9.0f);

    auto top = juce::Colour (on ? 0xff183b55u : 0xff07101du);
    auto bottom = juce::Colour (on ? 0xff0a1b2bu : 0xff02060du);
    const auto lamp = on ? palette.accent : palette.outline;
    if (highlighted)
        top = top.brighter (0.12f);
    if (down)
        bottom = bottom.darker (0.22f);

    g.setColour (juce::Colours::black.withAlpha (0.46f * f));
    // The drop shadow is the body rectangle moved down two pixels.
    g.fillRoundedRectangle (box (1.0f, 3.0f, w, h), corner);

    auto body = vertical (top.withAlpha (0.94f * f), bottom.withAlpha (f), 1.0f, 1.0f, h + 1.0f);
    body.addColour (0.45, (on ? palette.panel.brighter (0.12f) : palette.shadow).withAlpha (0.9f * f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (box (1.0f, 1.0f, w, h), corner);

    g.setColour (juce::Colours::white.withAlpha ((on ? 0.095f : 0.035f) * f));
    // Top gloss is 40 percent of the body height, at least 3 pixels and never more than the height
    // minus 2; h = 20 gives a band 8 high.
    g.fillRoundedRectangle (box (2.0f, 2.0f, w - 2.0f, juce::jmin (juce::jmax (h - 2.0f, 0.0f), juce::jmax (0.4f * h, 3.0f))),
                            corner - 1.0f);

    // Lamp diameter is the height minus 9, at least 7, centred vertically and 9 pixels from the
    // left; h = 24 gives a 15-pixel lamp at y = 5.5.
    const float d = juce::jmax (h - 9.0f, 7.0f);
    const auto lampArea = box (9.0f, h / 2.0f + 1.0f - d / 2.0f, d, d);
    drawLedLamp (g, lampArea, on, f);

    g.setColour (lamp.withAlpha ((on ? 0.82f : 0.42f) * f));
    g.drawRoundedRectangle (box (1.0f, 1.0f, w, h), corner, on ? 1.35f : 1.0f);

    if (hasFocus (button))
    {
        g.setColour (palette.accent.withAlpha (0.3f * f));
        g.drawRoundedRectangle (box (-0.5f, -0.5f, w + 3.0f, h + 3.0f), corner + 1.5f, 1.0f);
    }
}

namespace
{
void drawPlainButton (juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    const float w = (float) juce::jmax (button.getWidth() - 2, 0);
    const float h = (float) juce::jmax (button.getHeight() - 2, 0);
    const bool enabled = button.isEnabled();
    const bool on = button.getToggleState();

    auto top = on ? juce::Colour (0xff123452u) : palette.panel;
    auto bottom = juce::Colour (on ? 0xff071725u : 0xff040b15u);
    if (highlighted)
        top = top.brighter (0.08f);
    if (down)
        bottom = bottom.darker (0.16f);
    // A disabled button draws its body at alpha 107 of 255.
    const int bodyAlpha = enabled ? 255 : 107;
    const auto edge = on ? palette.accent : palette.outline;

    g.setColour (juce::Colours::black.withAlpha (enabled ? 0.3f : 0.12f));
    g.fillRoundedRectangle (box (1.0f, 2.5f, w, h), 5.0f);

    g.setGradientFill (vertical (alphaByte (top, bodyAlpha), alphaByte (bottom, bodyAlpha), 1.0f, 1.0f, h + 1.0f));
    g.fillRoundedRectangle (box (1.0f, 1.0f, w, h), 5.0f);

    g.setColour (edge.withAlpha (! enabled ? 0.1f : (on ? 0.78f : 0.22f)));
    // A thin bar at the left edge, brighter when the button is toggled on.
    g.fillRoundedRectangle (box (1.0f, 5.0f, 3.0f, h - 8.0f), 1.5f);

    g.setColour (edge.withAlpha (! enabled ? 0.22f : (on ? 0.74f : 0.42f)));
    g.drawRoundedRectangle (box (1.0f, 1.0f, w, h), 5.0f, on ? 1.35f : 1.0f);

    if (on)
    {
        g.setColour (palette.accent.withAlpha (enabled ? 0.1f : 0.035f));
        g.fillRoundedRectangle (box (0.0f, 0.0f, w + 2.0f, h + 2.0f), 6.0f);
    }
}

void drawLedPillText (juce::Graphics& g, juce::Button& button)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    const float s = layoutScaleOf (button);
    const auto px = [s] (float designLength) { return scaledPixels (designLength, s); };
    // Font height is 34 percent of the button height, held between 9.2 and 11.4 design pixels; at
    // scale 1, a 30-pixel button gets 10.2.
    g.setFont (juce::Font (juce::jlimit (9.2f * s, 11.4f * s, 0.34f * (float) height), juce::Font::bold));
    if (! button.isEnabled())
        g.setColour (alphaByte (palette.textMuted, 128));
    else
        g.setColour (button.getToggleState() ? palette.text : alphaByte (palette.textSecondary, 209));
    // The text starts after a lamp zone about as wide as the button is tall, never narrower than
    // 18 design pixels, plus a 3-pixel gap.
    const int lampSpace = juce::jmax (height - px (1.0f), px (18.0f));
    fitText (g, button.getButtonText(), lampSpace + px (3.0f), px (2.0f), width - lampSpace - px (6.0f),
             height - px (4.0f), juce::Justification::centredLeft);
}

// The caption box of a plain button: 8 across and 2 down inside its edge, at the layout scale.
void fitButtonText (juce::Graphics& g, juce::Button& button)
{
    const float s = layoutScaleOf (button);
    const int across = scaledPixels (8.0f, s), down = scaledPixels (2.0f, s);
    fitText (g, button.getButtonText(), across, down, button.getWidth() - 2 * across, button.getHeight() - 2 * down,
             juce::Justification::centred);
}
} // namespace

void RuvonaQelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool highlighted, bool down)
{
    // The colour argument is ignored; every colour comes from the palette.
    if (isLedPillButton (button))
        drawStyledButton (g, button, highlighted, down);
    else
        drawPlainButton (g, button, highlighted, down);
}

void RuvonaQelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    if (isLedPillButton (button))
    {
        drawLedPillText (g, button);
        return;
    }
    // Plain text buttons take their font from getTextButtonFont, not from the scaled bold font
    // that the pill and toggle paths use.
    g.setFont (getTextButtonFont (button, button.getHeight()));
    if (! button.isEnabled())
        g.setColour (alphaByte (palette.textMuted, 140));
    else
        g.setColour (button.getToggleState() ? palette.text : palette.textSecondary);
    fitButtonText (g, button);
}

void RuvonaQelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // A toggle button reuses the text-button background, so its pill test and its body look match
    // a text button's.
    drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), highlighted, down);
    if (isLedPillButton (button))
    {
        drawLedPillText (g, button);
        return;
    }
    // Toggle captions use a 12-pixel bold font multiplied by the layout scale.
    g.setFont (juce::Font (12.0f * layoutScaleOf (button), juce::Font::bold));
    g.setColour (button.isEnabled() ? palette.textSecondary : palette.textMuted);
    fitButtonText (g, button);
}
} // namespace rsq::gui
