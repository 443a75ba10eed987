#include "gui/LayoutScale.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/RuvonaQelLookAndFeel.h"
#include "gui/TextFit.h"

#include <gtest/gtest.h>

using namespace rsq::gui;

namespace
{
const juce::Font bold11 (11.0f, juce::Font::bold);

float widthOf (const juce::String& text, const juce::Font& font = bold11)
{
    return font.getStringWidthFloat (text);
}

TextLine lineIn (const juce::String& text, float boxWidth, int boxHeight = 16)
{
    return { text, bold11, { 0, 0, (int) std::ceil (boxWidth), boxHeight }, juce::Justification::centredLeft };
}
} // namespace

// A line keeps its font while JUCE's squeeze can hold it, then shrinks, and past the smallest
// share it is cut and counted so.
TEST (TextFit, ALineIsSqueezedThenShrunkThenCut)
{
    const juce::String text ("SuperSaw Lead");
    const float natural = widthOf (text);
    const float squeeze = juce::Font::getDefaultMinimumHorizontalScaleFactor();

    struct Case
    {
        const char* what;
        float boxWidth;
        bool sameFont, whole;
    };
    const Case cases[] = {
        { "room to spare", natural + 4.0f, true, true },
        { "squeezed across", natural * (squeeze + 0.1f), true, true },
        { "at a smaller font", natural * squeeze * 0.85f, false, true },
        { "too long even at the smallest font", natural * squeeze * smallestFontShare * 0.9f, false, false },
    };
    for (const auto& c : cases)
    {
        const auto line = lineIn (text, c.boxWidth);
        const auto font = fittedFont (line.font, line.text, (float) line.area.getWidth(), (float) line.area.getHeight());
        EXPECT_EQ (juce::approximatelyEqual (font.getHeight(), bold11.getHeight()), c.sameFont) << c.what;
        EXPECT_GE (font.getHeight(), bold11.getHeight() * smallestFontShare - 0.001f) << c.what;
        EXPECT_EQ (isDrawnWhole (line), c.whole) << c.what;
    }
}

TEST (TextFit, AFontTallerThanItsBoxShrinksToIt)
{
    const auto tall = lineIn ("Rich", 100.0f, (int) std::floor (bold11.getHeight() * 0.9f));
    EXPECT_LE (fittedFont (tall.font, tall.text, 100.0f, (float) tall.area.getHeight()).getHeight(),
               (float) tall.area.getHeight());
    EXPECT_TRUE (isDrawnWhole (tall));
    EXPECT_FALSE (isDrawnWhole (lineIn ("Rich", 100.0f, (int) std::floor (bold11.getHeight() * 0.6f))));
}

// The editor marks itself; its widgets, and the text label inside a combo box, read the mark.
TEST (LayoutScale, WidgetsInheritTheEditorsScaleAndFollowIt)
{
    juce::Component editor;
    QelButton button ("Save", 0);
    QelComboBox combo;
    editor.addAndMakeVisible (button);
    editor.addAndMakeVisible (combo);
    EXPECT_EQ (layoutScaleOf (button), 1.0f);

    EXPECT_TRUE (setLayoutScale (editor, 0.75f));
    EXPECT_FALSE (setLayoutScale (editor, 0.75f));
    EXPECT_EQ (layoutScaleOf (button), 0.75f);
    for (auto* child : combo.getChildren())
        EXPECT_EQ (layoutScaleOf (*child), 0.75f);

    // At three quarters of the size a button draws three quarters of its font in three quarters
    // of its box.
    button.setBounds (0, 0, 80, 24);
    setLayoutScale (editor, 1.0f);
    const auto design = button.getTextLine();
    button.setBounds (0, 0, 60, 18);
    setLayoutScale (editor, 0.75f);
    const auto small = button.getTextLine();
    EXPECT_NEAR (small.font.getHeight(), 0.75f * design.font.getHeight(), 0.01f);
    EXPECT_NEAR ((float) small.area.getWidth(), 0.75f * (float) design.area.getWidth(), 1.0f);
}

// The size classes come from the design size the editor recorded, not from rounded bounds.
TEST (LayoutScale, AComboBoxTakesItsFontClassFromItsDesignSize)
{
    RuvonaQelLookAndFeel lookAndFeel;
    juce::Component editor;
    QelComboBox combo ("BANK");
    editor.addAndMakeVisible (combo);
    combo.setLookAndFeel (&lookAndFeel);
    setLayoutScale (editor, 0.75f);
    setDesignSize (combo, { 100, 34 });
    combo.setBounds (0, 0, 75, 26); // 26 / 0.75 would round to 35, the next height class

    EXPECT_NEAR (lookAndFeel.getComboBoxFont (combo).getHeight(), 0.75f * 9.6f, 0.001f);
    EXPECT_NEAR (combo.getCaptionLine().font.getHeight(), 0.75f * 8.6f, 0.001f);
    combo.setLookAndFeel (nullptr);
}
