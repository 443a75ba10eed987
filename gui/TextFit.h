#pragma once

// One line of text in a box, as every painter of the toolkit draws it: at its font, squeezed
// across down to JUCE's usual minimum, and only when that is not enough at a smaller font. The
// checks use the same rules, so what they measure is what is drawn.

#include <juce_graphics/juce_graphics.h>

namespace rsq::gui
{
struct TextLine
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<int> area;
    juce::Justification justification = juce::Justification::centred;
    // How far the line may be squeezed across before a smaller font; 0 is JUCE's usual minimum.
    float minimumHorizontalScale = 0.0f;
};

// A text never shrinks below this share of its font: beyond it, legibility goes before wholeness.
constexpr float smallestFontShare = 0.75f;

// The font the line is drawn at: its own, or smaller when even squeezed it would not fit across or
// its own height would not fit the box.
juce::Font fittedFont (const juce::Font& font, const juce::String& text, float width, float height,
                       float minimumHorizontalScale = 0.0f);
void drawTextLine (juce::Graphics& g, const TextLine& line);
// The glyphs drawTextLine places, in the area's coordinates.
juce::GlyphArrangement arrangeTextLine (const TextLine& line);
// Drawn whole: every character shows (no ellipsis) and the line's height stays in its box.
bool isDrawnWhole (const TextLine& line);
} // namespace rsq::gui
