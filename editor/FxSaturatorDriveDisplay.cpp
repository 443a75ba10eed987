/*
 * Draws and edits a multiband saturator slot from a ten-value array indexed by slot number 1..10.
 * areasOf splits the component into a curve area on the left and a bars area on the right. paint,
 * getTextLines and the pointer handling each recompute it from the current size, so they always
 * agree on the geometry. saturatorCurveOutput samples the drawn transfer curve and picks its
 * shaper through saturatorCurveMode. A press or drag turns the pointer into a band and a height,
 * writes that band's value into the array and then reports it through onHandleDrag, with
 * onDragStart fired first on a press. getTextLines places every text, and paint draws exactly
 * those placements.
 */
#include "editor/FxSaturatorDriveDisplay.h"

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

// One bar of the bars area: its caption, the slot value that holds its drive, and the frequency
// text shown in front of its percentage.
struct SaturatorBand
{
    const char* name;
    // A 1-based index into Values; both paint and setBandUnderPointer subtract one before
    // indexing.
    int slotValue; // 1..10
    const char* frequencyLabel;
};

// clang-format off
constexpr SaturatorBand saturatorBands[4] {
    { "Body",    3, "180Hz" },
    { "Density", 7, "680Hz" },
    { "Edge",    4, "3.2k"  },
    { "Air",     5, "7.8k"  },
};
// clang-format on

float slotValue (const FxSaturatorDriveDisplay::Values& values, int n) { return values[(size_t) (n - 1)]; }

// The frame splits at 0.56 of its width: the curve area left, the bars area right.
struct Areas
{
    // w2 and h2 are the frame's size, 2 px less than the component's and never negative.
    float w2, h2, split;
    float cw, ch;     // curve area at (11, 9)
    float bx, bw, bh; // bars area at (bx, 11)

    // The four bands share the bars width equally.
    float columnWidth() const { return bw / 4.0f; }
};

// Example: a 300 x 120 component gives w2 = 298, split ≈ 166.9, cw ≈ 146.9, ch = 102, bx ≈ 175.9,
// bw ≈ 115.1 and bh = 98. Every size is clamped at zero, so a tiny component yields empty areas
// rather than negative ones.
Areas areasOf (const juce::Component& c)
{
    Areas a;
    a.w2 = (float) juce::jmax (c.getWidth() - 2, 0);
    a.h2 = (float) juce::jmax (c.getHeight() - 2, 0);
    a.split = 0.56f * a.w2;
    a.cw = juce::jmax (a.split - 20.0f, 0.0f);
    a.ch = juce::jmax (a.h2 - 16.0f, 0.0f);
    a.bx = a.split + 9.0f;
    a.bw = juce::jmax (a.w2 - a.split - 16.0f, 0.0f);
    a.bh = juce::jmax (a.h2 - 20.0f, 0.0f);
    return a;
}
} // namespace

// Slot 8 times six, rounded, minus one, limited to 0..5. So 0.0 gives 0 (from −1), 0.25 gives 1,
// 0.5 gives 2 and 1.0 gives 5.
int saturatorCurveMode (const FxSaturatorDriveDisplay::Values& values)
{
    return juce::jlimit (0, 5, (int) std::round (6.0f * slotValue (values, 8)) - 1);
}

float saturatorCurveOutput (const FxSaturatorDriveDisplay::Values& values, float x)
{
    const auto s = [&values] (int n) { return slotValue (values, n); };
    // Tilt grows with slot 4 over slot 3 and with slot 5. Drive depends most on slot 2, and slot
    // 10 scales it by 0.85 to 1.2. With the default values, tilt ≈ −0.013 and drive = 3.0 × 1.025
    // = 3.075.
    const float tilt = 0.16f * (s (4) - s (3)) + 0.1f * s (5);
    const float drive = (1.25f * (s (3) + s (7) + s (4)) + 6.0f * s (2) + 1.0f) * (0.85f + 0.35f * s (10));
    // Slot 6 spans −9..+9 dB, turned into a linear gain; 0.5 gives 0 dB, a gain of 1.
    const float outputGain = std::pow (10.0f, (18.0f * s (6) - 9.0f) / 20.0f);
    // The x² term bends the curve asymmetrically before the shaper. With the default values at x =
    // 1, a ≈ 3.03.
    const float a = (tilt * x * x + x) * drive;
    constexpr float pi = juce::MathConstants<float>::pi;

    float shaped = 0.0f;
    switch (saturatorCurveMode (values))
    {
        case 0: shaped = 0.86f * std::tanh (0.72f * a) + 0.14f * std::tanh (0.24f * a); break;
        case 1: shaped = 0.12f * std::tanh (0.36f * a) + 0.88f * std::tanh (0.95f * a); break;
        case 2: shaped = 0.72f * std::tanh (0.52f * a) + 0.28f * x; break;
        case 3: shaped = std::tanh (1.2f * std::tanh (0.82f * a)); break;
        // The sine argument is limited to ±π, so the sine term stays within one period however
        // large the drive.
        case 4: shaped = 0.3f * std::tanh (0.35f * a) + 0.7f * std::sin (juce::jlimit (-pi, pi, 0.82f * a)); break;
        default: shaped = 0.64f * std::tanh (0.42f * a) + 0.36f * x; break;
    }
    // Slot 1 blends the straight input with the shaped signal, where 0 draws the reference line.
    // Slot 2 also lowers the level by up to 10 %, and the result is limited to −1..1 so the curve
    // stays inside its area. With the defaults, x = 1 gives 0.98 × 0.959 × 0.963 ≈ 0.91.
    return juce::jlimit (-1.0f, 1.0f, (1.0f - 0.1f * s (2)) * outputGain * (x + s (1) * (shaped - x)));
}

FxSaturatorDriveDisplay::FxSaturatorDriveDisplay()
{
    // Clicks reach this component but not its children, so presses and drags always set bands
    // here.
    setInterceptsMouseClicks (true, false);
}

FxSaturatorDriveDisplay::~FxSaturatorDriveDisplay() = default;

void FxSaturatorDriveDisplay::setValues (float s1, float s2, float s3, float s4, float s5, float s6, float s7, float s8,
                                         float s9, float s10)
{
    if (picture::storeClamped (values, { s1, s2, s3, s4, s5, s6, s7, s8, s9, s10 }))
        repaint();
}

juce::String FxSaturatorDriveDisplay::readoutText() const
{
    // Drive and mix are slots 2 and 1 as whole percents. Output maps slot 6 to −9..+9 dB with one
    // decimal, the same mapping the curve's gain uses; for example, 0.48 shows "-0.4dB".
    return "Drive " + juce::String (juce::roundToInt (100.0f * slotValue (values, 2))) + "%   Mix "
           + juce::String (juce::roundToInt (100.0f * slotValue (values, 1))) + "%   Output "
           + juce::String (18.0f * slotValue (values, 6) - 9.0f, 1) + "dB";
}

void FxSaturatorDriveDisplay::mouseDown (const juce::MouseEvent& event)
{
    if (onDragStart)
        onDragStart();
    // The press itself sets the band under it, so a click without movement already changes a
    // drive.
    setBandUnderPointer (event.position);
}

void FxSaturatorDriveDisplay::mouseDrag (const juce::MouseEvent& event)
{
    setBandUnderPointer (event.position);
}

void FxSaturatorDriveDisplay::setBandUnderPointer (juce::Point<float> pointer)
{
    const auto a = areasOf (*this);
    // Points outside the bars area are ignored. A drag that wanders out leaves the values alone
    // and takes effect again once it moves back inside.
    if (pointer.x < a.bx || pointer.x >= a.bx + a.bw || pointer.y < 11.0f || pointer.y >= 11.0f + a.bh)
        return;

    // The column under the pointer, so a drag that crosses into a neighbour moves that band.
    const int band = juce::jlimit (0, 3, (int) ((pointer.x - a.bx) / juce::jmax (a.columnWidth(), 1.0f)));
    // The top edge of the bars is drive 1 and the bottom edge is 0; the jmax guards against a
    // zero-height area. Example: bh = 98 and pointer y = 60 give 1 − 49/98 = 0.5.
    const float drive = clamp01 (1.0f - (pointer.y - 11.0f) / juce::jmax (a.bh, 1.0f));
    // Written into the stored copy at once, so the repaint shows the new height whatever the
    // editor does with onHandleDrag.
    values[(size_t) (saturatorBands[band].slotValue - 1)] = drive;
    if (onHandleDrag)
        onHandleDrag (band, drive);
    repaint();
}

void FxSaturatorDriveDisplay::paint (juce::Graphics& g)
{
    const auto a = areasOf (*this);
    const auto frame = box (1.0f, 1.0f, a.w2, a.h2);
    // The vertical centre of the curve area, where both plotted paths cross zero.
    const float cy = 9.0f + a.ch / 2.0f;

    g.setGradientFill (linear (palette.background.withAlpha (0.72f), { 1.0f, 1.0f }, palette.shadow.withAlpha (0.96f),
                               { 1.0f, 1.0f + a.h2 }));
    g.fillRoundedRectangle (frame, 5.0f);
    g.setColour (palette.outline.withAlpha (0.7f));
    g.drawRoundedRectangle (frame, 5.0f, 1.0f);

    g.setColour (palette.accent.withAlpha (0.08f));
    // A faint grid: the centre cross of the curve area, then quarter lines in both areas.
    g.drawHorizontalLine (juce::roundToInt (cy), 11.0f, 11.0f + a.cw);
    g.drawVerticalLine (juce::roundToInt (11.0f + a.cw / 2.0f), 9.0f, 9.0f + a.ch);
    for (int j = 1; j <= 3; ++j)
    {
        const float f = (float) j / 4.0f;
        g.drawVerticalLine (juce::roundToInt (11.0f + a.cw * f), 9.0f, 9.0f + a.ch);
        g.drawHorizontalLine (juce::roundToInt (9.0f + a.ch * f), 11.0f, 11.0f + a.cw);
        g.drawHorizontalLine (juce::roundToInt (11.0f + a.bh * f), a.bx, a.bx + a.bw);
        g.drawVerticalLine (juce::roundToInt (a.bx + a.bw * f), 11.0f, 11.0f + a.bh);
    }

    juce::Path reference, curve;
    // Eighty samples across x = −1..1. The reference is the identity line, and both paths span
    // 0.45 of the curve height either side of cy, so a full-scale output stays inside the area.
    for (int i = 0; i < 80; ++i)
    {
        const float t = (float) i / 79.0f;
        const float x = 2.0f * t - 1.0f;
        const float px = 11.0f + a.cw * t;
        const juce::Point<float> onReference (px, cy - 0.45f * a.ch * x);
        const juce::Point<float> onCurve (px, cy - 0.45f * a.ch * saturatorCurveOutput (values, x));
        if (i == 0)
        {
            reference.startNewSubPath (onReference);
            curve.startNewSubPath (onCurve);
        }
        else
        {
            reference.lineTo (onReference);
            curve.lineTo (onCurve);
        }
    }
    g.setColour (palette.textMuted.withAlpha (0.24f));
    g.strokePath (reference, juce::PathStrokeType (1.0f));
    g.setColour (alphaByte (palette.accent, 0xEB));
    g.strokePath (curve, juce::PathStrokeType (2.0f));

    // paint draws the same placements getTextLines returns, so the two never disagree.
    const auto text = getTextLines();
    g.setColour (alphaByte (palette.textMuted, 0xB8));
    rsq::gui::drawTextLine (g, text.inLabel);
    rsq::gui::drawTextLine (g, text.outLabel);

    const float q = a.columnWidth();
    for (int k = 0; k < 4; ++k)
    {
        const auto& band = saturatorBands[k];
        // The Air bar is drawn in gold and the other three in the accent colour.
        const auto colour = k == 3 ? palette.gold : palette.accent;
        const float x0 = a.bx + (float) k * q;
        const float c = juce::jmax (q - 4.0f, 0.0f);
        // Each bar is its column less 10 px wide and inset 3 px, so the handle at x0 + c/2 sits on
        // the bar's centre line.
        const float r = juce::jmax (c - 6.0f, 0.0f);
        const float v = clamp01 (slotValue (values, band.slotValue));
        // A value of 1 puts the bar's top at the area's top and 0 at its bottom; the ring handle
        // is centred on that top.
        const float top = 11.0f + (1.0f - v) * a.bh;

        g.setColour (alphaByte (palette.accent, 0x1F));
        g.fillRoundedRectangle (x0 + 3.0f, 11.0f, r, a.bh, 2.0f);
        g.setColour (alphaByte (colour, 0xC7));
        g.fillRoundedRectangle (x0 + 3.0f, top, r, v * a.bh, 2.0f);
        g.setColour (alphaByte (colour, 0xF2));
        g.drawEllipse (x0 + c / 2.0f - 4.5f, top - 4.5f, 9.0f, 9.0f, 1.3f);

        g.setColour (alphaByte (palette.text, 0xB8));
        rsq::gui::drawTextLine (g, text.bandNames[(size_t) k]);
        g.setColour (alphaByte (palette.textMuted, 0xB8));
        rsq::gui::drawTextLine (g, text.bandValues[(size_t) k]);
    }

    g.setColour (alphaByte (palette.text, 0xB8));
    rsq::gui::drawTextLine (g, text.readout);
}

FxSaturatorDriveDisplay::TextLines FxSaturatorDriveDisplay::getTextLines() const
{
    const auto a = areasOf (*this);
    // The layout scale sizes the fonts and the label boxes, and each box is capped by the area it
    // sits in.
    const float s = rsq::gui::layoutScaleOf (*this);
    TextLines lines;

    const float inWidth = juce::jmin (a.cw, 28.0f * s);
    // OUT gets at most what is left of the curve width after the -IN label.
    const float outWidth = juce::jmin (a.cw - inWidth, 32.0f * s);
    const float labelHeight = juce::jmin (a.ch, 12.0f * s);
    const juce::Font axisFont (8.5f * s, juce::Font::plain);
    lines.inLabel = { "-IN", axisFont, juce::Rectangle<float> (11.0f, 9.0f, inWidth, labelHeight).toNearestInt(),
                      juce::Justification::topLeft };
    lines.outLabel = { "OUT", axisFont,
                       juce::Rectangle<float> (11.0f + a.cw - outWidth, 9.0f + a.ch - labelHeight, outWidth, labelHeight)
                           .toNearestInt(),
                       juce::Justification::bottomRight };

    // The readout fills the bottom 14 px of the right part, 5 px in from its sides; each band's
    // value stands on it, its name at the top of its column.
    const float v = juce::jmax (a.h2 - 10.0f, 0.0f);
    const float readoutHeight = juce::jmin (v, 14.0f * s);
    // The readout box ends at h2 − 4. Example: h2 = 118 at scale 1 gives v = 108, a height of 14
    // and a top of 100.
    const float readoutTop = v + 6.0f - readoutHeight;
    lines.readout = { readoutText(), juce::Font (9.0f * s, juce::Font::bold),
                      juce::Rectangle<float> (a.split + 11.0f, readoutTop, juce::jmax (a.w2 - a.split - 20.0f, 0.0f), readoutHeight)
                          .toNearestInt(),
                      juce::Justification::centred };

    const float q = a.columnWidth();
    const float textHeight = 12.0f * s;
    for (int k = 0; k < 4; ++k)
    {
        const auto& band = saturatorBands[k];
        const float x0 = a.bx + (float) k * q;
        const float c = juce::jmax (q - 4.0f, 0.0f);
        const float v01 = clamp01 (slotValue (values, band.slotValue));
        lines.bandNames[(size_t) k] = { band.name, juce::Font (8.5f * s, juce::Font::bold),
                                        juce::Rectangle<float> (x0, 11.0f, c, textHeight).toNearestInt(),
                                        juce::Justification::centredTop };
        // With Body's default value 0.28, this reads "180Hz / 28%". It sits 1 px above the
        // readout.
        lines.bandValues[(size_t) k] = { juce::String (band.frequencyLabel) + " / " + juce::String (juce::roundToInt (100.0f * v01)) + "%",
                                         juce::Font (8.0f * s, juce::Font::bold),
                                         juce::Rectangle<float> (x0, readoutTop - 1.0f - textHeight, c, textHeight).toNearestInt(),
                                         juce::Justification::centredBottom };
    }
    return lines;
}
} // namespace rsq::editor
