/*
 * Draws an equaliser slot's response and lets the user drag its three band handles. Each band maps
 * its normalised frequency geometrically across its own Hz range and its normalised gain onto ±12
 * dB. eqCurveLevelDb blends a low shelf, a mid bell and a high shelf from these values, and paint
 * samples that curve across the plot. A press picks the nearest handle, and a drag turns the
 * pointer back into that band's frequency and gain, stores them locally and reports them through
 * onHandleDrag. plotOf fixes the geometry that paint, the handles and the texts share.
 */
#include "editor/FxEqCurveDisplay.h"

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

// A frequency value of 0 maps to lowHz and 1 to highHz, geometric in between. The ranges overlap,
// so neighbouring handles can pass each other.
struct EqBand
{
    const char* label;
    float lowHz, highHz;
};

// clang-format off
constexpr EqBand eqBands[3] {
    // label    range (Hz)
    { "LOW",    40.0f,   420.0f },
    { "MID",   240.0f,  4200.0f },
    { "HIGH", 2400.0f, 18000.0f },
};

// getTextLines labels one axis label per entry of axisLabels, so this table needs at least six
// entries.
struct GridLine
{
    float hz;
    const char* label;
};

constexpr GridLine gridLines[] {
    { 50.0f, "50" }, { 100.0f, "100" }, { 300.0f, "300" }, { 1000.0f, "1k" }, { 3000.0f, "3k" }, { 10000.0f, "10k" },
};
// clang-format on

juce::Colour bandColour (int band)
{
    return band == 0 ? palette.gold : band == 1 ? palette.accent : palette.primary;
}

// The low band's default of 0.36 gives 40 × 10.5^0.36 ≈ 93 Hz.
float bandHz (const FxEqCurveDisplay::Values& values, int band)
{
    const auto& b = eqBands[band];
    return b.lowHz * std::pow (b.highHz / b.lowHz, clamp01 (values[(size_t) (3 * band)]));
}

// Gain sits at index 3 × band + 2: 0 maps to -12 dB, 0.5 to 0 dB and 1 to +12 dB.
float bandGainDb (const FxEqCurveDisplay::Values& values, int band) { return 24.0f * values[(size_t) (3 * band + 2)] - 12.0f; }

float axisFraction (float hz) { return picture::axisFraction (hz, 20.0f, 20000.0f); }

// The plot inside the frame: 10 px in from the sides, 8 px from the top and bottom.
struct Plot
{
    float x, y, w, h;

    juce::Rectangle<float> area() const { return { x, y, w, h }; }

    // +-18 dB reach 0.46 of the height above and below the 0 dB centre line.
    float yOfDb (float dB) const { return y + h / 2.0f - (juce::jlimit (-18.0f, 18.0f, dB) / 18.0f) * 0.46f * h; }
};

// The frame starts 1 px in and is 2 px smaller than the component. A 300 × 120 component gives a
// plot at (11, 9) of size 278 × 102, and sizes never go negative.
Plot plotOf (const juce::Component& c)
{
    const float w2 = (float) juce::jmax (c.getWidth() - 2, 0), h2 = (float) juce::jmax (c.getHeight() - 2, 0);
    return { 11.0f, 9.0f, juce::jmax (w2 - 20.0f, 0.0f), juce::jmax (h2 - 16.0f, 0.0f) };
}

// Eases 0..1 with zero slope at both ends; 0.5 stays 0.5.
float smoothStep (float s) { return s * s * (3.0f - 2.0f * s); }
} // namespace

// The low weight falls from 1 to 0 over a window of half-width wL centred on the low handle's x.
// The high weight rises over a window centred on the high handle. The mid weight is a Gaussian
// whose width shrinks as Q grows, from 0.16 at Q 0 to 0.06 at Q 1. The weights are not normalised,
// so overlapping bands add, and at the low handle's own x its gain counts half.
float eqCurveLevelDb (const FxEqCurveDisplay::Values& values, float t)
{
    const float xL = axisFraction (bandHz (values, 0)), xM = axisFraction (bandHz (values, 1)),
                xH = axisFraction (bandHz (values, 2));
    const float qL = values[1], qM = values[4], qH = values[7];

    const float wL = 0.16f + 0.06f * qL;
    const float lowWeight = 1.0f - smoothStep (clamp01 ((t - (xL - wL)) / (2.0f * wL)));
    const float wH = 0.16f + 0.06f * qH;
    const float highWeight = smoothStep (clamp01 ((t - (xH - wH)) / (2.0f * wH)));
    const float wM = juce::jmax (0.16f - 0.1f * qM, 0.035f);
    const float d = (t - xM) / wM;
    const float midWeight = std::exp (-d * d);

    return bandGainDb (values, 1) * midWeight + bandGainDb (values, 0) * lowWeight + bandGainDb (values, 2) * highWeight;
}

// The display takes clicks itself; its children take none.
FxEqCurveDisplay::FxEqCurveDisplay()
{
    setInterceptsMouseClicks (true, false);
}

FxEqCurveDisplay::~FxEqCurveDisplay() = default;

void FxEqCurveDisplay::setValues (float lowFreq, float lowQ, float lowGain, float midFreq, float midQ, float midGain,
                                  float highFreq, float highQ, float highGain)
{
    if (picture::storeClamped (values, { lowFreq, lowQ, lowGain, midFreq, midQ, midGain, highFreq, highQ, highGain }))
        repaint();
}

// Gains reach only ±12 dB on the ±18 dB scale, so handles stay within about 0.31 of the plot
// height from the centre line.
juce::Point<float> FxEqCurveDisplay::handleCentre (int band) const
{
    const auto p = plotOf (*this);
    return { p.x + p.w * axisFraction (bandHz (values, band)), p.yOfDb (bandGainDb (values, band)) };
}

juce::String FxEqCurveDisplay::readoutText() const
{
    juce::String text;
    const char* const names[] = { "Low ", "   Mid ", "   High " };
    for (int band = 0; band < 3; ++band)
        text << names[band] << formatDisplayFrequency (bandHz (values, band)) << " "
             << formatDisplayGain (bandGainDb (values, band));
    return text;
}

// onDragStart runs before any value moves. The chosen handle then jumps to the pointer, so a click
// alone moves it.
void FxEqCurveDisplay::mouseDown (const juce::MouseEvent& event)
{
    if (onDragStart)
        onDragStart();
    selectedHandle = picture::nearestHandle (event.position, 3, [this] (int band) { return handleCentre (band); });
    moveSelectedHandle (event.position);
}

void FxEqCurveDisplay::mouseDrag (const juce::MouseEvent& event)
{
    moveSelectedHandle (event.position);
}

void FxEqCurveDisplay::moveSelectedHandle (juce::Point<float> pointer)
{
    const auto p = plotOf (*this);
    if (! picture::insideDragArea (pointer, p.area()))
        return;

    // Any selection other than 0 or 1 counts as the high band, which keeps the eqBands index in
    // range.
    if (selectedHandle != 0 && selectedHandle != 1)
        selectedHandle = 2;
    const auto& band = eqBands[selectedHandle];

    const float xn = clamp01 ((pointer.x - p.x) / juce::jmax (p.w, 1.0f));
    // Inverts the 20 Hz..20 kHz axis, then limits to the band's range and inverts bandHz. The
    // plot's middle is about 632 Hz, which gives the mid band about 0.34 and pins the low band at
    // 1.
    const float hz = 20.0f * std::pow (1000.0f, xn);
    const float frequency = clamp01 (std::log (juce::jlimit (band.lowHz, band.highHz, hz) / band.lowHz)
                                     / std::log (band.highHz / band.lowHz));
    // The whole gain range spans +-0.46 of the plot height, while the picture draws +-18 dB there:
    // the handle settles at two thirds of the pointer's distance from the 0 dB line.
    const float gain = clamp01 (0.5f - (pointer.y - (p.y + p.h / 2.0f)) / juce::jmax (0.92f * p.h, 1.0f));

    // The local copy changes before the callback, so the handle redraws in its new place without
    // waiting for setValues.
    values[(size_t) (3 * selectedHandle)] = frequency;
    values[(size_t) (3 * selectedHandle + 2)] = gain;
    if (onHandleDrag)
        onHandleDrag (selectedHandle, frequency, gain);
    repaint();
}

void FxEqCurveDisplay::paint (juce::Graphics& g)
{
    const float w2 = (float) juce::jmax (getWidth() - 2, 0), h2 = (float) juce::jmax (getHeight() - 2, 0);
    const auto frame = box (1.0f, 1.0f, w2, h2);
    const auto p = plotOf (*this);

    g.setGradientFill (linear (alphaByte (palette.background, 0xB2), { 1.0f, 1.0f }, alphaByte (palette.shadow, 0xF0),
                               { 1.0f, 1.0f + h2 }));
    g.fillRoundedRectangle (frame, 5.0f);
    g.setColour (alphaByte (palette.outline, 0xB2));
    g.drawRoundedRectangle (frame, 5.0f, 1.0f);

    g.setColour (alphaByte (palette.accent, 0x16));
    for (const auto& line : gridLines)
        g.drawVerticalLine (juce::roundToInt (p.x + p.w * axisFraction (line.hz)), p.y, p.y + p.h);
    for (int j = 1; j <= 3; ++j)
        g.drawHorizontalLine (juce::roundToInt (p.y + p.h * (float) j / 4.0f), p.x, p.x + p.w);

    const float zeroY = p.y + p.h / 2.0f;
    juce::Path curve, fill;
    fill.startNewSubPath (p.x, zeroY);
    // 96 samples from t = 0 to 1. The fill path starts and ends on the 0 dB line, so it shades the
    // area between the curve and that line.
    for (int k = 0; k < 96; ++k)
    {
        const float t = (float) k / 95.0f;
        const juce::Point<float> point (p.x + p.w * t, p.yOfDb (eqCurveLevelDb (values, t)));
        if (k == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
        fill.lineTo (point);
    }
    fill.lineTo (p.x + p.w, zeroY);
    fill.closeSubPath();

    g.setColour (alphaByte (palette.primary, 0x1F));
    g.fillPath (fill);
    g.setColour (alphaByte (palette.gold, 0x8C));
    g.drawHorizontalLine (juce::roundToInt (zeroY), p.x, p.x + p.w);
    g.setColour (alphaByte (palette.accent, 0xEB));
    g.strokePath (curve, juce::PathStrokeType (2.0f));

    const auto text = getTextLines();
    for (int band = 0; band < 3; ++band)
    {
        const auto c = handleCentre (band);
        const auto colour = bandColour (band);
        g.setColour (alphaByte (colour, 0x2E));
        g.fillEllipse (c.x - 7.0f, c.y - 7.0f, 14.0f, 14.0f);
        g.setColour (alphaByte (colour, 0xF2));
        g.drawEllipse (c.x - 5.5f, c.y - 5.5f, 11.0f, 11.0f, 1.5f);
        rsq::gui::drawTextLine (g, text.handleLabels[(size_t) band]);
    }

    g.setColour (alphaByte (palette.text, 0xC7));
    rsq::gui::drawTextLine (g, text.readout);

    g.setColour (alphaByte (palette.textMuted, 0xB8));
    for (const auto& label : text.axisLabels)
        rsq::gui::drawTextLine (g, label);
}

// Each handle label starts 7 px to the right of its handle's centre and is centred on it
// vertically.
FxEqCurveDisplay::TextLines FxEqCurveDisplay::getTextLines() const
{
    const float s = rsq::gui::layoutScaleOf (*this);
    const auto px = [s] (float designLength) { return rsq::gui::scaledPixels (designLength, s); };
    const float h2 = (float) juce::jmax (getHeight() - 2, 0);
    const auto p = plotOf (*this);
    TextLines lines;

    for (int band = 0; band < 3; ++band)
    {
        const auto c = handleCentre (band);
        lines.handleLabels[(size_t) band] = { eqBands[band].label, juce::Font (9.0f * s, juce::Font::bold),
                                              { juce::roundToInt (c.x + 7.0f), juce::roundToInt (c.y) - px (8.0f), px (58.0f), px (16.0f) },
                                              juce::Justification::centredLeft };
    }

    // The readout fills the bottom of the frame, 5 px in from the sides; the axis labels stand on it.
    const int v = juce::jmax ((int) h2 - 12, 0);
    // When h2 is 118, v is 106 and the readout ends at y 113. Its height is capped at v, so its
    // top never rises above y 7, and the axis labels sit directly above it.
    const int readoutHeight = juce::jmin (v, px (13.0f));
    const int readoutTop = v + 7 - readoutHeight;
    lines.readout = { readoutText(), juce::Font (9.5f * s, juce::Font::bold), { 11, readoutTop, (int) p.w, readoutHeight },
                      juce::Justification::centred };

    const int labelHeight = px (12.0f), labelWidth = px (36.0f);
    for (size_t i = 0; i < lines.axisLabels.size(); ++i)
    {
        const float x = p.x + p.w * axisFraction (gridLines[i].hz);
        lines.axisLabels[i] = { gridLines[i].label, juce::Font (8.4f * s, juce::Font::plain),
                                { juce::roundToInt (x) - labelWidth / 2, readoutTop - labelHeight, labelWidth, labelHeight },
                                juce::Justification::centred };
    }
    return lines;
}
} // namespace rsq::editor
