/*
 * Three passive decorations for the FX page: a tile background with an optional title, a glowing
 * horizontal row separator and a vertical section divider. None takes mouse clicks, so clicks
 * reach the controls placed over them. The tile fades to 42% alpha when disabled, and it lights
 * its gradient and title when it was built active or when its activeTile property is set. Its
 * title sizes itself from the layout scale found on the component.
 */
#include "editor/FxDecorations.h"

#include "gui/LayoutScale.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"

namespace rsq::editor
{
using rsq::gui::palette;

TileBackground::TileBackground (juce::String titleText, bool isActive) : title (std::move (titleText)), active (isActive)
{
    setInterceptsMouseClicks (false, false);
}

TileBackground::~TileBackground() = default;

bool TileBackground::isHighlighted() const
{
    // The property can change after construction, so the highlight can switch without rebuilding
    // the tile; an absent property counts as false.
    return active || static_cast<bool> (getProperties().getWithDefault ("activeTile", false));
}

float TileBackground::getEnabledAlpha() const
{
    return isEnabled() ? 1.0f : 0.42f;
}

rsq::gui::TextLine TileBackground::getTitleLine() const
{
    // At the top left: a tall tile's own controls cover its middle.
    const float s = rsq::gui::layoutScaleOf (*this);
    // At scale 1 the title sits 10 px in and 2 px down, in a band at most 24 px tall that shrinks
    // for a short tile and never goes negative.
    const int across = rsq::gui::scaledPixels (10.0f, s), down = rsq::gui::scaledPixels (2.0f, s);
    const int titleBandHeight = rsq::gui::scaledPixels (24.0f, s);
    return { title, juce::Font (10.0f * s, juce::Font::bold),
             { across, down, juce::jmax (getWidth() - 2 * across, 0), juce::jlimit (0, titleBandHeight, getHeight() - 2 * down) },
             juce::Justification::centredLeft };
}

void TileBackground::paint (juce::Graphics& g)
{
    const float e = getEnabledAlpha();
    const bool highlighted = isHighlighted();
    // A half-pixel inset with the size minus one keeps the 1 px outline on whole pixels.
    const float w1 = (float) juce::jmax (getWidth() - 1, 0);
    const float h1 = (float) juce::jmax (getHeight() - 1, 0);
    const juce::Rectangle<float> body (0.5f, 0.5f, w1, h1);

    g.setColour (juce::Colours::black.withAlpha (e * 0.22f));
    // The shadow is the body's shape dropped 1.5 px.
    g.fillRoundedRectangle ({ 0.5f, 2.0f, w1, h1 }, 6.0f);

    const auto top = highlighted ? juce::Colour::fromRGB (14, 34, 54) : juce::Colour::fromRGB (8, 19, 33);
    juce::ColourGradient gradient (top.withAlpha (e * 0.96f), 0.5f, 0.5f, juce::Colour (0xff030812).withAlpha (e),
                                   0.5f, 0.5f + h1, false);
    gradient.addColour (0.52, palette.panel.withAlpha (e * 0.76f));
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (body, 6.0f);

    g.setColour (palette.outline.withAlpha (e * 0.18f));
    g.drawRoundedRectangle (body, 6.0f, 1.0f);

    // An empty title leaves the tile a plain backdrop.
    if (title.isNotEmpty())
    {
        g.setColour ((highlighted ? palette.text : palette.textSecondary).withAlpha (e));
        rsq::gui::drawTextLine (g, getTitleLine());
    }
}

FxRowSeparator::FxRowSeparator()
{
    setInterceptsMouseClicks (false, false);
}

FxRowSeparator::~FxRowSeparator() = default;

void FxRowSeparator::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    // The bright 2 px line is centred on the middle, and the outline-coloured 1 px line sits 3 px
    // below that centre.
    const float y0 = (float) getHeight() / 2.0f;

    // Fades in from the left edge to its brightest at the centre and out again.
    juce::ColourGradient glow (palette.accent.withAlpha ((juce::uint8) 0), 0.0f, y0,
                               palette.accent.withAlpha ((juce::uint8) 0), w, y0, false);
    glow.addColour (0.5, palette.accent.withAlpha ((juce::uint8) 0x94));
    g.setGradientFill (glow);
    g.fillRect (juce::Rectangle<float> (0.0f, y0 - 1.0f, w, 2.0f));

    g.setColour (palette.outline.withAlpha ((juce::uint8) 0x6b));
    g.fillRect (juce::Rectangle<float> (0.0f, y0 + 3.0f, w, 1.0f));
}

FxSectionDivider::FxSectionDivider()
{
    setInterceptsMouseClicks (false, false);
}

FxSectionDivider::~FxSectionDivider() = default;

void FxSectionDivider::paint (juce::Graphics& g)
{
    // The centre of the width inset by 1 px on each side: a 10 px divider gives 5.
    const float cx = (float) juce::jmax (getWidth() - 2, 0) / 2.0f + 1.0f;
    // The groove leaves 4 px at the top and 4 px at the bottom.
    const float h8 = (float) juce::jmax (getHeight() - 8, 0);

    g.setColour (palette.accent.withAlpha ((juce::uint8) 0x17));
    g.fillRoundedRectangle ({ cx - 3.0f, 4.0f, 6.0f, h8 }, 3.0f);
    g.setColour (palette.outline.withAlpha ((juce::uint8) 0xb8));
    // The outline line runs 1 px left of centre along the whole groove; the accent line runs 1 px
    // right of it, 2 px shorter at each end.
    g.drawLine (cx - 1.0f, 4.0f, cx - 1.0f, h8 + 4.0f, 1.2f);
    g.setColour (palette.accent.withAlpha ((juce::uint8) 0x70));
    g.drawLine (cx + 1.0f, 6.0f, cx + 1.0f, h8 + 2.0f, 1.2f);
}
} // namespace rsq::editor
