/*
 * Tests QelButton and TabButton by painting them offscreen with the GuiRender helpers and
 * comparing pixels, painted bounds, total alpha and repaint counts. paintVariant paints a 90 x 26
 * Save button of the chosen variant, either on or off. The tests cover the mapping from variant to
 * colour, the side strip of unknown variants, when a button becomes an LED pill, painting at zero
 * size and with a disabled parent, and the tabs' repaints and flat tiles.
 */
#include "GuiRender.h"

#include "gui/Palette.h"
#include "gui/QelButton.h"
#include "gui/RuvonaQelLookAndFeel.h"

#include <gtest/gtest.h>

using namespace rsq::gui;
using namespace rsq::gui::testing;

namespace
{
// Paints at the button's own size in the normal state, neither hovered nor pressed.
juce::Image paintButton (QelButton& button)
{
    return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) { button.paintButton (g, false, false); });
}

juce::Image paintVariant (int variant, bool on = false)
{
    QelButton button ("Save", variant);
    button.setSize (90, 26);
    button.setToggleState (on, juce::dontSendNotification);
    return paintButton (button);
}
} // namespace

// Variants 3 and 5 map to primary and 4 to danger. Any value outside the listed ones, such as -1,
// also gets primary.
TEST (QelButton, VariantColours)
{
    // clang-format off
    const std::pair<int, juce::Colour> cases[] {
        { 0, palette.primary }, { 1, palette.accent }, { 2, palette.danger }, { 3, palette.primary },
        { 4, palette.danger },  { 5, palette.primary }, { -1, palette.primary },
    };
    // clang-format on
    for (auto [variant, colour] : cases)
        EXPECT_EQ (QelButton::getVariantColour (variant), colour) << variant;
}

TEST (QelButton, UnknownVariantsPaintLikePlainButWithTheirOwnStrip)
{
    const auto plain = paintVariant (0);
    const auto unknown = paintVariant (5);
    EXPECT_TRUE (sameImage (unknown, paintVariant (-1)));
    EXPECT_TRUE (sameImage (unknown, paintVariant (77)));
    // Variant 5 paints the same as -1 and 77 but differs from variant 0, so unknown variants are
    // not simply drawn as variant 0.
    EXPECT_FALSE (sameImage (unknown, plain));

    // Only the strip (x 1..4, y 5..h-3) differs, and it is stronger than variant 0's (0.38 over 0.18).
    for (int y = 0; y < 26; ++y)
        for (int x = 6; x < 90; ++x)
            ASSERT_EQ (unknown.getPixelAt (x, y), plain.getPixelAt (x, y)) << x << "," << y;
    // The pixel at (2, 13) lies inside the strip. A brighter pixel there shows the stronger strip
    // of unknown variants.
    EXPECT_GT (unknown.getPixelAt (2, 13).getBrightness(), plain.getPixelAt (2, 13).getBrightness());

    // Accent and danger variants show their colour in the strip when on.
    const auto accentStrip = paintVariant (1, true).getPixelAt (2, 13);
    // When on, the accent strip must be clearly blue and the danger strip clearly red, as judged
    // by the gaps between channels.
    const auto dangerStrip = paintVariant (2, true).getPixelAt (2, 13);
    EXPECT_GT (accentStrip.getBlue(), accentStrip.getRed() + 80);
    EXPECT_GT (dangerStrip.getRed(), dangerStrip.getBlue() + 60);
}

// A button is a pill when its ID ends in the case-sensitive "_enabled" after at least one other
// character, or when the property is set.
TEST (QelButton, LedPillByCaseSensitiveIdEndingOrProperty)
{
    struct Case
    {
        const char* id;
        bool property;
        bool pill;
    };
    // clang-format off
    const Case cases[] {
        { "oscA_enabled", false, true },  { "fx3_enabled", false, true }, { "oscA_Enabled", false, false },
        { "enabled",      false, false }, { "save",        true,  true }, { "",             false, false },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        QelButton button ("On", 2);
        button.setComponentID (c.id);
        if (c.property)
            button.getProperties().set ("ruvonaLedPill", true);
        EXPECT_EQ (button.isLedPill(), c.pill) << c.id;
    }
}

TEST (QelButton, ZeroSizeAndDisabledParentPaint)
{
    for (int variant : { 0, 1, 2 })
    {
        QelButton button ("X", variant);
        // A button that was never given a size must still paint without throwing.
        EXPECT_NO_THROW (paintButton (button));
    }

    juce::Component parent;
    QelButton button ("Osc A", 0);
    button.setComponentID ("oscA_enabled");
    button.setSize (90, 26);
    parent.addAndMakeVisible (button);
    const auto enabled = paintButton (button);
    parent.setEnabled (false);
    const auto disabled = paintButton (button);
    // Disabling the parent leaves the same painted area but paints it fainter, so its total alpha
    // is lower.
    EXPECT_EQ (paintedBounds (disabled), paintedBounds (enabled));
    EXPECT_LT (alphaSum (disabled), alphaSum (enabled));
}

TEST (TabButton, SetSelectedRepaintsOnlyOnAChange)
{
    juce::Component parent;
    parent.setSize (200, 40);
    TabButton tab ("Main");
    tab.setBounds (0, 0, 100, 30);
    parent.addAndMakeVisible (tab);
    // The counter is held by reference, so resetting count below clears the same counter the tab
    // reports to.
    auto& repaints = countRepaints (tab);

    // (The toggle state's own change asks for a repaint too; the requests merge into one paint.)
    tab.setSelected (false);
    // Unselecting a tab that was never selected changes nothing, so no repaint is requested.
    EXPECT_EQ (repaints.count, 0);
    tab.setSelected (true);
    EXPECT_TRUE (tab.isSelected() && tab.getToggleState());
    EXPECT_GT (repaints.count, 0);
    repaints.count = 0;
    tab.setSelected (true);
    EXPECT_EQ (repaints.count, 0);

    // A click that cleared the toggle state: selecting again sets it again.
    tab.setToggleState (false, juce::dontSendNotification);
    // The tab still counts itself as selected, but setSelected(true) must bring the cleared toggle
    // state back and repaint.
    repaints.count = 0;
    tab.setSelected (true);
    EXPECT_TRUE (tab.getToggleState());
    EXPECT_GT (repaints.count, 0);
}

TEST (TabButton, FlatTileWritesItsTextInUpperCase)
{
    // Each call builds a new selected tab marked as a flat tile, so the two images differ only in
    // their text.
    const auto tile = [] (const char* text) {
        TabButton tab (text);
        tab.getProperties().set ("flatMotionTile", true);
        tab.setSize (110, 26);
        tab.setSelected (true);
        return render (110, 26, [&] (juce::Graphics& g) { tab.paintButton (g, false, false); });
    };
    EXPECT_TRUE (sameImage (tile ("Filter 1"), tile ("FILTER 1")));
    EXPECT_FALSE (sameImage (tile ("Filter 1"), tile ("Filter 2")));

    // Without the mark a tab is a filled accent button.
    TabButton filled ("Filter 1");
    // The same text, painted without the flat-tile mark, must give a different image.
    filled.setSize (110, 26);
    EXPECT_FALSE (sameImage (render (110, 26, [&] (juce::Graphics& g) { filled.paintButton (g, false, false); }),
                             tile ("Filter 1")));
}
