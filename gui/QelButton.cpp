/*
 * Paints the editor's buttons itself instead of through the look-and-feel. paintButton picks
 * either an LED-pill drawing or a filled drawing, and both end by drawing the TextLine from
 * getTextLine, so the caption is placed in one place. QelButton's variant chooses the colour of
 * the filled body's strip, sheen, glow and outline, while the toggle state chooses the dark body
 * tones. TabButton keeps a selected flag in step with the toggle state. When its "flatMotionTile"
 * property is set, it swaps both painting and caption layout for a flat tile with a ring at the
 * right. All sizes follow the component's layout scale.
 */
#include "gui/QelButton.h"

#include "gui/LayoutScale.h"
#include "gui/LedLamp.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"
#include "gui/RuvonaQelLookAndFeel.h"

namespace rsq::gui
{
using namespace paint;

QelButton::QelButton (const juce::String& buttonText, int initialVariant)
    : juce::TextButton (buttonText), variant (initialVariant)
{
    // Clicks never flip the toggle state; whoever owns the button sets it, as
    // TabButton::setSelected does.
    setClickingTogglesState (false);
    // Neither Tab navigation nor a mouse click takes keyboard focus here.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

QelButton::~QelButton() = default;

void QelButton::setVariant (int newVariant)
{
    // An equal variant returns without a repaint.
    if (newVariant == variant)
        return;
    variant = newVariant;
    repaint();
}

// Static, so other code can colour to match a variant: 1 gives accent, 2 and 4 give danger, and
// anything else (0, 3 or an unknown value) gives primary.
juce::Colour QelButton::getVariantColour (int variant)
{
    switch (variant)
    {
        case 1: return palette.accent;
        case 2:
        case 4: return palette.danger;
        default: return palette.primary;
    }
}

bool QelButton::isLedPill() const
{
    return isLedPillButton (*this);
}

// Both layouts return the text, a bold font clamped between two scaled sizes, a padded box and a
// justification; the paint functions draw exactly this line.
TextLine QelButton::getTextLine() const
{
    const int W = getWidth(), H = getHeight();
    const float s = layoutScaleOf (*this);
    const auto px = [s] (float designLength) { return scaledPixels (designLength, s); };
    if (isLedPill())
    {
        // The lamp column is at least a scaled 18 and otherwise the height less a scaled 3, so a
        // taller pill gets a wider column; the text starts a scaled 3 after it.
        const int lampSpace = juce::jmax (px (18.0f), H - px (3.0f));
        // Font height is 34% of the height clamped to [9.2s, 11.4s]: at s = 1 a 24-high pill gives
        // 8.16, raised to 9.2, and a 40-high one gives 13.6, cut to 11.4. The width is floored at
        // 0 twice so a narrow pill never yields a negative box.
        return { getButtonText(), juce::Font (juce::jlimit (9.2f * s, 11.4f * s, (float) H * 0.34f), juce::Font::bold),
                 { lampSpace + px (3.0f), px (2.0f), juce::jmax (0, juce::jmax (0, W - lampSpace) - px (6.0f)),
                   juce::jmax (0, H - px (4.0f)) },
                 juce::Justification::centredLeft };
    }
    // Filled buttons centre the caption with a scaled 8 of padding on each side; a 30-high button
    // at s = 1 gets 10.8, inside [10, 13.2].
    return { getButtonText(), juce::Font (juce::jlimit (10.0f * s, 13.2f * s, (float) H * 0.36f), juce::Font::bold),
             { px (8.0f), px (2.0f), juce::jmax (0, W - px (16.0f)), juce::jmax (0, H - px (4.0f)) },
             juce::Justification::centred };
}

void QelButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The LED look is chosen by isLedPill, not by the variant.
    if (isLedPill())
        drawLedPill (g, highlighted, down);
    else
        drawFilled (g, highlighted, down);
}

void QelButton::drawLedPill (juce::Graphics& g, bool highlighted, bool down)
{
    const int W = getWidth(), H = getHeight();
    // The body is inset by one pixel on each side and floored at 0, so a zero-size button draws
    // empty shapes rather than negative ones.
    const float w = (float) juce::jmax (0, W - 2), h = (float) juce::jmax (0, H - 2);
    const bool enabled = isEnabled();
    // A disabled pill multiplies every alpha below by 0.4 instead of switching colours.
    const float f = enabled ? 1.0f : 0.4f;
    const bool on = getToggleState();

    // The lamp colour also tints the left strip and the outline, so all three follow on/off
    // together.
    const auto lamp = on ? palette.accent : palette.outline;
    auto top = juce::Colour (on ? 0xff123452u : 0xff07101au);
    auto bottom = juce::Colour (on ? 0xff081928u : 0xff030811u);
    // Hover lifts only the top of the gradient and a press darkens only the bottom, so both can
    // show at once.
    if (highlighted)
        top = top.brighter (0.12f);
    if (down)
        bottom = bottom.darker (0.22f);

    // The shadow is the body shape shifted 1.5 px down.
    g.setColour (juce::Colours::black.withAlpha (0.3f * f));
    g.fillRoundedRectangle (box (1.0f, 2.5f, w, h), 4.0f);

    auto body = vertical (top.withAlpha (0.94f * f), bottom.withAlpha (f), 1.0f, 1.0f, h + 1.0f);
    // A middle stop at 45% of the height: the panel colour when on, the shadow colour when off.
    body.addColour (0.45, (on ? palette.panel.brighter (0.04f) : palette.shadow).withAlpha (0.9f * f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (box (1.0f, 1.0f, w, h), 4.0f);

    g.setColour (lamp.withAlpha ((on ? 0.7f : 0.3f) * f));
    // A 3-wide strip down the left edge, inset 4 from the body's top and bottom.
    g.fillRoundedRectangle (box (1.0f, 5.0f, 3.0f, h - 8.0f), 1.5f);

    // The lamp keeps its place beside the caption at every scale.
    const float s = layoutScaleOf (*this);
    // The lamp diameter is the body height less a scaled 11, but not under a scaled 7. With h = 22
    // and s = 1 it is 11, and its top is 22/2 + 1 - 5.5 = 6.5, centring it one pixel below the
    // body's middle.
    const float d = juce::jmax (7.0f * s, h - 11.0f * s);
    const auto lampArea = box (9.0f * s, h / 2.0f + 1.0f - d / 2.0f, d, d);
    drawLedLamp (g, lampArea, on, f);

    g.setColour (lamp.withAlpha ((on ? 0.78f : 0.32f) * f));
    // The outline is drawn over the body edge, slightly thicker when on.
    g.drawRoundedRectangle (box (1.0f, 1.0f, w, h), 4.0f, on ? 1.2f : 1.0f);

    if (hasFocus (*this))
    {
        g.setColour (palette.accent.withAlpha (0.3f * f));
        // The focus ring lies 1.5 px outside the body outline on every side.
        g.drawRoundedRectangle (box (-0.5f, -0.5f, w + 3.0f, h + 3.0f), 5.5f, 1.0f);
    }

    // Disabled text uses one muted colour whatever the toggle state.
    if (! enabled)
        g.setColour (palette.textMuted.withAlpha (0.5f));
    else
        g.setColour (on ? palette.text : palette.textSecondary.withAlpha (0.82f));
    drawTextLine (g, getTextLine());
}

void QelButton::drawFilled (juce::Graphics& g, bool highlighted, bool down)
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) juce::jmax (0, W - 2), h = (float) juce::jmax (0, H - 2);
    const bool E = isEnabled();
    const bool on = getToggleState();
    // V carries the variant into the strip, sheen, glow, outline and focus ring.
    const auto V = getVariantColour (variant);

    auto top = on ? juce::Colour (0xff123452u) : palette.panel;
    auto bottom = juce::Colour (on ? 0xff071725u : 0xff040b15u);
    // When off, variant 3 tints the top 8% toward primary and the danger variants 6% toward
    // danger; when on, every variant shares the same top.
    if (! on && variant == 3)
        top = palette.surface.interpolatedWith (palette.primary, 0.08f);
    if (! on && (variant == 2 || variant == 4))
        top = palette.surface.interpolatedWith (palette.danger, 0.06f);
    if (highlighted)
        top = top.brighter (0.08f);
    if (down)
        bottom = bottom.darker (0.16f);

    // Unlike the pill, disabled filled buttons use their own lower alphas for shadow and body
    // rather than one factor.
    g.setColour (juce::Colours::black.withAlpha (E ? 0.3f : 0.12f));
    g.fillRoundedRectangle (box (1.0f, 2.5f, w, h), 5.0f);

    auto body = vertical (E ? top : top.withAlpha (0.35f), E ? bottom : bottom.withAlpha (0.32f), 1.0f, 1.0f, h + 1.0f);
    // The middle stop sits at 52% of the body height.
    body.addColour (0.52, (on ? palette.panel.brighter (0.08f) : palette.panel).withAlpha (E ? 0.92f : 0.32f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (box (1.0f, 1.0f, w, h), 5.0f);

    // Strip alpha is 0.12 when disabled and 0.82 when on; when off it is 0.18 for variant 0 and
    // 0.38 for the others, so coloured variants show their colour at rest.
    const float stripAlpha = ! E ? 0.12f : (on ? 0.82f : (variant == 0 ? 0.18f : 0.38f));
    g.setColour (V.withAlpha (stripAlpha));
    g.fillRoundedRectangle (box (1.0f, 5.0f, 3.0f, h - 8.0f), 1.5f);

    if (highlighted || on)
    {
        const float sheen = ! E ? 0.016f : (on ? 0.1f : 0.045f);
        // A diagonal sheen fades from the body's top-left to transparent at its bottom-right; it
        // shows on hover or when on.
        g.setGradientFill (linear (V.withAlpha (sheen), { 1.0f, 1.0f }, juce::Colours::transparentBlack, { w + 1.0f, h + 1.0f }));
        g.fillRoundedRectangle (box (2.0f, 2.0f, w - 2.0f, h - 2.0f), 4.0f);
        if (on)
        {
            g.setColour (V.withAlpha (E ? 0.1f : 0.035f));
            // When on, a faint glow in the variant colour covers the whole component, one pixel
            // beyond the body.
            g.fillRoundedRectangle (box (0.0f, 0.0f, w + 2.0f, h + 2.0f), 6.0f);
        }
    }

    // Outline alpha is 0.22 when disabled, 0.74 when on (in the variant colour) and 0.42 when off
    // (in the outline colour).
    g.setColour ((on ? V : palette.outline).withAlpha (! E ? 0.22f : (on ? 0.74f : 0.42f)));
    g.drawRoundedRectangle (box (1.0f, 1.0f, w, h), 5.0f, on ? 1.35f : 1.0f);

    if (hasFocus (*this))
    {
        g.setColour (V.withAlpha (0.3f));
        g.drawRoundedRectangle (box (-1.0f, -1.0f, w + 4.0f, h + 4.0f), 7.0f, 1.1f);
    }

    if (! E)
        g.setColour (palette.textMuted.withAlpha (0.55f));
    else
        g.setColour (on ? juce::Colours::white : palette.text);
    drawTextLine (g, getTextLine());
}

// Tabs use variant 1, so their filled look is accent-coloured.
TabButton::TabButton (const juce::String& buttonText) : QelButton (buttonText, 1) {}

TabButton::~TabButton() = default;

void TabButton::setSelected (bool shouldBeSelected)
{
    // Returns early only when both the flag and the toggle state already match, so a toggle state
    // changed elsewhere is brought back in line on the next call.
    if (selected == shouldBeSelected && getToggleState() == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    // dontSendNotification: selecting a tab from code fires no button listeners.
    setToggleState (shouldBeSelected, juce::dontSendNotification);
    repaint();
}

TextLine TabButton::getTextLine() const
{
    if (! static_cast<bool> (getProperties()["flatMotionTile"]))
        return QelButton::getTextLine();
    const int W = getWidth(), H = getHeight();
    const float s = layoutScaleOf (*this);
    const auto px = [s] (float designLength) { return scaledPixels (designLength, s); };
    // Upper-case text in a fixed 10.2s font. The width gives up two scaled 14 lengths after the
    // scaled 7 of left padding, keeping the text clear of the ring near the right edge.
    return { getButtonText().toUpperCase(), juce::Font (10.2f * s, juce::Font::bold),
             { px (7.0f), px (2.0f), juce::jmax (0, juce::jmax (0, W - px (14.0f)) - px (14.0f)), juce::jmax (0, H - px (4.0f)) },
             juce::Justification::centredLeft };
}

void TabButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The property is read on every paint, so a change takes effect at the next repaint.
    if (static_cast<bool> (getProperties()["flatMotionTile"]))
        drawFlatTile (g, highlighted, down);
    else
        QelButton::paintButton (g, highlighted, down);
}

void TabButton::drawFlatTile (juce::Graphics& g, bool highlighted, bool down)
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) juce::jmax (0, W - 1), h = (float) juce::jmax (0, H - 1);
    const float o = isEnabled() ? 1.0f : 0.42f;
    // A tile counts as selected if either the flag or the toggle state says so.
    const bool S = selected || getToggleState();

    auto top = juce::Colour (S ? 0xff172436u : 0xff0d1522u);
    auto bottom = juce::Colour (S ? 0xff0c1827u : 0xff070d16u);
    if (highlighted)
        top = top.brighter (0.08f);
    if (down)
        bottom = bottom.darker (0.16f);

    // A disabled tile scales every alpha by 0.42.
    auto body = vertical (top.withAlpha (0.98f * o), bottom.withAlpha (0.98f * o), 0.5f, 0.5f, h + 0.5f);
    body.addColour (0.48, palette.panel.withAlpha ((S ? 0.46f : 0.24f) * o));
    g.setGradientFill (body);
    g.fillRect (box (0.5f, 0.5f, w, h));

    g.setColour (palette.outline.withAlpha ((S ? 0.46f : 0.26f) * o));
    g.drawRect (0, 0, juce::roundToInt (w), juce::roundToInt (h), 1);

    if (S)
    {
        // A selected tile gets a 2-high accent bar across the top and a faint primary wash inside
        // the border.
        g.setColour (palette.accent.withAlpha (0.78f * o));
        g.fillRect (box (0.5f, 0.5f, w, 2.0f));
        g.setColour (palette.primary.withAlpha (0.18f * o));
        g.fillRect (box (1.5f, 1.5f, w - 2.0f, h - 2.0f));
    }

    const float s = layoutScaleOf (*this);
    g.setColour (S ? palette.accent.withAlpha (0.42f * o) : palette.outline.withAlpha (0.26f * o));
    // A ring of diameter 10s whose left edge sits a scaled 18 in from the body's right, centred
    // vertically half a pixel down.
    g.drawEllipse (w + 0.5f - 18.0f * s, h / 2.0f + 0.5f - 5.0f * s, 10.0f * s, 10.0f * s, 1.2f);

    if (! isEnabled())
        g.setColour (palette.textMuted.withAlpha (0.52f));
    else
        g.setColour (S ? palette.text : palette.textSecondary.withAlpha (0.82f));
    drawTextLine (g, getTextLine());
}
} // namespace rsq::gui
