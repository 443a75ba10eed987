/*
 * Builds the editor's rotary control on juce::Slider. layoutFor splits the component into a knob
 * area above and a text band below. paint, getCaptionLine and getValueLine each recompute that
 * layout from the current size, layout scale and design size, so drawing and measuring agree. The
 * look-and-feel draws the knob from the clamped normalised value, and this code adds drag rings,
 * the framed value box and the two text lines. The dragging flag runs from an enabled mouseDown to
 * the next mouseUp and changes the rings, outline and value font. ValueLabel is a readout that
 * ignores clicks.
 */
#include "gui/QelKnob.h"

#include "gui/LayoutScale.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"

namespace rsq::gui
{
using namespace paint;

QelKnob::QelKnob (const juce::String& captionText)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), caption (captionText)
{
    // Restating the style keeps the base class from reserving space for a text box.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A default 0 to 1 range in 0.001 steps; a bound parameter may replace it.
    setRange (0.0, 1.0, 0.001);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

QelKnob::~QelKnob() = default;

KnobLayout QelKnob::layoutFor (int W, int H, float s, juce::Point<int> design)
{
    const auto px = [s] (float designLength) { return scaledPixels (designLength, s); };
    // Without a design size, one is inferred by dividing the current size by the scale.
    if (design.x <= 0 || design.y <= 0)
        design = { juce::roundToInt ((float) W / s), juce::roundToInt ((float) H / s) };
    // The knob is tall above a design height of 56 and wide above a design width of 44.
    const bool tall = design.y > 56;
    KnobLayout layout {};
    // Each band is a scaled design length capped by the space around it. For a tall knob with
    // px(30)=30, px(14)=14 and px(13)=13, the band is 30, the value row 14 and the caption min(16,
    // 13) = 13; on a 70-high knob the caption starts at 40 and the value at 56.
    layout.textBand = juce::jmin (H, px (tall ? 30.0f : 26.0f));
    layout.valueHeight = juce::jmin (layout.textBand, px (tall ? 14.0f : 12.0f));
    layout.captionHeight = juce::jmin (layout.textBand - layout.valueHeight, px (13.0f));
    layout.captionTop = H - layout.textBand;
    layout.valueTop = H - layout.valueHeight;

    const bool wide = design.x > 44;
    const int k = wide ? 1 : 0;
    // Wide knobs inset the knob area by one pixel; it fills everything above the text band,
    // floored at 0.
    layout.knob = { k, k, juce::jmax (0, W - 2 * k), juce::jmax (0, H - layout.textBand - 2 * k) };

    const float inset = wide ? 3.0f : 1.5f;
    // The value box spans the width less the inset on each side, starts half a pixel into the
    // value row and is one pixel shorter than it.
    layout.valueBox = box (inset, (float) (H - layout.valueHeight) + 0.5f, (float) W - 2 * inset,
                           (float) layout.valueHeight - 1.0f);
    return layout;
}

void QelKnob::setDefaultValue (double value)
{
    defaultValue = value;
    // Also arms the slider's own return-to-value on an alt-click.
    setDoubleClickReturnValue (true, value, juce::ModifierKeys::altModifier);
}

void QelKnob::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;
    valueText = text;
    repaint();
}

void QelKnob::setCaption (const juce::String& text)
{
    if (text == caption)
        return;
    caption = text;
    repaint();
}

float QelKnob::getNormalisedValue() const
{
    const double span = getMaximum() - getMinimum();
    // The negated comparison makes a zero, negative or NaN span all give 0. A range of 20 to 20000
    // at 10010 gives 0.5.
    if (! (span > 0.0))
        return 0.0f;
    return (float) ((getValue() - getMinimum()) / span);
}

// A disabled knob takes no press, drag or double-click: JUCE hands mouse events to disabled
// components, and a bound knob would otherwise still write its parameter.
void QelKnob::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;
    // dragging is set only for enabled presses, so the drag highlight never shows on a disabled
    // knob.
    dragging = true;
    repaint();
    juce::Slider::mouseDown (event);
}

void QelKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (isEnabled())
        juce::Slider::mouseDrag (event);
}

void QelKnob::mouseUp (const juce::MouseEvent& event)
{
    // Runs even when disabled, so a drag begun before the knob was disabled is still cleared.
    if (dragging)
    {
        dragging = false;
        repaint();
    }
    juce::Slider::mouseUp (event);
}

void QelKnob::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;
    // Sets the stored default with a synchronous notification, then lets the base class handle the
    // double-click too.
    setValue (defaultValue, juce::sendNotificationSync);
    juce::Slider::mouseDoubleClick (event);
}

TextLine QelKnob::getCaptionLine() const
{
    const float s = layoutScaleOf (*this);
    const auto design = designSizeOf (*this);
    const bool wide = design.x > 44;
    // The layout is recomputed on every call rather than cached, so it follows resizes and scale
    // changes.
    const auto layout = layoutFor (getWidth(), getHeight(), s, design);
    return { caption.toUpperCase(), juce::Font ((wide ? 10.6f : 9.4f) * s, juce::Font::bold),
             { 0, layout.captionTop, getWidth(), layout.captionHeight }, juce::Justification::centred };
}

TextLine QelKnob::getValueLine() const
{
    const float s = layoutScaleOf (*this);
    const auto design = designSizeOf (*this);
    const bool wide = design.x > 44;
    const auto layout = layoutFor (getWidth(), getHeight(), s, design);
    // Without value text, shows the raw value to two decimals (0.5 becomes "0.50"), in bold while
    // dragging.
    return { valueText.isNotEmpty() ? valueText : juce::String (getValue(), 2),
             juce::Font ((wide ? 9.8f : 8.8f) * s, dragging ? juce::Font::bold : juce::Font::plain),
             { 0, layout.valueTop, getWidth(), layout.valueHeight }, juce::Justification::centred };
}

void QelKnob::paint (juce::Graphics& g)
{
    const bool E = isEnabled();
    const auto layout = layoutFor (getWidth(), getHeight(), layoutScaleOf (*this), designSizeOf (*this));
    const auto& k = layout.knob;

    getLookAndFeel().drawRotarySlider (g, k.getX(), k.getY(), k.getWidth(), k.getHeight(),
                                       juce::jlimit (0.0f, 1.0f, getNormalisedValue()), startAngle, endAngle, *this);

    if (dragging)
    {
        g.setColour (palette.accent.withAlpha (0.22f));
        // While dragging, an accent ring sits 5.5 px inside the knob area and a faint fill 12 px
        // inside.
        g.drawEllipse (box ((float) k.getX() + 5.5f, (float) k.getY() + 5.5f, (float) k.getWidth() - 11.0f,
                            (float) k.getHeight() - 11.0f),
                       1.6f);
        g.setColour (palette.primary.withAlpha (0.08f));
        g.fillEllipse (box ((float) k.getX() + 12.0f, (float) k.getY() + 12.0f, (float) k.getWidth() - 24.0f,
                            (float) k.getHeight() - 24.0f));
    }

    const auto& valueBox = layout.valueBox;
    // A diagonal gradient from shadow to surface across the value box; when disabled, the alphas
    // drop to about a third.
    g.setGradientFill (linear (palette.shadow.withAlpha (E ? 0.9f : 0.28f), valueBox.getTopLeft(),
                               palette.surface.withAlpha (E ? 0.58f : 0.18f), valueBox.getBottomRight()));
    g.fillRoundedRectangle (valueBox, 3.0f);
    g.setColour ((dragging ? palette.accent : palette.outline).withAlpha (E ? 0.58f : 0.18f));
    g.drawRoundedRectangle (valueBox, 3.0f, dragging ? 1.15f : 0.85f);
    g.setColour (palette.accent.withAlpha (E ? 0.16f : 0.035f));
    // A 2-wide accent strip on the box's left edge, inset 2 from its top and bottom.
    g.fillRoundedRectangle (box (valueBox.getX(), valueBox.getY() + 2.0f, 2.0f, valueBox.getHeight() - 4.0f), 1.0f);

    // The caption brightens toward the text colour while dragging.
    g.setColour (E ? palette.textSecondary.interpolatedWith (palette.text, dragging ? 0.28f : 0.04f) : palette.textMuted);
    drawTextLine (g, getCaptionLine());

    g.setColour (E ? palette.accent.interpolatedWith (palette.text, 0.36f) : palette.textMuted);
    drawTextLine (g, getValueLine());
}

ValueLabel::ValueLabel (const juce::String& text) : juce::Label (juce::String(), juce::String())
{
    setText (text, juce::dontSendNotification);
    setJustificationType (juce::Justification::centred);
    // Clicks pass through to whatever lies beneath; the label takes none.
    setInterceptsMouseClicks (false, false);
}

ValueLabel::~ValueLabel() = default;

void ValueLabel::setHighlighted (bool on)
{
    highlighted = on;
    repaint();
}

TextLine ValueLabel::getTextLine() const
{
    const float s = layoutScaleOf (*this);
    // Padding is a scaled 6 on each side and a scaled 1 at top and bottom, with the box floored at
    // 0.
    const int across = scaledPixels (6.0f, s), down = scaledPixels (1.0f, s);
    return { getText(), juce::Font ((highlighted ? 10.8f : 10.2f) * s, highlighted ? juce::Font::bold : juce::Font::plain),
             { across, down, juce::jmax (0, getWidth() - 2 * across), juce::jmax (0, getHeight() - 2 * down) },
             getJustificationType() };
}

juce::String ValueLabel::getTooltip()
{
    if (auto own = juce::Label::getTooltip(); own.isNotEmpty())
        return own;
    const auto line = getTextLine();
    // isDrawnWhole decides; when the line fits, the empty string means no tooltip is shown.
    return isDrawnWhole (line) ? juce::String() : line.text;
}

void ValueLabel::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) juce::jmax (0, W - 1), h = (float) juce::jmax (0, H - 1);
    // Highlighted readouts use the surface tinted 8% toward primary; others use a darkened
    // background.
    const auto base = highlighted ? palette.surface.interpolatedWith (palette.primary, 0.08f) : palette.background.darker (0.16f);

    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRoundedRectangle (box (0.5f, 1.5f, w, h), 4.0f);

    g.setGradientFill (vertical (base.brighter (highlighted ? 0.04f : 0.01f), base.darker (0.38f), 0.5f, 0.5f, h + 0.5f));
    g.fillRoundedRectangle (box (0.5f, 0.5f, w, h), 4.0f);

    g.setColour (highlighted ? palette.accent.withAlpha (0.7f) : palette.outline.withAlpha (0.18f));
    // A 2.5-wide strip down the left edge, accent-coloured when highlighted.
    g.fillRoundedRectangle (box (0.5f, 4.5f, 2.5f, h - 8.0f), 1.25f);

    g.setColour (highlighted ? palette.accent.withAlpha (0.58f) : palette.outline.withAlpha (0.34f));
    g.drawRoundedRectangle (box (0.5f, 0.5f, w, h), 4.0f, 1.0f);

    if (! isEnabled())
        g.setColour (palette.textMuted);
    else
        g.setColour (highlighted ? palette.text : palette.textSecondary);
    drawTextLine (g, getTextLine());
}
} // namespace rsq::gui
