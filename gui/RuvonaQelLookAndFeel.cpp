/*
 * Sets the editor-wide colours and fonts. The constructor installs a fixed table of colour ids and
 * builds a noise texture once. The font overrides size text from each component's layout scale.
 * Combo-box fonts take a size class from the box's design width and from whether QelComboBox
 * marked it as captioned, then scale it.
 */
#include "gui/RuvonaQelLookAndFeel.h"

#include "gui/LayoutScale.h"
#include "gui/NoiseTexture.h"
#include "gui/Palette.h"

namespace rsq::gui
{
namespace
{
// One colour id paired with the colour installed for it.
struct ColourSetting
{
    int colourId;
    juce::Colour colour;
};

// clang-format off
const ColourSetting installedColours[] {
    { juce::Slider::thumbColourId,                        palette.accent },
    { juce::Slider::trackColourId,                        palette.primary },
    { juce::Slider::backgroundColourId,                   palette.panel },
    { juce::TextButton::buttonColourId,                   palette.surface },
    { juce::TextButton::buttonOnColourId,                 palette.primary },
    { juce::TextButton::textColourOffId,                  palette.textSecondary },
    { juce::TextButton::textColourOnId,                   palette.text },
    { juce::ComboBox::backgroundColourId,                 palette.background },
    { juce::ComboBox::outlineColourId,                    palette.outline },
    { juce::ComboBox::textColourId,                       palette.text },
    { juce::ComboBox::arrowColourId,                      palette.accent },
    { juce::PopupMenu::backgroundColourId,                palette.background },
    { juce::PopupMenu::highlightedBackgroundColourId,     palette.primary },
    { juce::PopupMenu::textColourId,                      palette.text },
    { juce::PopupMenu::highlightedTextColourId,           juce::Colours::white },
    { juce::Label::textColourId,                          palette.text },
    { juce::Label::backgroundColourId,                    juce::Colours::transparentBlack },
};

// Combo-box font heights by width: below 72, below 104, below 138, and wider.
const float captionedComboHeights[] { 9.0f, 9.6f, 10.2f, 10.8f };
// At each class the plain table runs 1.2 to 1.8 higher than the captioned one.
const float plainComboHeights[]     { 10.2f, 11.0f, 11.8f, 12.6f };
// clang-format on

int widthClass (int width)
{
    // A width of 100 falls in class 1, and 138 in class 3.
    if (width < 72)
        return 0;
    if (width < 104)
        return 1;
    if (width < 138)
        return 2;
    return 3;
}
} // namespace

RuvonaQelLookAndFeel::RuvonaQelLookAndFeel()
{
    // Applied in table order, one setColour per entry.
    for (const auto& setting : installedColours)
        setColour (setting.colourId, setting.colour);
    // Built once per look-and-feel and kept in fineTexture.
    fineTexture = makeNoiseTexture (128, 0.028f, 1603943214);
}

RuvonaQelLookAndFeel::~RuvonaQelLookAndFeel() = default;

juce::Font RuvonaQelLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const float s = layoutScaleOf (button);
    // 38% of the button height, clamped to [11s, 14s]: a 32-high button at s = 1 gets 12.16.
    return juce::Font (juce::jlimit (11.0f * s, 14.0f * s, (float) buttonHeight * 0.38f), juce::Font::bold);
}

juce::Font RuvonaQelLookAndFeel::getPopupMenuFont()
{
    // Popup menus use a fixed size that does not follow the layout scale.
    return juce::Font (12.6f, juce::Font::plain);
}

juce::Font RuvonaQelLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The size classes are those of the box at the design size; the height then follows the scale.
    const float s = layoutScaleOf (box);
    const auto design = designSizeOf (box);
    const int designWidth = design.x, designHeight = design.y;
    const bool captioned = static_cast<bool> (box.getProperties()["qelHasCaption"]);
    // The captioned table applies only to boxes no taller than 36 in design units; taller
    // captioned boxes use the plain table.
    const auto& table = captioned && designHeight <= 36 ? captionedComboHeights : plainComboHeights;
    const float delta = static_cast<float> (box.getProperties().getWithDefault ("qelFontSizeDelta", 0.0));
    // The delta is added before clamping to [8, 18], then scaled: a captioned 90×30 design box at
    // s = 1.5 reads 9.6 and gets 14.4.
    return juce::Font (s * juce::jlimit (8.0f, 18.0f, table[widthClass (designWidth)] + delta), juce::Font::plain);
}
} // namespace rsq::gui
