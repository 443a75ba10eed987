#pragma once

// The editor's single look-and-feel: JUCE's own widgets (buttons, toggles, popup menus, combo
// boxes, tab bars, sliders) painted in the program's colours. The toolkit's own widgets paint
// themselves and only borrow the combo-box body and the knob from here.

#include "gui/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
class RuvonaQelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    RuvonaQelLookAndFeel();
    ~RuvonaQelLookAndFeel() override;

    // Button
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    // PopupMenu
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    // JUCE sizes a menu for its text alone; the submenu chevron then covers the widest item's end.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // ComboBox
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Label: a combo box's text is one line, fitted like every other text; other labels are JUCE's.
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Slider
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // TabbedButtonBar
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    // The grain drawn into every knob face.
    const juce::Image& getFineTexture() const noexcept { return fineTexture; }

private:
    juce::Image fineTexture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuvonaQelLookAndFeel)
};

// The text of a combo box's label as drawLabel draws it.
TextLine comboLabelTextLine (const juce::Label& label);

// An on/off toggle (id ending "_enabled", or marked ruvonaLedPill) is drawn as an LED pill.
bool isLedPillButton (const juce::Button&);
// The LED-pill look of drawButtonBackground.
void drawStyledButton (juce::Graphics&, juce::Button&, bool highlighted, bool down);
// Open path top-left, bottom-centre, top-right.
juce::Path makeDownArrowPath (juce::Rectangle<float> area);
inline float lerp (float t, float a, float b) noexcept { return a + (b - a) * t; }

// Shared by the painters: whether the component has keyboard focus.
inline bool hasFocus (const juce::Component& c) { return c.hasKeyboardFocus (false); }
} // namespace rsq::gui
