#include "gui/TextFit.h"

namespace rsq::gui
{
namespace
{
// JUCE squeezes a line down to this share of its width before it cuts it with an ellipsis.
float minimumSqueeze (float minimumHorizontalScale)
{
    return minimumHorizontalScale > 0.0f ? juce::jmin (1.0f, minimumHorizontalScale)
                                         : juce::Font::getDefaultMinimumHorizontalScaleFactor();
}
} // namespace

juce::Font fittedFont (const juce::Font& font, const juce::String& text, float width, float height,
                       float minimumHorizontalScale)
{
    const float textWidth = font.getStringWidthFloat (text.trim());
    const float squeeze = minimumSqueeze (minimumHorizontalScale);
    float share = 1.0f;
    // JUCE keeps a line whole while its squeezed width stays below the box width; the 0.98 keeps
    // a line just shrunk to the limit from rounding onto the wrong side of it.
    if (textWidth * squeeze >= width && textWidth > 0.0f)
        share = 0.98f * width / (textWidth * squeeze);
    if (font.getHeight() > height && font.getHeight() > 0.0f)
        share = juce::jmin (share, height / font.getHeight());
    share = juce::jmax (share, smallestFontShare);
    return share < 1.0f ? font.withHeight (font.getHeight() * share) : font;
}

juce::GlyphArrangement arrangeTextLine (const TextLine& line)
{
    const auto area = line.area.toFloat();
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (fittedFont (line.font, line.text, area.getWidth(), area.getHeight(), line.minimumHorizontalScale),
                          line.text, area.getX(), area.getY(), juce::jmax (0.0f, area.getWidth()),
                          juce::jmax (0.0f, area.getHeight()), line.justification, 1,
                          minimumSqueeze (line.minimumHorizontalScale));
    return glyphs;
}

void drawTextLine (juce::Graphics& g, const TextLine& line)
{
    if (line.area.getWidth() <= 0 || line.area.getHeight() <= 0 || line.text.isEmpty())
        return;
    // The glyphs of one line, as Graphics::drawFittedText would place them.
    const auto glyphs = arrangeTextLine (line);
    glyphs.draw (g);
}

bool isDrawnWhole (const TextLine& line)
{
    const auto trimmed = line.text.trim();
    if (trimmed.isEmpty())
        return true;
    if (line.area.getWidth() <= 0 || line.area.getHeight() <= 0)
        return false;

    auto glyphs = arrangeTextLine (line);
    juce::String shown;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        shown += juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    if (shown != trimmed)
        return false;

    const auto font = fittedFont (line.font, line.text, (float) line.area.getWidth(), (float) line.area.getHeight(),
                                  line.minimumHorizontalScale);
    return font.getHeight() <= (float) line.area.getHeight() + 0.01f;
}
} // namespace rsq::gui
