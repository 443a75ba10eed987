/*
 * Paints popup menus, combo boxes, their labels and tab buttons. A menu item gets a tick dot in a
 * left column, fitted text and a rotated chevron when it has a submenu, and the ideal item width
 * is widened by the same arrow width to make room for it. positionComboBoxText places a combo's
 * label at layout-scaled insets below an optional caption band. drawLabel then draws that label as
 * one fitted line, using the geometry that comboLabelTextLine reads back from it. Any other label,
 * or a combo label being edited, falls back to the default drawing.
 */
#include "gui/LayoutScale.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"
#include "gui/RuvonaQelLookAndFeel.h"

namespace rsq::gui
{
using namespace paint;

namespace
{
// Width kept for a submenu chevron, used both when sizing items and when drawing the arrow.
constexpr int submenuArrowWidth = 12;
} // namespace

// An open V from the top-left corner down to the bottom centre and up to the top-right;
// drawComboBox strokes it rather than filling it.
juce::Path makeDownArrowPath (juce::Rectangle<float> area)
{
    juce::Path path;
    path.startNewSubPath (area.getX(), area.getY());
    path.lineTo (area.getCentreX(), area.getBottom());
    path.lineTo (area.getRight(), area.getY());
    return path;
}

void RuvonaQelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The card is inset half a pixel, so a one-pixel outline centred on it covers exactly the
    // outer pixel row.
    const auto area = box (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    g.setGradientFill (linear (juce::Colour (0xff0c182au), { 0.0f, 0.0f }, palette.shadow, { (float) width, (float) height }));
    // JUCE 7 makes the menu window opaque when its background colour is, so the corners outside
    // the rounded card would show whatever the window held: give them the card's colours.
    g.fillRect (0, 0, width, height);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (alphaByte (palette.outline, 240));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);
    // The faint top highlight is width minus 4 long, so it is drawn only when the menu is wider
    // than 4 pixels.
    if (width - 2 > 2)
    {
        g.setColour (alphaByte (juce::Colours::white, 9));
        g.fillRect (2.0f, 1.0f, (float) width - 4.0f, 1.0f);
    }
}

void RuvonaQelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String&, const juce::Drawable*,
                                              const juce::Colour* textColour)
{
    // Each item is inset 3 pixels at the sides and 2 at the top and bottom.
    const auto r = box ((float) area.getX() + 3.0f, (float) area.getY() + 2.0f, (float) area.getWidth() - 6.0f,
                        (float) area.getHeight() - 4.0f);
    const float rx = r.getX(), ry = r.getY(), rw = r.getWidth(), rh = r.getHeight();

    if (isSeparator)
    {
        g.setColour (alphaByte (palette.outline, 153));
        // A separator is a single line across the middle of the inset box and draws nothing else.
        g.drawLine (rx, ry + rh / 2.0f, rx + rw, ry + rh / 2.0f, 1.0f);
        return;
    }

    // Only an active item lights up when hovered; a disabled item keeps its plain look.
    const bool lit = isHighlighted && isActive;
    if (lit)
    {
        g.setGradientFill (linear (alphaByte (palette.primary, 235), r.getTopLeft(), alphaByte (palette.primary, 87),
                                   r.getBottomRight()));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (alphaByte (palette.accent, 82));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
    }

    // The tick column is 16 pixels wide, or the whole row if the row is narrower, and text starts
    // after it. For a 200-pixel item, r is 194 wide, the column 16 and the text area 178.
    const float tickWidth = juce::jmin (rw, 16.0f);
    const float tx = rx + tickWidth;
    const float textWidth = rw - tickWidth;
    if (isTicked)
    {
        g.setColour (palette.accent);
        g.fillEllipse (rx + (tickWidth - 6.0f) / 2.0f, ry + (rh - 6.0f) / 2.0f, 6.0f, 6.0f);
    }

    // Menu text uses a fixed 12.6 size and does not follow the layout scale.
    g.setFont (juce::Font (12.6f, juce::Font::plain));
    // Colour precedence: white when lit, then a caller-given text colour, then the active or muted
    // palette text.
    if (lit)
        g.setColour (juce::Colours::white);
    else if (textColour != nullptr)
        g.setColour (*textColour);
    else
        g.setColour (isActive ? palette.text : palette.textMuted);
    // The text box starts 4 pixels after the tick column and ends 4 pixels before the right of the
    // text area.
    fitText (g, text, juce::roundToInt (tx) + 4, juce::roundToInt (ry), juce::roundToInt (textWidth) - 8,
             juce::roundToInt (rh), juce::Justification::centredLeft);

    if (hasSubMenu)
    {
        // The chevron takes the right-most submenuArrowWidth pixels of the text area, the same
        // width that getIdealPopupMenuItemSize adds.
        const float arrowWidth = juce::jmin (textWidth, (float) submenuArrowWidth);
        const float px = tx + textWidth - arrowWidth;
        const float cy = ry + rh / 2.0f;
        const float left = px + (arrowWidth - 6.0f) / 2.0f;
        // A downward V, 6 wide and 9 tall, is turned a quarter turn anticlockwise about (px, cy)
        // so that its apex points right.
        juce::Path chevron;
        chevron.startNewSubPath (left, cy - 4.5f);
        chevron.lineTo (left + 3.0f, cy + 4.5f);
        chevron.lineTo (left + 6.0f, cy - 4.5f);
        chevron.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, px, cy));
        g.setColour (palette.textSecondary);
        g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

void RuvonaQelLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                      int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // Takes the default size, then widens non-separator items by the chevron width.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    if (! isSeparator)
        idealWidth += submenuArrowWidth;
}

void RuvonaQelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Every size and inset is the design's, at the layout scale.
    const float s = layoutScaleOf (box);
    const auto px = [s] (float designLength) { return scaledPixels (designLength, s); };
    const auto design = designSizeOf (box);
    const int designWidth = design.x, designHeight = design.y;
    const bool captioned = static_cast<bool> (box.getProperties()["qelHasCaption"]);
    // A captioned combo keeps a band at its top for the caption: 12 design pixels when the design
    // height is under 35, else 15. At scale 2, a design 40 high gets a 30-pixel band.
    const int captionBand = ! captioned ? 0 : px (designHeight < 35 ? 12.0f : 15.0f);
    // The label starts 8 pixels in, leaves 30 on the right for the arrow column and is at least 14
    // pixels tall, all at the layout scale.
    label.setBounds (px (8.0f), captionBand + px (1.0f), box.getWidth() - px (30.0f),
                     juce::jmax (box.getHeight() - captionBand - px (3.0f), px (14.0f)));
    label.setFont (getComboBoxFont (box));
    // Taller designs allow less horizontal squeezing of the text.
    label.setMinimumHorizontalScale (designHeight > 36 ? 0.78f : 0.68f);
    label.setJustificationType (juce::Justification::centredLeft);
    // A narrow box (the browser's 42-pixel rating boxes) keeps a 12-pixel text area: the label's
    // usual side insets would squeeze even one digit to a dot.
    const int edge = px (1.0f), side = px (5.0f);
    label.setBorderSize (designWidth < 64 ? juce::BorderSize<int> (edge) : juce::BorderSize<int> (edge, side, edge, side));
    label.setColour (juce::Label::textColourId, box.isEnabled() ? palette.text : palette.textMuted);
    // The label lets mouse clicks pass through to the combo box beneath it.
    label.setInterceptsMouseClicks (false, false);
}

// Rebuilds the label's text, font, bordered area, justification and minimum horizontal scale as
// one line for drawTextLine, so the combo text uses the geometry that positionComboBoxText set.
TextLine comboLabelTextLine (const juce::Label& label)
{
    return { label.getText(), label.getFont(), label.getBorderSize().subtractedFrom (label.getLocalBounds()),
             label.getJustificationType(), label.getMinimumHorizontalScale() };
}

void RuvonaQelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // JUCE's label wraps a long text onto a second line whenever the box is two lines high.
    if (dynamic_cast<juce::ComboBox*> (label.getParentComponent()) == nullptr || label.isBeingEdited())
    {
        juce::LookAndFeel_V4::drawLabel (g, label);
        return;
    }
    // A combo label is drawn here as a single line, and a disabled one at half alpha.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    drawTextLine (g, comboLabelTextLine (label));
}

void RuvonaQelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                         juce::ComboBox& comboBox)
{
    const float w = (float) juce::jmax (width - 2, 0);
    const float h = (float) juce::jmax (height - 2, 0);
    const bool enabled = comboBox.isEnabled();
    // A box with a hierarchical popup type and a selected ID of 1 or lower (0 means nothing is
    // selected) is drawn as unassigned, with a darker body and a fainter edge.
    const bool unassigned = comboBox.getProperties()["hierarchicalPopupType"].toString().isNotEmpty()
                            && comboBox.getSelectedId() <= 1;
    const int bodyAlpha = enabled ? 255 : 107;

    auto top = juce::Colour (isButtonDown ? 0xff10243au : (unassigned ? 0xff060d18u : 0xff081322u));
    auto bottom = juce::Colour (isButtonDown ? 0xff071725u : (unassigned ? 0xff02060du : 0xff020711u));
    const auto edge = isButtonDown ? palette.accent : palette.outline;

    g.setColour (juce::Colours::black.withAlpha (enabled ? 0.28f : 0.12f));
    g.fillRoundedRectangle (box (1.0f, 2.5f, w, h), 5.0f);

    auto body = vertical (alphaByte (top, bodyAlpha), alphaByte (bottom, bodyAlpha), 1.0f, 1.0f, h + 1.0f);
    // A stop at 52 percent blends a panel tone into the middle of the body gradient.
    body.addColour (0.52, alphaByte (palette.panel.darker (0.02f), bodyAlpha));
    g.setGradientFill (body);
    g.fillRoundedRectangle (box (1.0f, 1.0f, w, h), 5.0f);

    g.setColour (palette.shadow.withAlpha (enabled ? 0.48f : 0.18f));
    g.drawRoundedRectangle (box (3.0f, 3.0f, w - 4.0f, h - 4.0f), 3.5f, 1.0f);

    g.setColour (edge.withAlpha (! enabled ? 0.28f : (unassigned ? 0.3f : 0.56f)));
    g.drawRoundedRectangle (box (1.0f, 1.0f, w, h), 5.0f, isButtonDown ? 1.3f : 1.0f);

    g.setColour (edge.withAlpha (! enabled ? 0.1f : (isButtonDown ? 0.58f : 0.2f)));
    g.fillRoundedRectangle (box (1.0f, 5.0f, 3.0f, h - 8.0f), 1.5f);

    // The arrow column follows the layout scale, as the text beside it does.
    const float s = layoutScaleOf (comboBox);
    // The arrow column is 22 design pixels wide and never wider than the body. At scale 1 on a
    // 100-wide box, w is 98 and the column and its divider start at x = 77.
    const float arrowColumn = juce::jmin (w, 22.0f * s);
    const float ax = w + 1.0f - arrowColumn;
    g.setColour (palette.outline.withAlpha (enabled ? 0.3f : 0.14f));
    g.drawLine (ax, 5.0f, ax, h - 3.0f, 1.0f);

    const auto arrowColour = isButtonDown ? palette.accent : palette.textSecondary;
    g.setColour (enabled ? arrowColour : alphaByte (arrowColour, 107));
    // The arrow is an 8 by 5 design-pixel V centred in the arrow column.
    g.strokePath (makeDownArrowPath ({ ax + (arrowColumn - 8.0f * s) / 2.0f, 1.0f + (h - 5.0f * s) / 2.0f, 8.0f * s, 5.0f * s }),
                  juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (hasFocus (comboBox))
    {
        g.setColour (alphaByte (palette.accent, 61));
        // The focus ring stops short of the arrow column.
        g.drawRoundedRectangle (box (0.0f, 0.0f, w - arrowColumn + 2.0f, h + 2.0f), 5.0f, 1.1f);
    }
}

void RuvonaQelLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver,
                                          bool isMouseDown)
{
    const float w = (float) juce::jmax (button.getWidth() - 2, 0);
    const float h = (float) juce::jmax (button.getHeight() - 2, 0);
    const bool front = button.getToggleState();
    const bool enabled = button.isEnabled();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    // Tabs along the left or right edge swap which way the box is inset, and they put the gold
    // front marker on the right edge instead of the bottom.
    const bool verticalBar = orientation == juce::TabbedButtonBar::TabsAtLeft
                             || orientation == juce::TabbedButtonBar::TabsAtRight;

    const auto t = verticalBar ? box (2.0f, 4.0f, w - 2.0f, h - 6.0f) : box (4.0f, 2.0f, w - 6.0f, h - 2.0f);

    auto upper = front ? alphaByte (palette.primary, 194) : palette.surface.withAlpha (isMouseOver ? 0.9f : 0.62f);
    auto lower = front ? alphaByte (palette.accent, 87) : palette.background.withAlpha (isMouseOver ? 0.92f : 0.76f);
    if (isMouseDown)
        lower = lower.darker (0.18f);
    if (! enabled)
    {
        upper = alphaByte (upper, 107);
        lower = alphaByte (lower, 107);
    }

    g.setColour (juce::Colours::black.withAlpha (enabled ? 0.3f : 0.1f));
    g.fillRoundedRectangle (t.translated (0.0f, 2.0f), 6.0f);

    auto body = vertical (upper, lower, t.getX(), t.getY(), t.getBottom());
    body.addColour (0.42, palette.panel.withAlpha (front ? 0.7f : 0.54f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (t, 6.0f);

    g.setColour (juce::Colours::white.withAlpha (front ? 0.085f : 0.03f));
    // Top gloss is 34 percent of the tab height, at least 3 and never more than the height minus
    // 2.
    g.fillRoundedRectangle (box (t.getX() + 1.0f, t.getY() + 1.0f, t.getWidth() - 2.0f,
                                 juce::jmin (juce::jmax (t.getHeight() - 2.0f, 0.0f), juce::jmax (0.34f * t.getHeight(), 3.0f))),
                            5.0f);

    g.setColour ((front ? palette.accent : palette.outline).withAlpha (! enabled ? 0.25f : (front ? 0.86f : 0.54f)));
    g.drawRoundedRectangle (t, 6.0f, front ? 1.3f : 1.0f);

    if (front)
    {
        g.setColour (alphaByte (palette.gold, 153));
        // The front tab's marker is a 2-pixel gold bar, inset 7 from its ends on vertical bars and
        // 8 on horizontal ones.
        g.fillRoundedRectangle (verticalBar ? box (t.getRight() - 2.0f, t.getY() + 7.0f, 2.0f, t.getHeight() - 14.0f)
                                            : box (t.getX() + 8.0f, t.getBottom() - 2.0f, t.getWidth() - 16.0f, 2.0f),
                                1.0f);
    }

    const float s = layoutScaleOf (button);
    const int across = scaledPixels (8.0f, s), down = scaledPixels (2.0f, s);
    // Font height is 36 percent of the button height, held between 10.5 and 13.5 design pixels.
    g.setFont (juce::Font (juce::jlimit (10.5f * s, 13.5f * s, 0.36f * (float) button.getHeight()), juce::Font::bold));
    if (! enabled)
        g.setColour (alphaByte (palette.textMuted, 140));
    else
        g.setColour (front ? palette.text : palette.textSecondary);
    // Text goes into the bar's own text area, inset 8 across and 2 down at the layout scale.
    const auto a = button.getTextArea();
    fitText (g, button.getButtonText(), a.getX() + across, a.getY() + down, a.getWidth() - 2 * across,
             a.getHeight() - 2 * down, juce::Justification::centred);
}
} // namespace rsq::gui
