/*
 * Paints the framed card behind titled sections and works out where its title goes.
 * drawPanelBackground stacks, in order, a drop shadow, a vertical body gradient, highlight, glow
 * and shade layers, a tiled grain clipped to the inner rectangle, outlines, a header sheen and
 * side lines, then the title when one is given. panelTitleLayout and drawTitle both call
 * titleInCard on the same card edge, so the reported layout matches what is painted. The grain
 * image is built once per process in a function-local static, and grainBuilds counts those builds.
 */
#include "gui/PanelPainter.h"

#include "gui/LayoutScale.h"
#include "gui/NoiseTexture.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"

#include <atomic>

namespace rsq::gui
{
using namespace paint;

namespace
{
// Incremented only inside the grain's one-time initialiser and read through panelGrainBuildCount.
std::atomic<int> grainBuilds { 0 };

// The card's outer edge, half a pixel inside the bounds it is drawn in.
juce::Rectangle<float> cardEdge (juce::Rectangle<float> bounds)
{
    // box floors both sizes at 0, so a 0-by-0 bounds gives a 0-by-0 edge at (0.5, 0.5).
    return box (bounds.getX() + 0.5f, bounds.getY() + 0.5f, bounds.getWidth() - 1.0f, bounds.getHeight() - 1.0f);
}

PanelTitle titleInCard (juce::Rectangle<float> R, const juce::String& title, float s)
{
    // px turns a length at the design size into an int pixel length at scale s.
    const auto px = [s] (float designLength) { return scaledPixels (designLength, s); };
    const int rx = juce::roundToInt (R.getX()), ry = juce::roundToInt (R.getY());
    const int rw = juce::roundToInt (R.getWidth()), rh = juce::roundToInt (R.getHeight());
    // The inset and row height are capped by the card's height, so on a card shorter than the row
    // the row ends at the card's bottom and never has a negative height.
    const int topInset = juce::jmin (rh, px (4.0f));
    const int rowTop = ry + topInset;
    const int rowHeight = juce::jmin (juce::jmax (rh - topInset, 0), px (18.0f));
    const int available = juce::jmax (rw - px (24.0f), 0);
    const int tx = rx + px (12.0f);

    // A pill is at least 86 wide, even on a narrower panel.
    const float pillWidth = juce::jmax (juce::jmin (((float) title.length() * 7.4f + 30.0f) * s, (float) available), 86.0f * s);
    const float pillHeight = juce::jmax ((float) rowHeight - 3.0f * s, 0.0f);
    const auto pill = box ((float) tx, (float) rowTop + 1.5f * s, pillWidth, pillHeight);

    // The text stays inside its pill, a little above the row's middle: the widgets a page places
    // just below a panel's top edge (column heads, tabs) then leave its capitals clear.
    const int textLeft = tx + px (8.0f);
    // The nearer of the usable width's end and 4 px inside the pill's right edge, so text stays
    // within the card even when the 86 minimum makes the pill overflow a narrow card.
    const int textRight = juce::jmin (tx + available - px (8.0f), juce::roundToInt (pill.getRight()) - px (4.0f));
    const int textHeight = juce::jmax (0, rowHeight - px (5.0f));
    // The text width is floored at 0 for when textRight falls left of textLeft.
    return { pill,
             { title.toUpperCase(), juce::Font (11.6f * s, juce::Font::bold),
               { textLeft, rowTop, juce::jmax (0, textRight - textLeft), textHeight }, juce::Justification::centredLeft } };
}

// f scales every alpha, so a disabled card (f = 0.42) dims its title along with its body.
void drawTitle (juce::Graphics& g, juce::Rectangle<float> R, bool focused, float f, const juce::String& title, float s)
{
    const auto layout = titleInCard (R, title, s);
    const auto& pill = layout.pill;
    // rowTop is recovered by undoing the 1.5 × s offset that titleInCard gave the pill.
    const float tx = pill.getX(), rowTop = pill.getY() - 1.5f * s, pillHeight = pill.getHeight();

    g.setColour (palette.shadow.withAlpha (0.32f * f));
    g.fillRoundedRectangle (pill, 5.0f);
    g.setGradientFill (linear (palette.accent.withAlpha ((focused ? 0.16f : 0.07f) * f), pill.getTopLeft(),
                               juce::Colours::transparentBlack, pill.getBottomRight()));
    g.fillRoundedRectangle (pill, 5.0f);
    g.setColour (palette.accent.withAlpha ((focused ? 0.72f : 0.38f) * f));
    // The accent bar at the pill's left starts 5 × s below the row top and is 7 × s shorter than
    // the pill. box floors its height at 0 on a tiny pill.
    g.fillRoundedRectangle (box (tx, rowTop + 5.0f * s, 2.4f, pillHeight - 7.0f * s), 1.2f);
    g.setColour (palette.outline.withAlpha (0.42f * f));
    g.drawRoundedRectangle (pill, 5.0f, 1.0f);

    g.setColour (palette.text.interpolatedWith (palette.accent, focused ? 0.28f : 0.16f).withAlpha (f));
    drawTextLine (g, layout.line);

    g.setColour (palette.gold.withAlpha ((focused ? 0.46f : 0.32f) * f));
    // A gold underline 21 × s below the card top, about half the pill's width but capped at 72 ×
    // s. An 86-wide pill at s = 1 gives 44.72.
    g.fillRoundedRectangle (box (R.getX() + 12.0f * s, R.getY() + 21.0f * s, juce::jmin (0.52f * pill.getWidth(), 72.0f * s), 1.5f),
                            1.0f);
}
} // namespace

const juce::Image& panelGrainTexture()
{
    // A function-local static is initialised once, even when first calls are concurrent, so
    // grainBuilds is incremented once and every call returns the same image.
    static const juce::Image grain = [] {
        ++grainBuilds;
        // The fixed seed makes every process build the same 256-pixel grain.
        return makeNoiseTexture (256, 0.015f, 998911633);
    }();
    return grain;
}

int panelGrainBuildCount()
{
    return grainBuilds.load();
}

PanelTitle panelTitleLayout (juce::Rectangle<float> bounds, const juce::String& title, float scale)
{
    return titleInCard (cardEdge (bounds), title, scale);
}

void drawPanelBackground (juce::Graphics& g, juce::Rectangle<float> bounds, bool focused, bool enabled,
                          const juce::String& title, float scale)
{
    const auto R = cardEdge (bounds);
    const float X = R.getX(), Y = R.getY(), Wd = R.getWidth(), Ht = R.getHeight();
    // f is the alpha factor applied to every layer: 1 when enabled, 0.42 when disabled.
    const float f = enabled ? 1.0f : 0.42f;
    const auto I = box (X + 1.0f, Y + 1.0f, Wd - 2.0f, Ht - 2.0f);

    g.setColour (juce::Colours::black.withAlpha (0.72f * f));
    // The shadow sits 5 px lower and half a pixel wider on each side, so it shows mainly below the
    // card.
    g.fillRoundedRectangle (box (X - 0.5f, Y + 5.0f, Wd + 1.0f, Ht + 1.0f), 10.0f);

    // The gradient blends from surface at the top, through panel at 0.42 and darkened background
    // at 0.78, to shadow at the bottom. vertical gives a zero-height card a length of 0.01.
    auto body = vertical (palette.surface.withAlpha (0.96f * f), palette.shadow.withAlpha (f), X, Y, Y + Ht);
    body.addColour (0.42, palette.panel.withAlpha (0.95f * f));
    body.addColour (0.78, palette.background.darker (0.42f).withAlpha (f));
    g.setGradientFill (body);
    g.fillRoundedRectangle (R, 10.0f);

    g.setGradientFill (vertical (juce::Colours::white.withAlpha ((focused ? 0.068f : 0.044f) * f),
                                 juce::Colours::transparentBlack, X, Y, Y + Ht / 2.0f));
    g.fillRoundedRectangle (I, 9.0f);

    // The glow is centred 18 percent across and 8 px below the top, and it fades out by the
    // bottom-right corner.
    g.setGradientFill (radial ((focused ? palette.accent : palette.primary).withAlpha ((focused ? 0.055f : 0.026f) * f),
                               { X + 0.18f * Wd, Y + 8.0f }, juce::Colours::transparentBlack, { X + Wd, Y + Ht }));
    g.fillRoundedRectangle (I, 9.0f);

    g.setGradientFill (vertical (juce::Colours::transparentBlack, juce::Colours::black.withAlpha (0.23f * f), X,
                                 Y + Ht / 2.0f, Y + Ht));
    g.fillRoundedRectangle (I, 9.0f);

    {
        // Saving the state keeps the rounded clip and the opacity from reaching the outlines drawn
        // after this block.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path inner;
        inner.addRoundedRectangle (I, 9.0f);
        g.reduceClipRegion (inner);
        g.setOpacity (f);
        const auto& grain = panelGrainTexture();
        // Tiles start at the card's integer top-left and step by 256 up to the edge plus 256. A
        // 300-wide card at x 0 gets tiles at 0, 256 and 512, and the last one is clipped away.
        const int left = (int) X, top = (int) Y;
        const int right = (int) (X + Wd) + 256, bottom = (int) (Y + Ht) + 256;
        for (int ty = top; ty < bottom; ty += 256)
            for (int tx = left; tx < right; tx += 256)
                if (! g.isClipEmpty())
                    g.drawImageAt (grain, tx, ty);
        g.setOpacity (1.0f);
    }

    g.setColour (palette.shadow.withAlpha (0.35f * f));
    g.drawRoundedRectangle (box (X + 3.0f, Y + 3.0f, Wd - 6.0f, Ht - 6.0f), 8.0f, 1.0f);

    g.setColour ((focused ? palette.accent : palette.outline).withAlpha ((focused ? 0.62f : 0.48f) * f));
    g.drawRoundedRectangle (R, 10.0f, focused ? 1.2f : 1.0f);

    g.setColour (palette.primaryBright.withAlpha ((focused ? 0.072f : 0.036f) * f));
    g.drawRoundedRectangle (I, 9.0f, 1.0f);

    // The sheen is 27 px tall, or the card height less 2 when that is smaller. box floors a
    // negative height at 0.
    const float headerHeight = juce::jmin (Ht - 2.0f, 27.0f);
    g.setGradientFill (vertical (juce::Colours::white.withAlpha ((focused ? 0.055f : 0.035f) * f),
                                 juce::Colours::transparentBlack, X + 1.0f, Y + 1.0f, Y + 1.0f + headerHeight));
    g.fillRoundedRectangle (box (X + 1.0f, Y + 1.0f, Wd - 2.0f, headerHeight), 9.0f);

    g.setColour (palette.accent.withAlpha ((focused ? 0.105f : 0.05f) * f));
    // A faint accent line along the top edge, 12 px in from each side.
    g.drawLine (X + 12.0f, Y + 1.0f, X + Wd - 12.0f, Y + 1.0f, 1.1f);

    g.setColour (palette.primary.withAlpha ((focused ? 0.2f : 0.12f) * f));
    // Lines down both inner sides, stopping 12 px short of the top and bottom.
    g.drawLine (X + 1.0f, Y + 12.0f, X + 1.0f, Y + Ht - 12.0f, 1.0f);
    g.drawLine (X + Wd - 1.0f, Y + 12.0f, X + Wd - 1.0f, Y + Ht - 12.0f, 1.0f);

    // An empty title draws no pill, text or underline.
    if (title.isNotEmpty())
        drawTitle (g, R, focused, f, title, scale);
}
} // namespace rsq::gui
