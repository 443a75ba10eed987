/*
 * Draws an approximate response curve for a filter model at a normalised cutoff and resonance.
 * setFilterState clamps and stores the values and repaints only on a change above a small
 * threshold. The frame and guide lines are rendered into a cached image, which is rebuilt after a
 * resize, a size mismatch or a change of enabled state. Each paint draws that image, then a
 * 96-point curve from filterCurveOffset, then the cutoff marker.
 */
#include "gui/FilterCurveDisplay.h"

#include "dsp/filters/FilterModels.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"
#include "gui/PanelPainter.h"

#include <cmath>

namespace rsq::gui
{
using namespace paint;

FilterCurveShape filterCurveShapeOf (int model)
{
    namespace response = rsq::dsp::FilterResponse;
    // Only the model's response kind matters; bandpass and peak share one shape.
    switch (rsq::dsp::filterModelInfo (model).response)
    {
        case response::highpass: return FilterCurveShape::highpass;
        case response::bandpass:
        case response::peak: return FilterCurveShape::band;
        case response::notch: return FilterCurveShape::notch;
        default: return FilterCurveShape::lowpass; // lowpass, multi-output and none
    }
}

float filterCurveOffset (FilterCurveShape shape, float t, float cutoff, float resonance, float ph)
{
    const float distance = std::abs (t - cutoff);
    switch (shape)
    {
        case FilterCurveShape::band:
            // Gives the full 0.74 * ph at the cutoff, falling linearly to 0 at distance 1/(5 + 8 *
            // resonance): 0.2 at resonance 0 and about 0.077 at resonance 1.
            return (1.0f - juce::jlimit (0.0f, 1.0f, distance * (resonance * 8.0f + 5.0f))) * ph * 0.74f;
        case FilterCurveShape::notch:
            // Mirrors the band shape: a dip to 0.18 of the full height at the cutoff.
            return ph * juce::jlimit (0.18f, 1.0f, distance * (resonance * 8.0f + 5.0f)) * 0.74f;
        case FilterCurveShape::lowpass:
        case FilterCurveShape::highpass:
        default:
        {
            // A logistic step at the cutoff whose steepness grows from 10 to 20 with resonance. At
            // t = cutoff it is 0.5, so a lowpass at resonance 1 reaches 0.37 * ph plus a peak of
            // 0.36 * ph, 0.73 * ph in all.
            const float s = 1.0f / (1.0f + std::exp (-(t - cutoff) * (resonance * 10.0f + 10.0f)));
            const float level = shape == FilterCurveShape::highpass ? s : 1.0f - s;
            const float peak = ph * 0.36f * resonance;
            return level * ph * 0.74f + std::exp (-distance * 34.0f) * peak;
        }
    }
}

FilterCurveDisplay::FilterCurveDisplay() = default;
FilterCurveDisplay::~FilterCurveDisplay() = default;

void FilterCurveDisplay::setFilterState (float newCutoff, float newResonance, int newModel)
{
    newCutoff = juce::jlimit (0.0f, 1.0f, newCutoff);
    newResonance = juce::jlimit (0.0f, 1.0f, newResonance);
    // Small jitter of the pushed values must not repaint.
    if (std::abs (newCutoff - cutoff) < 0.0008f && std::abs (newResonance - resonance) < 0.0015f && newModel == model)
        return;
    // The stored values change only here, so a slow drift of tiny steps accumulates until it
    // crosses the threshold and repaints.
    cutoff = newCutoff;
    resonance = newResonance;
    model = newModel;
    repaint();
}

void FilterCurveDisplay::renderBackground()
{
    const int W = getWidth(), H = getHeight();
    // The enabled state is recorded so that paint can tell when the cache is stale.
    backgroundEnabled = isEnabled();
    background = juce::Image (juce::Image::ARGB, W, H, true);
    ++backgroundRenders;

    juce::Graphics g (background);
    const auto frame = box (1.0f, 1.0f, (float) W - 2.0f, (float) H - 2.0f);
    drawPanelBackground (g, frame, false, backgroundEnabled, {});
    g.setColour (juce::Colours::white.withAlpha (backgroundEnabled ? 0.06f : 0.025f));
    g.drawRoundedRectangle (frame, 5.0f, 1.0f);

    // Uses the same inset as paint, 9 pixels at the sides and 7 at the top and bottom, with guide
    // lines at the middle and at the baseline.
    const float pw = (float) juce::jmax (0, W - 18), ph = (float) juce::jmax (0, H - 14);
    g.setColour (palette.outline.withAlpha (0.1f));
    g.drawLine (9.0f, 7.0f + ph / 2.0f, 9.0f + pw, 7.0f + ph / 2.0f, 1.0f);
    g.drawLine (9.0f, 7.0f + ph, 9.0f + pw, 7.0f + ph, 1.0f);
}

void FilterCurveDisplay::resized()
{
    // Dropping the image makes the next paint render it at the new size.
    background = {};
}

void FilterCurveDisplay::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    // A zero-sized component never renders, and the image is drawn only when it is valid.
    if (W > 0 && H > 0
        && (! background.isValid() || background.getWidth() != W || background.getHeight() != H
            || backgroundEnabled != isEnabled()))
        renderBackground();
    if (background.isValid() && ! g.isClipEmpty())
        g.drawImageAt (background, 0, 0);

    const float pw = (float) juce::jmax (0, W - 18), ph = (float) juce::jmax (0, H - 14);
    const float baseY = 7.0f + ph;
    const float cutoffX = pw * cutoff + 9.0f;
    const auto shape = filterCurveShapeOf (model);

    juce::Path curve;
    for (int i = 0; i < 96; ++i)
    {
        // The points run from t = 0 to t = 1 inclusive, one per 95th of the width.
        const float t = (float) i / 95.0f;
        const juce::Point<float> point (pw * t + 9.0f, baseY - filterCurveOffset (shape, t, cutoff, resonance, ph));
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    if (! curve.isEmpty() && ! g.isClipEmpty())
    {
        auto area = curve;
        area.lineTo (pw + 9.0f, baseY);
        area.lineTo (9.0f, baseY);
        area.closeSubPath();
        auto fill = vertical (alphaByte (palette.accent, 36), juce::Colours::transparentBlack, 9.0f, 7.0f, baseY);
        fill.addColour (0.72, alphaByte (palette.primary, 11));
        g.setGradientFill (fill);
        g.fillPath (area);

        const juce::PathStrokeType glow (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (alphaByte (palette.accent, 41));
        g.strokePath (curve, glow);
        g.setColour (palette.accent.interpolatedWith (juce::Colours::white, 0.1f));
        g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (alphaByte (palette.gold, 26));
    // A 10 px soft band, a line and a dot at its top mark the cutoff.
    g.fillRect (box (cutoffX - 5.0f, 7.0f, 10.0f, ph));
    g.setColour (alphaByte (palette.gold, 173));
    g.drawLine (cutoffX, 7.0f, cutoffX, baseY, 1.3f);
    g.setColour (palette.gold);
    g.fillEllipse (cutoffX - 3.0f, 9.0f, 6.0f, 6.0f);
}
} // namespace rsq::gui
