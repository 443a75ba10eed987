/*
 * Draws an envelope from four stored values that setEnvelope clamps, repainting only on a change.
 * Paint lays out a header band, a curve area and a letter row inside the shared frame, and the
 * band heights follow the layout scale. envelopeSegmentWidths turns the times into pixel widths.
 * The resulting x positions place the coloured bands, dividers, curve nodes and letters, so all of
 * them stay aligned.
 */
#include "gui/EnvelopeDisplay.h"

#include "gui/DisplayFrame.h"
#include "gui/LayoutScale.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"

#include <cmath>

namespace rsq::gui
{
using namespace paint;

juce::String formatEnvelopeTime (float seconds)
{
    if (seconds < 1.0f)
        return juce::String (juce::roundToInt (seconds * 1000.0f)) + " ms";
    // From 10 s on, one decimal is shown: 10 gives "10.0 s" and 2.5 gives "2.50 s".
    return juce::String (seconds, seconds < 10.0f ? 2 : 1) + " s";
}

void fillVerticalBand (juce::Graphics& g, juce::Rectangle<float> area, float x, float width, juce::Colour colour, float alpha)
{
    g.setColour (colour.withAlpha (alpha));
    g.fillRect (box (x, area.getY(), width, area.getHeight()));
}

EnvelopeSegments envelopeSegmentWidths (float cw, float attack, float decay, float release)
{
    EnvelopeSegments s {};
    // Each width is a clamped fraction of cw on a square-root scale, so short times still get
    // room. With cw = 200 and the default times, attack 0.005 gives a fraction of 0.068, which is
    // raised to 0.08 (16 px). Decay 0.2 gives 0.102 (20.5 px) and release 0.15 gives 0.109 (21.9
    // px).
    s.attack = cw * juce::jlimit (0.08f, 0.3f, std::sqrt (attack / 10.0f) * 0.35f + 0.06f);
    s.decay = cw * juce::jlimit (0.08f, 0.28f, std::sqrt (decay / 10.0f) * 0.3f + 0.06f);
    s.release = cw * juce::jlimit (0.1f, 0.34f, std::sqrt (release / 20.0f) * 0.34f + 0.08f);
    // Sustain takes what is left, but at least 8 px; the defaults above leave it 141.6 px.
    s.sustain = juce::jmax (8.0f, cw - s.attack - s.decay - s.release);
    return s;
}

EnvelopeDisplay::EnvelopeDisplay() = default;
EnvelopeDisplay::~EnvelopeDisplay() = default;

void EnvelopeDisplay::setEnvelope (float newAttack, float newDecay, float newSustain, float newRelease)
{
    newAttack = juce::jlimit (0.001f, 10.0f, newAttack);
    newDecay = juce::jlimit (0.001f, 10.0f, newDecay);
    newSustain = juce::jlimit (0.0f, 1.0f, newSustain);
    newRelease = juce::jlimit (0.001f, 20.0f, newRelease);
    // Values are compared after clamping, so repeating an out-of-range value does not repaint.
    if (newAttack == attack && newDecay == decay && newSustain == sustain && newRelease == release)
        return;
    attack = newAttack;
    decay = newDecay;
    sustain = newSustain;
    release = newRelease;
    repaint();
}

void EnvelopeDisplay::paint (juce::Graphics& g)
{
    const float w = (float) juce::jmax (0, getWidth() - 2), h = (float) juce::jmax (0, getHeight() - 2);
    const float k = isEnabled() ? 1.0f : 0.42f;

    drawDisplayFrame (g, w, h, k);

    // Plot and grid.
    const float pw = juce::jmax (0.0f, w - 24.0f), ph = juce::jmax (0.0f, h - 20.0f);
    g.setGradientFill (vertical (palette.shadow.withAlpha (0.62f), palette.panel.withAlpha (0.16f), 13.0f, 11.0f, ph + 11.0f));
    g.fillRoundedRectangle (box (13.0f, 11.0f, pw, ph), 7.0f);
    g.setColour (palette.outline.withAlpha (0.12f));
    for (int i = 1; i <= 3; ++i)
        g.fillRect ((float) (int) ((float) i * pw * 0.25f + 13.0f), 11.0f, 1.0f, ph);
    for (int i = 1; i <= 2; ++i)
        g.fillRect (13.0f, (float) (int) ((float) i * ph / 3.0f + 11.0f), pw, 1.0f);

    // Layout inside the plot: the text bands follow the layout scale.
    const float s = layoutScaleOf (*this);
    // With h = 120 and scale 1: ph = 100, topBand 18, rest 82, labelBand 16, labelTop 95, cy 31,
    // ch 62 and yb 93. Each band shrinks to whatever remains when the plot is short.
    const float topBand = juce::jmin (ph, 18.0f * s);
    const float rest = ph - topBand;
    const float labelBand = juce::jmin (rest, 16.0f * s);
    const float labelTop = 11.0f + ph - labelBand;
    const float cx0 = 14.0f, cy = 11.0f + topBand + 2.0f;
    const float cw = juce::jmax (0.0f, pw - 2.0f), ch = juce::jmax (0.0f, rest - labelBand - 4.0f);
    const float yb = cy + ch;
    const auto curveArea = box (cx0, cy, cw, ch);

    const auto seg = envelopeSegmentWidths (cw, attack, decay, release);
    const float x1 = cx0, x2 = x1 + seg.attack, x3 = x2 + seg.decay, x4 = x3 + seg.sustain, x5 = cx0 + cw;
    // Sustain 0 puts the plateau on the baseline and 1 at the top of the curve area; the default
    // 0.8 gives 93 - 0.8 * 62 = 43.4 in the example above.
    const float ys = yb - sustain * (yb - cy);

    fillVerticalBand (g, curveArea, x1, seg.attack, palette.accent, 0.02f);
    fillVerticalBand (g, curveArea, x2, seg.decay, palette.primary, 0.018f);
    fillVerticalBand (g, curveArea, x3, seg.sustain, palette.gold, 0.016f);
    fillVerticalBand (g, curveArea, x4, seg.release, palette.primary, 0.016f);

    g.setColour (alphaByte (palette.outline, 46));
    for (const float x : { x2, x3, x4 })
        g.fillRect ((float) (int) x, cy, 1.0f, ch);

    // The shape: a straight attack, curved decay and release.
    juce::Path shape;
    shape.startNewSubPath (x1, yb);
    shape.lineTo (x2, cy);
    // The control point sits 36% across the decay and 70% of the way down to the sustain level, so
    // the curve falls fast and then flattens; the release does the same with 45% and 72%.
    shape.quadraticTo (x2 + seg.decay * 0.36f, cy + (ys - cy) * 0.7f, x3, ys);
    shape.lineTo (x4, ys);
    shape.quadraticTo (x4 + seg.release * 0.45f, ys + (yb - ys) * 0.72f, x5, yb);

    // The fill copies the shape and closes it along the baseline back to the start.
    auto area = shape;
    area.lineTo (x5, yb);
    area.lineTo (x1, yb);
    area.closeSubPath();
    g.setGradientFill (vertical (alphaByte (palette.gold, 31), alphaByte (palette.accent, 5), x1, cy, yb));
    g.fillPath (area);

    g.setColour (alphaByte (palette.gold, 31));
    g.strokePath (shape, juce::PathStrokeType (8.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (palette.gold.interpolatedWith (palette.primaryBright, 0.28f));
    g.strokePath (shape, juce::PathStrokeType (2.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (alphaByte (palette.gold, 148));
    // The sustain plateau is drawn again, thicker, so it stands out from the curve.
    g.drawLine (x3, ys, x4, ys, 2.0f);

    // Each node is drawn as a halo, a solid dot and a small highlight just above its centre.
    for (const auto node : { juce::Point<float> (x1, yb), { x2, cy }, { x3, ys }, { x4, ys }, { x5, yb } })
    {
        g.setColour (alphaByte (palette.gold, 46));
        g.fillEllipse (node.x - 6.0f, node.y - 6.0f, 12.0f, 12.0f);
        g.setColour (alphaByte (palette.accent, 184));
        g.fillEllipse (node.x - 3.7f, node.y - 3.7f, 7.4f, 7.4f);
        g.setColour (alphaByte (juce::Colours::white, 61));
        g.fillEllipse (node.x - 1.2f, node.y - 2.2f, 2.4f, 2.4f);
    }

    // Header: the name, then decay and release times.
    g.setFont (juce::Font (10.8f * s, juce::Font::bold));
    // The header widths are taken in turn from what is left of pw: at pw = 176 and scale 1, volume
    // gets 92, decay 84 and release 0.
    const float volumeWidth = juce::jmin (pw, 92.0f * s);
    const float decayWidth = juce::jmin (pw - volumeWidth, 112.0f * s);
    const float releaseWidth = juce::jmin (pw - volumeWidth - decayWidth, 116.0f * s);
    const auto headerText = [&] (const juce::String& text, float x, float width, juce::Justification justification) {
        const auto band = box (x, 11.0f, width, topBand).toNearestInt();
        fitText (g, text, band.getX(), band.getY(), band.getWidth(), band.getHeight(), justification);
    };
    g.setColour (palette.text.interpolatedWith (palette.gold, 0.26f));
    headerText ("Volume", 13.0f, volumeWidth, juce::Justification::centredLeft);
    g.setColour (alphaByte (palette.gold, 224));
    headerText ("D " + formatEnvelopeTime (decay), 13.0f + volumeWidth, decayWidth, juce::Justification::centred);
    // The release text is aligned to the plot's right edge rather than placed after the decay
    // text.
    headerText ("R " + formatEnvelopeTime (release), 13.0f + pw - releaseWidth, releaseWidth, juce::Justification::centredRight);

    // Label row.
    g.setColour (alphaByte (palette.shadow, 112));
    g.fillRoundedRectangle (box (13.0f, labelTop + 2.0f, pw, labelBand - 4.0f), 4.0f);
    g.setFont (juce::Font (9.4f * s, juce::Font::bold));
    const std::tuple<const char*, float, float, juce::Colour> letters[] {
        { "A", x1, seg.attack, alphaByte (palette.textSecondary, 189) },
        { "D", x2, seg.decay, alphaByte (palette.textSecondary, 189) },
        { "S", x3, seg.sustain, alphaByte (palette.gold, 199) },
        { "R", x4, seg.release, alphaByte (palette.textSecondary, 189) },
    };
    // Each letter is centred over its segment, so it moves with the widths.
    for (const auto& [letter, x, width, colour] : letters)
    {
        g.setColour (colour);
        g.drawText (letter, box (x, labelTop, width, labelBand).toNearestInt(), juce::Justification::centred, false);
    }
}
} // namespace rsq::gui
