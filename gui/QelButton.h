#pragma once

// The editor's push button and toggle, painted by itself: an LED pill for on/off switches, else a
// filled button in the colour of its variant. TabButton adds the selected flag of a tab.

#include "gui/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
class QelButton : public juce::TextButton
{
public:
    // Variants: 0 plain, 1 accent, 2 and 4 danger, 3 plain with a tinted body; others paint as 0.
    QelButton (const juce::String& buttonText, int variant);
    ~QelButton() override;

    void setVariant (int newVariant);
    int getVariant() const noexcept { return variant; }
    static juce::Colour getVariantColour (int variant);

    // Id ending "_enabled" (case-sensitive), else the ruvonaLedPill mark.
    bool isLedPill() const;
    void drawLedPill (juce::Graphics& g, bool highlighted, bool down);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The caption as paintButton draws it: font and box follow the layout scale.
    TextLine getTextLine() const;

private:
    void drawFilled (juce::Graphics& g, bool highlighted, bool down);

    int variant = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelButton)
};

class TabButton : public QelButton
{
public:
    explicit TabButton (const juce::String& buttonText);
    ~TabButton() override;

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The caption as paintButton draws it (a flat tile's, or the button's).
    TextLine getTextLine() const;

private:
    void drawFlatTile (juce::Graphics& g, bool highlighted, bool down);

    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabButton)
};
} // namespace rsq::gui
