/*
 * Tests RuvonaQelLookAndFeel's font sizes, colour ids and drawing, the noise texture and the panel
 * grain cache. Drawing is judged by rendering into images and comparing pixels, alpha sums,
 * painted bounds or brightness. The Fixture gives each TEST_F a fresh look and feel, which is
 * either called directly or installed on a parent component.
 */
#include "GuiRender.h"

#include "gui/NoiseTexture.h"
#include "gui/Palette.h"
#include "gui/PanelPainter.h"
#include "gui/Panel.h"
#include "gui/RuvonaQelLookAndFeel.h"

#include <gtest/gtest.h>

using namespace rsq::gui;
using namespace rsq::gui::testing;

namespace
{
// One combo font row: the box size, whether the qelHasCaption property is set, a qelFontSizeDelta
// that is set only when non-zero, and the expected font height.
struct ComboFontCase
{
    int width, height;
    bool captioned;
    double delta;
    float expected;
};

// clang-format off
const ComboFontCase comboFontCases[] = {
    { 71,  24, false, 0,  10.2f },
    { 72,  24, false, 0,  11.0f },
    { 104, 24, false, 0,  11.8f },
    { 138, 24, false, 0,  12.6f },
    { 71,  36, true,  0,  9.0f },
    { 72,  36, true,  0,  9.6f },
    { 137, 36, true,  0,  10.2f },
    { 200, 36, true,  0,  10.8f },
    { 72,  37, true,  0,  11.0f },
    { 60,  24, false, -5, 8.0f },
    { 200, 24, false, 10, 18.0f },
    { 200, 24, false, 2,  14.6f },
};
// clang-format on

struct Fixture : ::testing::Test
{
    RuvonaQelLookAndFeel lookAndFeel;
};

// Renders only the background, neither highlighted nor pressed, at the button's own size, with the
// colour argument under test.
juce::Image renderButtonBackground (RuvonaQelLookAndFeel& lf, juce::Button& button, juce::Colour colour)
{
    return render (button.getWidth(), button.getHeight(),
                   [&] (juce::Graphics& g) { lf.drawButtonBackground (g, button, colour, false, false); });
}

juce::Image renderKnob (RuvonaQelLookAndFeel& lf, juce::Slider& slider, int size, float position)
{
    return render (size, size, [&] (juce::Graphics& g) {
        // The rotary angles run from 1.22π to 2.78π, and position places the value between them.
        lf.drawRotarySlider (g, 0, 0, size, size, position, 1.22f * juce::MathConstants<float>::pi,
                             2.78f * juce::MathConstants<float>::pi, slider);
    });
}
} // namespace

// Boxes without a caption step up by 0.8 with width, from 10.2 below 72 px to 12.6 at 138 px.
// Captioned boxes 36 px tall step by 0.6 from 9.0, and a captioned box 37 px tall falls back to
// the size without a caption. The result with the delta is clamped to 8..18: 12.6 + 10 gives 18,
// 12.6 + 2 gives 14.6, and 10.2 − 5 gives 8.
TEST_F (Fixture, ComboBoxFontFollowsWidthCaptionAndDelta)
{
    for (const auto& c : comboFontCases)
    {
        juce::ComboBox box;
        box.setSize (c.width, c.height);
        if (c.captioned)
            box.getProperties().set ("qelHasCaption", true);
        if (c.delta != 0)
            box.getProperties().set ("qelFontSizeDelta", c.delta);
        EXPECT_NEAR (lookAndFeel.getComboBoxFont (box).getHeight(), c.expected, 1e-4)
            << c.width << "x" << c.height << " captioned " << c.captioned << " delta " << c.delta;
    }
}

TEST_F (Fixture, ButtonAndMenuFonts)
{
    juce::TextButton button;
    for (auto [height, expected] : { std::pair { 20, 11.0f }, { 33, 12.54f }, { 50, 14.0f } })
    {
        // All three heights give bold fonts, while the popup menu font below is regular at 12.6.
        const auto font = lookAndFeel.getTextButtonFont (button, height);
        EXPECT_NEAR (font.getHeight(), expected, 1e-4) << height;
        EXPECT_TRUE (font.isBold());
    }
    EXPECT_NEAR (lookAndFeel.getPopupMenuFont().getHeight(), 12.6f, 1e-4);
    EXPECT_FALSE (lookAndFeel.getPopupMenuFont().isBold());
}

TEST_F (Fixture, InstallsThePaletteUnderJuceColourIds)
{
    // The palette is read back through the standard JUCE colour ids, so stock widgets find it
    // through findColour.
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::thumbColourId), palette.accent);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::outlineColourId), palette.outline);
}

TEST (NoiseTexture, EqualArgumentsGiveEqualImagesWithinTheAlphaBound)
{
    // The same size, base alpha and seed must give the same image, and another seed a different
    // one.
    const auto a = makeNoiseTexture (128, 0.028f, 1603943214);
    const auto b = makeNoiseTexture (128, 0.028f, 1603943214);
    const auto other = makeNoiseTexture (128, 0.028f, 42);
    EXPECT_TRUE (sameImage (a, b));
    EXPECT_FALSE (sameImage (a, other));

    int maxAlpha = 0, white = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const auto c = a.getPixelAt (x, y);
            maxAlpha = juce::jmax (maxAlpha, (int) c.getAlpha());
            white += c.getRed() > 0 ? 1 : 0;
        }
    // The alpha bound works out to ceil(0.0334 × 255) = ceil(8.52) = 9, and about half of the
    // pixels must be white.
    EXPECT_LE (maxAlpha, (int) std::ceil ((0.028f + 0.0054f) * 255.0f));
    EXPECT_GE (maxAlpha, 7); // the base alpha 0.028 is 7 of 255
    EXPECT_NEAR (white / (128.0 * 128.0), 0.5, 0.03);
}

TEST (PanelPainter, GrainIsBuiltOncePerProcess)
{
    const auto paintPanels = [] {
        for (int i = 0; i < 3; ++i)
        {
            Panel panel ("Filter");
            panel.setSize (120, 80);
            snapshot (panel);
        }
    };
    paintPanels();
    // Read after the first round. Whatever other tests painted before, the build count is 1 then
    // and still 1 after three more panels, and each call returns the same texture object.
    const int builds = panelGrainBuildCount();
    paintPanels();
    EXPECT_EQ (builds, 1);
    EXPECT_EQ (panelGrainBuildCount(), 1);
    EXPECT_EQ (&panelGrainTexture(), &panelGrainTexture());
}

TEST_F (Fixture, ButtonBackgroundIgnoresTheColourArgument)
{
    // For both a plain id and an LED pill id, red and blue arguments render the same pixels.
    for (const char* id : { "play", "oscA_enabled" })
    {
        juce::TextButton button ("Play");
        button.setComponentID (id);
        button.setSize (90, 26);
        EXPECT_TRUE (sameImage (renderButtonBackground (lookAndFeel, button, juce::Colours::red),
                                renderButtonBackground (lookAndFeel, button, juce::Colours::blue)))
            << id;
    }
}

TEST_F (Fixture, LedPillForEnabledIdsAndThePropertyOnly)
{
    const auto look = [this] (const char* id, bool property) {
        juce::TextButton button ("On");
        button.setComponentID (id);
        if (property)
            button.getProperties().set ("ruvonaLedPill", true);
        button.setSize (90, 26);
        // A pill is an id ending in _enabled, matched case-sensitively so oscA_Enabled stays
        // plain, or the ruvonaLedPill property set to true; every pill renders alike.
        EXPECT_EQ (isLedPillButton (button), juce::String (id).endsWith ("_enabled") || property) << id;
        return renderButtonBackground (lookAndFeel, button, {});
    };
    const auto plain = look ("play", false);
    const auto pill = look ("oscA_enabled", false);
    EXPECT_FALSE (sameImage (plain, pill));
    EXPECT_TRUE (sameImage (look ("filter_enabled", false), pill));
    EXPECT_TRUE (sameImage (look ("play", true), pill));
    EXPECT_TRUE (sameImage (look ("oscA_Enabled", false), plain));
}

TEST_F (Fixture, LampIsLitWhenOnAndDarkWhenOff)
{
    // A 26 px high pill: h = 24, lamp of 15 at (9, 5.5), centre (16.5, 13).
    juce::TextButton button ("Osc A");
    button.setComponentID ("oscA_enabled");
    button.setSize (90, 26);
    // Pixel (16, 13) is the lamp centre rounded down.
    const auto off = renderButtonBackground (lookAndFeel, button, {}).getPixelAt (16, 13);
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = renderButtonBackground (lookAndFeel, button, {}).getPixelAt (16, 13);

    // Lit means strong blue and at least 0.3 more brightness; dark means red and blue within 12 of
    // palette.ledOff.
    EXPECT_GT (on.getBlue(), 150);
    EXPECT_GT (on.getBrightness(), off.getBrightness() + 0.3f);
    EXPECT_NEAR (off.getRed(), palette.ledOff.getRed(), 12);
    EXPECT_NEAR (off.getBlue(), palette.ledOff.getBlue(), 12);
}

TEST_F (Fixture, DisabledWidgetsKeepTheirGeometryWithLowerAlphas)
{
    juce::Component parent;
    parent.setSize (400, 400);
    parent.setLookAndFeel (&lookAndFeel);

    juce::TextButton plain ("Save");
    juce::TextButton pill ("Osc A");
    pill.setComponentID ("oscA_enabled");
    juce::ToggleButton toggle ("Mono");
    juce::ComboBox combo;
    combo.addItem ("Saw", 1);
    combo.setSelectedId (1);
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setComponentID ("filter_cutoff");
    knob.setValue (0.7);
    juce::Slider fader (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    Panel panel ("Oscillator");

    const std::pair<juce::Component*, juce::Rectangle<int>> widgets[] {
        { &plain, { 0, 0, 90, 26 } },   { &pill, { 0, 30, 90, 26 } },    { &toggle, { 0, 60, 90, 26 } },
        { &combo, { 0, 90, 120, 24 } }, { &knob, { 0, 120, 80, 80 } }, { &fader, { 0, 210, 160, 30 } },
        { &panel, { 0, 250, 200, 120 } },
    };
    // All widgets hang under one parent that carries the look and feel, so disabling the parent
    // disables every widget at once.
    for (auto& [widget, area] : widgets)
    {
        parent.addAndMakeVisible (widget);
        widget->setBounds (area);
    }

    std::vector<juce::Image> enabled;
    for (auto& [widget, area] : widgets)
        enabled.push_back (snapshot (*widget));
    parent.setEnabled (false);
    for (size_t i = 0; i < enabled.size(); ++i)
    {
        auto* widget = widgets[i].first;
        const auto disabled = snapshot (*widget);
        // A disabled widget must cover the same pixels as before, but with less total alpha.
        EXPECT_EQ (paintedBounds (disabled), paintedBounds (enabled[i])) << i;
        EXPECT_LT (alphaSum (disabled), alphaSum (enabled[i])) << i;
    }
    // Detaches the widgets and the look and feel before the locals are destroyed.
    parent.removeAllChildren();
    parent.setLookAndFeel (nullptr);
}

TEST_F (Fixture, UnassignedModulationSelectorIsDarker)
{
    juce::ComboBox box;
    box.setSize (140, 24);
    // The modTarget popup type marks the box as a modulation selector, in which id 1 is drawn as
    // unassigned.
    box.getProperties().set ("hierarchicalPopupType", "modTarget");
    for (int id = 1; id <= 5; ++id)
        box.addItem ("Target " + juce::String (id), id);
    const auto body = [&] {
        // Draws only the body, unpressed, with its 24 px arrow button at x 116.
        return render (140, 24, [&] (juce::Graphics& g) { lookAndFeel.drawComboBox (g, 140, 24, false, 116, 0, 24, 24, box); });
    };
    box.setSelectedId (1);
    const auto unassigned = body();
    box.setSelectedId (5);
    const auto assigned = body();
    EXPECT_LT (meanBrightness (unassigned), meanBrightness (assigned));

    // A plain box at id 1 is not a modulation selector.
    box.getProperties().remove ("hierarchicalPopupType");
    box.setSelectedId (1);
    // Without the property, id 1 renders exactly like the assigned id 5.
    EXPECT_TRUE (sameImage (body(), assigned));
}

TEST_F (Fixture, TinyKnobsAndPanelsPaint)
{
    juce::Slider knob;
    const auto tiny = renderKnob (lookAndFeel, knob, 16, 0.5f);
    EXPECT_TRUE (tiny.isValid());
    knob.setComponentID ("global_master_gain");
    // A 0 px knob, here with the global_master_gain id, only has to draw without crashing.
    renderKnob (lookAndFeel, knob, 0, 1.0f);

    for (auto [w, h] : { std::pair { 200, 10 }, { 0, 0 }, { 1, 1 }, { 60, 2 } })
    {
        Panel panel ("Title");
        panel.setSize (w, h);
        const auto image = snapshot (panel);
        // A panel only has to paint something when both sides are non-zero, and the thin 200 × 10
        // and 60 × 2 panels count.
        if (w > 0 && h > 0)
        {
            EXPECT_GT (alphaSum (image), 0.0) << w << "x" << h;
        }
    }
}

TEST_F (Fixture, StrongKnobTurnsGoldAbove042)
{
    juce::Slider knob;
    // filter_cutoff resolves to role 0 and envB_attack to role 2 in the role tests; only the first
    // turns its dot gold above 0.42.
    knob.setComponentID ("filter_cutoff");
    // 80 x 80: K = 64, r = 32, centre (40, 40); the value dot sits at radius 35 on the value angle.
    const auto dotColour = [&] (float position) {
        // x uses sin and y uses minus cos, so angles run clockwise from straight up: position 0.5
        // gives 2π and the pixel (40, 5).
        const float angle = lerp (position, 1.22f * juce::MathConstants<float>::pi, 2.78f * juce::MathConstants<float>::pi);
        const auto image = renderKnob (lookAndFeel, knob, 80, position);
        return image.getPixelAt (juce::roundToInt (40 + 35 * std::sin (angle)), juce::roundToInt (40 - 35 * std::cos (angle)));
    };
    const auto at042 = dotColour (0.42f);
    const auto at043 = dotColour (0.43f);
    // At 0.42 the dot is still mostly blue; at 0.43 it is mostly red.
    EXPECT_GT (at042.getBlue(), at042.getRed() + 60);
    EXPECT_GT (at043.getRed(), at043.getBlue() + 60);

    // A standard knob keeps its accent dot above 0.42.
    knob.setComponentID ("envB_attack");
    const auto standard = dotColour (0.6f);
    EXPECT_GT (standard.getBlue(), standard.getRed() + 60);
}

TEST_F (Fixture, MenuItemsLeaveRoomForTheSubmenuChevron)
{
    // An item draws a 16 px tick column and 4 px before its text, and a 12 px chevron column at
    // its right, all inside an inset of 3 px on each side.
    for (const char* text : { "Modulators", "Osc B Shape Amount 2", "X" })
    {
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSize (text, false, 0, width, height);
        const int textWidth = lookAndFeel.getPopupMenuFont().getStringWidth (text);
        // So the ideal width must be at least the text width plus 38.
        EXPECT_GE (width, 3 + 16 + 4 + textWidth + 12 + 3) << text;
    }
}

TEST_F (Fixture, MenuBackgroundCoversItsOpaqueWindowToTheCorners)
{
    const auto image = render (120, 80, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 120, 80); });
    // The corners and the centre must be fully opaque, so no corner of the window is left
    // transparent.
    for (auto [x, y] : { std::pair { 0, 0 }, { 119, 0 }, { 0, 79 }, { 119, 79 }, { 60, 40 } })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << x << "," << y;
}
