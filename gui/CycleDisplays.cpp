/*
 * Draws one period of a wave or an LFO shape that the editor pushes in as a vector of samples,
 * scrolled by a phase. The float setters reject non-finite numbers, clamp to 0..1 and repaint only
 * on a real change; a new vector repaints only when it differs element by element. At paint time
 * mapCycle rescales the samples around the midpoint of their extremes and builds a stroke path and
 * a fill to the centre line, starting at the sample that getRotation gives. Both displays show a
 * sine cycle until real samples arrive.
 */
#include "gui/CycleDisplays.h"

#include "gui/DisplayFrame.h"
#include "gui/LayoutScale.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"

#include <algorithm>
#include <cmath>

namespace rsq::gui
{
using namespace paint;

namespace
{
std::vector<float> sineCycle (int length)
{
    // One period with no repeated end point: sample i is sin(2*pi*i/length), so with 128 samples,
    // sample 32 is 1.
    std::vector<float> cycle ((size_t) length);
    for (int i = 0; i < length; ++i)
        cycle[(size_t) i] = std::sin (juce::MathConstants<float>::twoPi * (float) i / (float) length);
    return cycle;
}

// The float setters' rule: clamp, and repaint only on a real change. A value that is not a number
// is ignored: a phase of NaN would turn into a rotation that indexes outside the cycle.
bool storeChanged (float& stored, float value)
{
    // Infinities are rejected as well as NaN.
    if (! std::isfinite (value))
        return false;
    // The value is clamped before the comparison, so pushing 1.3 twice repaints only once, because
    // both pushes store 1.
    value = juce::jlimit (0.0f, 1.0f, value);
    if (value == stored)
        return false;
    stored = value;
    return true;
}

bool storeChanged (std::vector<float>& stored, std::vector<float>& value)
{
    if (value == stored)
        return false;
    // The argument is moved from only on a change; an equal vector is left untouched.
    stored = std::move (value);
    return true;
}

void drawGrid (juce::Graphics& g, float ox, float oy, float pw, float ph, int columns)
{
    // Draws vertical lines at each 1/columns step, snapped down to whole pixels: pw = 100, columns
    // = 4 and ox = 6 give x = 31, 56 and 81. Then three horizontal lines go at the quarter
    // heights. The vertical lines are skipped when ph is 0, and the horizontal ones when pw is 0.
    if (ph > 0.0f)
        for (int i = 1; i < columns; ++i)
            g.fillRect ((float) (int) ((float) i * pw / (float) columns + ox), oy, 1.0f, ph);
    if (pw > 0.0f)
        for (int i = 1; i <= 3; ++i)
            g.fillRect (ox, (float) (int) ((float) i * ph * 0.25f + oy), pw, 1.0f);
}
} // namespace

float normaliseAround (float value, float centre, float halfRange)
{
    // A flat range maps every value to the centre instead of dividing by almost zero.
    if (halfRange <= 0.0001f)
        return 0.0f;
    return juce::jlimit (-1.0f, 1.0f, (value - centre) / halfRange);
}

CyclePaths mapCycle (const std::vector<float>& samples, float ox, float oy, float pw, float ph, int rotation)
{
    CyclePaths paths;
    const int n = (int) samples.size();
    const float cy = oy + ph / 2.0f;
    // The fill starts and ends on the centre line, so once closed it covers the area between the
    // curve and that line.
    paths.fill.startNewSubPath (ox, cy);
    if (n > 0)
    {
        const auto [lo, hi] = std::minmax_element (samples.begin(), samples.end());
        // Centring on the midpoint of the extremes keeps an offset cycle, such as 0.2..1.0, in the
        // middle of the plot.
        const float mid = (*lo + *hi) / 2.0f;
        // A cycle of little swing is not enlarged beyond the swing of a range of 0.5.
        const float half = juce::jmax ((*hi - *lo) / 2.0f, 0.25f);
        for (int i = 0; i < n; ++i)
        {
            // The first point lands on ox and the last on ox + pw; jmax keeps a one-sample cycle
            // from dividing by zero.
            const float x = ox + pw * (float) i / (float) juce::jmax (n - 1, 1);
            // The extremes reach 0.48 * ph from the centre. For example, a cycle spanning
            // -0.1..0.1 has half = 0.25, so its peak normalises to 0.4 and sits 0.192 * ph above
            // the centre. The modulo wraps the rotated index back into the cycle.
            const float y = cy - ph * normaliseAround (samples[(size_t) ((i + rotation) % n)], mid, half) * 0.48f;
            if (i == 0)
                paths.line.startNewSubPath (x, y);
            else
                paths.line.lineTo (x, y);
            paths.fill.lineTo (x, y);
        }
    }
    paths.fill.lineTo (ox + pw, cy);
    paths.fill.closeSubPath();
    return paths;
}

WaveformDisplay::WaveformDisplay() : samples (sineCycle (128)) {}
WaveformDisplay::~WaveformDisplay() = default;

void WaveformDisplay::setSamples (std::vector<float> newSamples)
{
    if (storeChanged (samples, newSamples))
        repaint();
}

void WaveformDisplay::setPhase (float newPhase)
{
    if (storeChanged (phase, newPhase))
        repaint();
}

void WaveformDisplay::setShapeValue (float newShapeValue)
{
    if (storeChanged (shapeValue, newShapeValue))
        repaint();
}

int WaveformDisplay::getRotation() const noexcept
{
    const int n = (int) samples.size();
    // Adds half a cycle, so phase 0 starts at sample n/2: with n = 128, phase 0 gives 64 and phase
    // 0.25 gives 96. Phase 1 gives 192, which mapCycle's modulo wraps.
    return (int) ((float) n * phase) + n / 2;
}

void WaveformDisplay::paint (juce::Graphics& g)
{
    const float w = (float) juce::jmax (0, getWidth() - 2), h = (float) juce::jmax (0, getHeight() - 2);

    g.setColour (alphaByte (juce::Colours::black, 122));
    g.fillRoundedRectangle (box (1.0f, 4.0f, w, h), 7.0f);
    auto body = vertical (juce::Colour (0xff09182au), juce::Colour (0xff01040au), 1.0f, 1.0f, h + 1.0f);
    body.addColour (0.38, juce::Colour (0xff06101fu));
    body.addColour (0.78, palette.shadow);
    g.setGradientFill (body);
    g.fillRoundedRectangle (box (1.0f, 1.0f, w, h), 6.0f);
    g.setGradientFill (radial (alphaByte (palette.primaryBright, 13), { 1.0f, 1.0f }, juce::Colours::transparentBlack,
                               { w + 1.0f, h + 1.0f }));
    g.fillRoundedRectangle (box (2.0f, 2.0f, w - 2.0f, h - 2.0f), 6.0f);
    g.setColour (alphaByte (palette.outline, 163));
    g.drawRoundedRectangle (box (1.0f, 1.0f, w, h), 6.0f, 1.0f);
    g.setColour (alphaByte (palette.accent, 13));
    g.drawRoundedRectangle (box (2.0f, 2.0f, w - 2.0f, h - 2.0f), 5.0f, 1.0f);

    const float pw = juce::jmax (0.0f, w - 10.0f), ph = juce::jmax (0.0f, h - 10.0f);
    g.setColour (alphaByte (palette.outline, 36));
    drawGrid (g, 6.0f, 6.0f, pw, ph, 4);
    g.setColour (alphaByte (juce::Colours::white, 6));
    g.fillRoundedRectangle (box (6.0f, 6.0f, pw, 1.0f), 1.0f);
    g.setColour (alphaByte (palette.primary, 9));
    g.drawRoundedRectangle (box (5.0f, 5.0f, pw + 2.0f, ph + 2.0f), 3.0f, 1.0f);

    const auto paths = mapCycle (samples, 6.0f, 6.0f, pw, ph, getRotation());
    g.setColour (alphaByte (palette.primaryBright, 46));
    g.fillPath (paths.fill);
    g.setColour (alphaByte (palette.primaryBright, 71));
    g.strokePath (paths.line, juce::PathStrokeType (5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    g.setColour (palette.primaryBright.interpolatedWith (juce::Colours::white, 0.24f));
    g.strokePath (paths.line, juce::PathStrokeType (2.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

    g.setColour (alphaByte (palette.primaryBright, 23));
    // Draws a fixed centre line, then the phase marker, which sits at the centre for phase 0 and
    // wraps round: phase 0.7 puts it at 0.2 * pw.
    g.drawLine (pw / 2.0f + 6.0f, 6.0f, pw / 2.0f + 6.0f, ph + 6.0f, 1.0f);
    const float markerX = std::fmod (phase + 0.5f, 1.0f) * pw + 6.0f;
    g.setColour (alphaByte (palette.accent, 46));
    g.drawLine (markerX, 6.0f, markerX, ph + 6.0f, 1.0f);
}

LfoDisplay::LfoDisplay() : samples (sineCycle (512)) {}
LfoDisplay::~LfoDisplay() = default;

void LfoDisplay::setSamples (std::vector<float> newSamples)
{
    if (storeChanged (samples, newSamples))
        repaint();
}

void LfoDisplay::setCaption (const juce::String& text)
{
    if (text == caption)
        return;
    caption = text;
    repaint();
}

void LfoDisplay::setLevel (float newLevel)
{
    if (storeChanged (level, newLevel))
        repaint();
}

void LfoDisplay::setPhase (float newPhase)
{
    if (storeChanged (phase, newPhase))
        repaint();
}

void LfoDisplay::setPosition (float newPosition)
{
    if (storeChanged (position, newPosition))
        repaint();
}

int LfoDisplay::getRotation() const noexcept
{
    // There is no half-cycle offset here, so phase 0 starts at sample 0.
    return (int) ((float) samples.size() * phase);
}

void LfoDisplay::paint (juce::Graphics& g)
{
    const float w = (float) juce::jmax (0, getWidth() - 2), h = (float) juce::jmax (0, getHeight() - 2);
    // k is passed only to the frame; the grid, curve and caption are drawn at full strength.
    const float k = isEnabled() ? 1.0f : 0.42f;

    drawDisplayFrame (g, w, h, k);

    const float pw = juce::jmax (0.0f, w - 12.0f), ph = juce::jmax (0.0f, h - 10.0f);
    const float cy = ph / 2.0f + 6.0f;
    g.setColour (alphaByte (palette.outline, 41));
    drawGrid (g, 7.0f, 6.0f, pw, ph, 8);
    g.setColour (alphaByte (palette.gold, 41));
    g.drawLine (7.0f, cy, pw + 7.0f, cy, 1.0f);

    const auto paths = mapCycle (samples, 7.0f, 6.0f, pw, ph, getRotation());
    // Level raises the fill and glow opacity by up to 0.1: level 1 gives 0.22 and 0.34, and level
    // 0 gives 0.12 and 0.24.
    g.setColour (palette.accent.withAlpha (level * 0.1f + 0.12f));
    g.fillPath (paths.fill);
    g.setColour (palette.accent.withAlpha (level * 0.1f + 0.24f));
    g.strokePath (paths.line, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (palette.accent.interpolatedWith (juce::Colours::white, 0.26f));
    g.strokePath (paths.line, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float markerX = pw * phase + 7.0f;
    g.setColour (alphaByte (palette.gold, 107));
    g.drawLine (markerX, 6.0f, markerX, ph + 6.0f, 1.1f);

    const float s = layoutScaleOf (*this);
    g.setFont (juce::Font (10.0f * s, juce::Font::bold));
    g.setColour (alphaByte (palette.textSecondary, 204));
    g.drawText (caption, 7, 6, juce::roundToInt (pw), scaledPixels (18.0f, s), juce::Justification::centredRight, false);
}
} // namespace rsq::gui
