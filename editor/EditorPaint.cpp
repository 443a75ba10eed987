/*
 * Paints the backdrop behind the editor's widgets: a dark body gradient with two faint radial
 * glows and horizontal rules, then the header band with its title plate, the page-tab band, the
 * footer band, an edge vignette and the footer caption. Everything is drawn in the 1440 x 768
 * design space under one scale transform, so the bands meet widgets laid out from the same design
 * rectangles. On the MOD page the route plates are drawn last, over the frame and under the
 * widgets.
 */
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/Palette.h"

namespace
{
using rsq::gui::palette;

// The same design size the layout code scales from, so painted bands and widgets share one
// coordinate space.
constexpr float designWidth = 1440.0f;
constexpr float designHeight = 768.0f;
// Routes are read from parameters mod1 to mod12.
constexpr int routeCount = 12;

// Both points sit at x = 0, so the colour varies with y only.
juce::ColourGradient verticalGradient (juce::Colour top, float y0, juce::Colour bottom, float y1)
{
    return { top, 0.0f, y0, bottom, 0.0f, y1, false };
}

// A one-unit rule across the full design width.
void fillLine (juce::Graphics& g, float y, float w, juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine (0.0f, y, w, y, 1.0f);
}
} // namespace

// The frame is drawn in design units and scaled like the widgets, so the header, tab and footer
// bands meet their widgets at every editor size; at 1440 x 768 the scale is one.
void RuvonaSovelQelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // A zero size would collapse the scale transform to nothing, so painting stops here.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // Each axis scales on its own: at 1080 x 576 both are 0.75, but a window of another aspect
    // stretches the frame, unlike the text scale, which takes the smaller axis.
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / designWidth, (float) getHeight() / designHeight));

    const float w = designWidth;
    const float h = designHeight;
    const juce::Rectangle<float> all (0.0f, 0.0f, w, h);

    juce::ColourGradient body (juce::Colour (0xff08111f), w / 2, 0.0f, juce::Colour (0xff010309), w / 2, h, false);
    body.addColour (0.28, juce::Colour (0xff030712));
    body.addColour (0.68, juce::Colour (0xff030711));
    g.setGradientFill (body);
    g.fillRect (all);

    g.setGradientFill (juce::ColourGradient (palette.primary.withAlpha ((juce::uint8) 11), 260.0f, 58.0f,
                                             juce::Colours::transparentBlack, 960.0f, 610.0f, true));
    g.fillRect (all);
    g.setGradientFill (juce::ColourGradient (palette.accent.withAlpha ((juce::uint8) 7), w - 170.0f, 98.0f,
                                             juce::Colours::transparentBlack, 760.0f, 660.0f, true));
    g.fillRect (all);

    g.setColour (palette.outline.withAlpha ((juce::uint8) 10));
    // Sixteen faint rules, every 40 units from y = 116 to y = 716, all above the footer at 736.
    for (int y = 116; y < 736; y += 40)
        g.fillRect (0.0f, (float) y, w, 1.0f);

    // Header band and sheen.
    auto header = verticalGradient (juce::Colour (0xff0c1728), 0.0f, juce::Colour (0xff02050b), 74.0f);
    header.addColour (0.48, juce::Colour (0xff07101d));
    g.setGradientFill (header);
    g.fillRect (0.0f, 0.0f, w, 74.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x0dffffff), 0.0f, 0.0f, juce::Colours::transparentBlack, w,
                                             88.0f, false));
    g.fillRect (0.0f, 0.0f, w, 92.0f);
    fillLine (g, 1.0f, w, juce::Colour (0x0affffff));
    // At y = 73.5 the one-unit line covers the header's last row, 73 to 74.
    fillLine (g, 73.5f, w, palette.outline.withAlpha ((juce::uint8) 148));

    // Title plate.
    g.setGradientFill (juce::ColourGradient (palette.primary.withAlpha ((juce::uint8) 20), 20.0f, 10.0f,
                                             juce::Colours::transparentBlack, 270.0f, 54.0f, false));
    g.fillRoundedRectangle (18.0f, 9.0f, 244.0f, 38.0f, 8.0f);
    g.setColour (palette.gold.withAlpha ((juce::uint8) 87));
    g.fillRoundedRectangle (22.0f, 42.0f, 54.0f, 2.0f, 1.0f);
    g.setColour (palette.text.interpolatedWith (palette.accent, 0.44f));
    g.setFont (juce::Font (27.0f, juce::Font::bold));
    g.drawText ("Ruvona Sovel Qel", 22, 12, 270, 32, juce::Justification::centredLeft, false);

    // Page-tab band.
    g.setGradientFill (verticalGradient (juce::Colour (0xff050d19), 74.0f, juce::Colour (0xff01040a), 108.0f));
    // The tab band spans y 74 to 108, directly under the header, with its rule at 108.
    g.fillRect (0.0f, 74.0f, w, 34.0f);
    fillLine (g, 108.0f, w, palette.outline.withAlpha ((juce::uint8) 87));

    // Footer band.
    g.setGradientFill (verticalGradient (palette.background.withAlpha ((juce::uint8) 138), 736.0f,
                                         juce::Colour (0xff02050c), h));
    // The footer takes the last 32 units, y 736 to 768.
    g.fillRect (0.0f, 736.0f, w, 32.0f);
    fillLine (g, 736.0f, w, palette.accent.withAlpha ((juce::uint8) 15));

    // The vignette is clear at the centre (720, 384) and darkens radially to the corner, 816 units
    // away.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, w / 2, h / 2, juce::Colour (0x80000000), w,
                                             h, true));
    g.fillRect (all);

    // The caption comes after the vignette, so the vignette never dims it.
    g.setColour (palette.textMuted);
    g.setFont (juce::Font (11.0f, juce::Font::plain));
    g.drawText ("Deep Ruvona Engine", 18, 740, 260, 20, juce::Justification::centredLeft, false);

    // The plates follow the whole frame, so nothing paints over them but the widgets, which JUCE
    // paints after their parent.
    if (isModPageSelected())
        paintRoutePlates (g);
}

// The plates behind the MOD page's route rows: lit for a route that is on or has a source or
// target chosen.
void RuvonaSovelQelAudioProcessorEditor::paintRoutePlates (juce::Graphics& g) const
{
    // A route is lit when its enable reads at least 0.5 or its raw source or target choice is 1 or
    // more; a missing parameter reads 0. Route r's plate sits at y = 154 + 44r, so route 1 is at
    // 154 and route 12 at 638, each 36 units tall with 8-unit gaps.
    for (int r = 0; r < routeCount; ++r)
    {
        const auto prefix = "mod" + juce::String (r + 1);
        const bool active = parameterValueOr (prefix + "_enabled", 0.0f) >= 0.5f
                            || parameterValueOr (prefix + "_source", 0.0f) > 0.5f
                            || parameterValueOr (prefix + "_target", 0.0f) > 0.5f;
        const juce::Rectangle<float> row (20.0f, 154.0f + 44.0f * (float) r, 1400.0f, 36.0f);

        // A lit plate uses the surface colour at 42% alpha, an idle one the background colour at
        // 24%.
        const auto top = active ? palette.surface.withAlpha (0.42f) : palette.background.withAlpha (0.24f);
        g.setGradientFill (juce::ColourGradient (top, row.getX(), row.getY(), juce::Colour (0xc2030712), row.getX(),
                                                 row.getBottom(), false));
        g.fillRoundedRectangle (row, 5.0f);
        g.setColour (active ? palette.accent.withAlpha (0.16f) : palette.outline.withAlpha (0.1f));
        g.drawRoundedRectangle (row, 5.0f, 1.0f);
    }
}
