/*
 * Draws a reverb slot's picture and turns presses and drags on it into changes of slot values.
 * setValues keeps a clamped copy of the twelve values, and paint derives both the decorative decay
 * curve and the four handle positions from that copy. A press picks the nearest handle. Each move
 * then inverts that handle's drawing rule into two values, stores them, reports them through
 * onHandleDrag and repaints. plotOf gives painting and dragging the same plot, which keeps a
 * dragged handle under the pointer.
 */
#include "editor/FxReverbSpaceDisplay.h"

#include "editor/FxDisplayText.h"
#include "editor/FxPictureMath.h"
#include "gui/LayoutScale.h"
#include "gui/PaintHelpers.h"
#include "gui/Palette.h"

#include <cmath>

namespace rsq::editor
{
namespace
{
using rsq::gui::palette;
using namespace rsq::gui::paint;
using picture::clamp01;

// Labels indexed by handle number, in the same order as handleColour.
const char* const handleLabels[4] = { "LC", "HC", "TAIL", "W" };
constexpr float gridHz[] = { 100.0f, 300.0f, 1000.0f, 3000.0f, 10000.0f };

// handle must be 0..3, since the colour table has four entries. paint passes only those.
juce::Colour handleColour (int handle)
{
    const juce::Colour colours[4] = { palette.gold, palette.accent, palette.primary, palette.text };
    return colours[handle];
}

// A 40 Hz..20 kHz log axis. For example, 1 kHz sits at ln 25 / ln 500 ≈ 0.518.
float axisFraction (float hz) { return picture::axisFraction (hz, 40.0f, 20000.0f); }

// s10 maps 0..1 to 40..1000 Hz, and s11 maps 0..1 to 2.5..20 kHz. The defaults 0.22 and 0.68 give
// about 81 Hz and 10.3 kHz.
float lowCutHz (float s10) { return 40.0f * std::pow (25.0f, s10); }
float highCutHz (float s11) { return 2500.0f * std::pow (8.0f, s11); }

// The frame less 12 px at the sides and 10 px at the top and bottom, less an 18 px strip at the
// bottom for the readout.
struct Plot
{
    float x, y, w, h;

    juce::Rectangle<float> area() const { return { x, y, w, h }; }

    // Fractions are clamped to the plot. b = 0 is the bottom edge and b = 1 the top.
    juce::Point<float> at (float a, float b) const { return { x + w * clamp01 (a), y + h - h * clamp01 (b) }; }
};

// For example, a 330 x 86 component gives w2 328 and h2 84, so the plot is x 13, y 11, w 304, h 84
// - 20 - 18 = 46. The jmax and jmin calls keep the sizes at zero or above on tiny components.
Plot plotOf (const juce::Component& c)
{
    const float w2 = (float) juce::jmax (c.getWidth() - 2, 0), h2 = (float) juce::jmax (c.getHeight() - 2, 0);
    const float inner = juce::jmax (h2 - 20.0f, 0.0f);
    return { 13.0f, 11.0f, juce::jmax (w2 - 24.0f, 0.0f), inner - juce::jmin (inner, 18.0f) };
}
} // namespace

FxReverbSpaceDisplay::FxReverbSpaceDisplay()
{
    // The display itself takes clicks; its child components do not.
    setInterceptsMouseClicks (true, false);
}

FxReverbSpaceDisplay::~FxReverbSpaceDisplay() = default;

void FxReverbSpaceDisplay::setValues (float s1, float s2, float s3, float s4, float s5, float s6, float s7, float s8,
                                      float s9, float s10, float s11, float s12)
{
    if (picture::storeClamped (values, { s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12 }))
        repaint();
}

// Handle 0: x follows the low cut on the log axis, y maps s1 into 0.18..0.52. Handle 1: x follows
// the high cut, and y falls as s6 rises, within 0.24..0.68. Handle 2: density s5 gives x in
// 0.3..0.7, decay s3 gives y in 0.38..0.82. Any other number is treated as handle 3.
juce::Point<float> FxReverbSpaceDisplay::handleFractions (int handle) const
{
    switch (handle)
    {
        case 0: return { axisFraction (lowCutHz (value (10))), 0.18f + 0.34f * value (1) };
        case 1: return { axisFraction (highCutHz (value (11))), 0.24f + 0.44f * (1.0f - value (6)) };
        case 2: return { 0.3f + 0.4f * value (5), 0.38f + 0.44f * value (3) };
        default: return { 0.58f + 0.34f * value (9), 0.2f + 0.46f * value (8) };
    }
}

juce::Point<float> FxReverbSpaceDisplay::handleCentre (int handle) const
{
    const auto f = handleFractions (handle);
    return plotOf (*this).at (f.x, f.y);
}

// Decay is shown as 0.2..10 s with one decimal, and density as a whole percentage. For example, s3
// = 0.3 reads "3.1s" and s5 = 0.58 reads "58%".
juce::String FxReverbSpaceDisplay::readoutText() const
{
    return "Low Cut " + formatDisplayFrequency (lowCutHz (value (10))) + "   High Cut "
           + formatDisplayFrequency (highCutHz (value (11))) + "   Decay " + juce::String (0.2f + 9.8f * value (3), 1)
           + "s   Density " + juce::String (juce::roundToInt (value (5) * 100.0f)) + "%";
}

// onDragStart runs before any value changes. Because nearestHandle has no distance limit, every
// press inside the drag area moves some handle at once.
void FxReverbSpaceDisplay::mouseDown (const juce::MouseEvent& event)
{
    if (onDragStart)
        onDragStart();
    selectedHandle = picture::nearestHandle (event.position, 4, [this] (int handle) { return handleCentre (handle); });
    moveSelectedHandle (event.position);
}

void FxReverbSpaceDisplay::mouseDrag (const juce::MouseEvent& event)
{
    moveSelectedHandle (event.position);
}

void FxReverbSpaceDisplay::moveSelectedHandle (juce::Point<float> pointer)
{
    const auto p = plotOf (*this);
    if (! picture::insideDragArea (pointer, p.area()))
        return;

    // jmax (…, 1) avoids dividing by zero when the plot has collapsed to nothing.
    const float xn = clamp01 ((pointer.x - p.x) / juce::jmax (p.w, 1.0f));
    const float yn = clamp01 (1.0f - (pointer.y - p.y) / juce::jmax (p.h, 1.0f));
    // This inverts axisFraction: 40 * 500^xn spans 40 Hz..20 kHz.
    const float hz = 40.0f * std::pow (500.0f, xn);

    // Each mapping inverts the handle's drawing rule: inside its range the handle stays under the
    // pointer, outside it stops at the range's edge.
    if (selectedHandle < 0 || selectedHandle > 2)
        selectedHandle = 3;
    float xValue = 0.0f, yValue = 0.0f;
    int xSlot = 0, ySlot = 0;
    switch (selectedHandle)
    {
        // The limit to 40..1000 Hz and the log base 25 invert lowCutHz. A pointer at xn ≈ 0.518 (1
        // kHz) or further right gives s10 = 1.
        case 0:
            xValue = std::log (juce::jlimit (40.0f, 1000.0f, hz) / 40.0f) / std::log (25.0f);
            yValue = (yn - 0.18f) / 0.34f;
            xSlot = 10, ySlot = 1;
            break;
        // The y mapping is inverted here, matching the drawing rule in which s6 lowers the handle.
        case 1:
            xValue = std::log (juce::jlimit (2500.0f, 20000.0f, hz) / 2500.0f) / std::log (8.0f);
            yValue = 1.0f - (yn - 0.24f) / 0.44f;
            xSlot = 11, ySlot = 6;
            break;
        case 2:
            xValue = (xn - 0.3f) / 0.4f;
            yValue = (yn - 0.38f) / 0.44f;
            xSlot = 5, ySlot = 3;
            break;
        default:
            xValue = (xn - 0.58f) / 0.34f;
            yValue = (yn - 0.2f) / 0.46f;
            xSlot = 9, ySlot = 8;
            break;
    }
    // Clamping stops a handle at its range edge when the pointer goes past it.
    xValue = clamp01 (xValue);
    yValue = clamp01 (yValue);
    // The local copy is updated before the callback, so the picture follows the pointer even
    // before the editor pushes the values back.
    value (xSlot) = xValue;
    value (ySlot) = yValue;
    if (onHandleDrag)
        onHandleDrag (selectedHandle, xValue, yValue);
    repaint();
}

void FxReverbSpaceDisplay::paint (juce::Graphics& g)
{
    const float w2 = (float) juce::jmax (getWidth() - 2, 0), h2 = (float) juce::jmax (getHeight() - 2, 0);
    const auto frame = box (1.0f, 1.0f, w2, h2);
    const auto p = plotOf (*this);

    g.setGradientFill (linear (alphaByte (palette.background, 0xBD), { 1.0f, 1.0f }, alphaByte (palette.shadow, 0xFA),
                               { 1.0f, 1.0f + h2 }));
    g.fillRoundedRectangle (frame, 5.0f);
    g.setColour (alphaByte (palette.outline, 0xB8));
    g.drawRoundedRectangle (frame, 5.0f, 1.0f);

    // Faint vertical lines at 100 Hz, 300 Hz, 1 kHz, 3 kHz and 10 kHz, and horizontal lines at a
    // quarter, half and three quarters of the plot height.
    g.setColour (alphaByte (palette.accent, 0x13));
    for (float hz : gridHz)
        g.drawVerticalLine (juce::roundToInt (p.x + p.w * axisFraction (hz)), p.y, p.y + p.h);
    for (int j = 1; j <= 3; ++j)
        g.drawHorizontalLine (juce::roundToInt (p.y + p.h * (float) j / 4.0f), p.x, p.x + p.w);

    // A decorative decay: body level from decay, feedback and density, gated by the two cuts and
    // falling towards the highs with the high cut and the damping.
    const float body = 0.32f + 0.42f * value (3) + 0.16f * value (4) + 0.14f * value (5);
    // Ranges from 0.18 to 0.64, growing as the high cut falls and the damping s6 rises. It tilts
    // the level down by up to that fraction at the right-hand end.
    const float fallOff = 0.18f + 0.22f * (1.0f - value (11)) + 0.24f * value (6);
    const float lowCut = lowCutHz (value (10)), highCut = highCutHz (value (11));
    juce::Path curve;
    // 100 samples across the same log axis. lowGate reaches 1 at 1/0.72 of the low cut (about 113
    // Hz for an 81 Hz cut). highGate is 1 up to the high cut and then falls as highCut / hz. s12
    // shifts the sine ripple's phase. The level is clamped to 0.06..0.94 so that the curve stays
    // inside the plot.
    for (int i = 0; i < 100; ++i)
    {
        const float t = (float) i / 99.0f;
        const float hz = 40.0f * std::pow (500.0f, t);
        const float lowGate = clamp01 (0.72f * hz / juce::jmax (lowCut, 40.0f));
        const float highGate = clamp01 (highCut / juce::jmax (hz, 80.0f));
        const float ripple = 0.05f * std::sin (juce::MathConstants<float>::pi * (t + 0.2f * value (12)));
        const float level = juce::jlimit (0.06f, 0.94f, (body + ripple) * lowGate * highGate * (1.0f - t * fallOff));
        const juce::Point<float> point (p.x + p.w * t, p.y + p.h - p.h * level);
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }
    g.setColour (alphaByte (palette.accent, 0xEB));
    g.strokePath (curve, juce::PathStrokeType (2.0f));

    // The layout scale s enlarges the fonts and the label boxes, while the handle circles stay 12
    // px.
    const float s = rsq::gui::layoutScaleOf (*this);
    const auto px = [s] (float designLength) { return rsq::gui::scaledPixels (designLength, s); };
    g.setFont (juce::Font (9.0f * s, juce::Font::bold));
    for (int handle = 0; handle < 4; ++handle)
    {
        const auto c = handleCentre (handle);
        const auto colour = handleColour (handle);
        g.setColour (alphaByte (colour, 0x2E));
        g.fillEllipse (c.x - 6.0f, c.y - 6.0f, 12.0f, 12.0f);
        g.setColour (alphaByte (colour, 0xEB));
        g.drawEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f, 1.4f);
        // Each label is placed 7 px to the right of its handle's centre, vertically centred on it.
        fitText (g, handleLabels[handle], juce::roundToInt (c.x + 7.0f), juce::roundToInt (c.y) - px (8.0f), px (48.0f),
                 px (16.0f), juce::Justification::centredLeft);
    }

    // The readout fills the bottom 16 px of the frame, 5 px in from the sides.
    const int v = juce::jmax ((int) h2 - 8, 0);
    g.setColour (alphaByte (palette.text, 0xC2));
    g.setFont (juce::Font (9.5f * s, juce::Font::bold));
    // Capping the height at v keeps the readout's top from going above the frame on short
    // components. Its bottom edge lies at v + 5, which is h2 - 3.
    const int readoutHeight = juce::jmin (v, px (16.0f));
    fitText (g, readoutText(), 11, v + 5 - readoutHeight, juce::jmax ((int) w2 - 20, 0), readoutHeight,
             juce::Justification::centred);
}
} // namespace rsq::editor
