#pragma once

// The editor's rotary control: the look-and-feel's knob with a caption row and a framed value box
// below it; a double-click returns it to the editor's default. ValueLabel is a read-only readout.

#include "gui/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
struct KnobLayout
{
    int textBand, valueHeight, captionHeight, captionTop, valueTop;
    juce::Rectangle<int> knob;
    juce::Rectangle<float> valueBox;
};

class QelKnob : public juce::Slider
{
public:
    // The rotary range the knob is drawn over, in radians from twelve o'clock.
    static constexpr float startAngle = 1.22f * juce::MathConstants<float>::pi;
    static constexpr float endAngle = 2.78f * juce::MathConstants<float>::pi;

    explicit QelKnob (const juce::String& caption);
    ~QelKnob() override;

    // The bands are the design's at the layout scale; their size classes are those of the knob's
    // design size (by default its size at that scale).
    static KnobLayout layoutFor (int width, int height, float scale = 1.0f, juce::Point<int> designSize = {});

    void setDefaultValue (double value);
    double getDefaultValue() const noexcept { return defaultValue; }
    void setValueText (const juce::String& text);
    void setCaption (const juce::String& text);
    const juce::String& getCaption() const noexcept { return caption; }
    const juce::String& getValueText() const noexcept { return valueText; }
    float getNormalisedValue() const;
    bool isDragging() const noexcept { return dragging; }

    // The caption and the value text as paint draws them.
    TextLine getCaptionLine() const;
    TextLine getValueLine() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    juce::String caption;
    juce::String valueText;
    double defaultValue = 0.0;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelKnob)
};

class ValueLabel : public juce::Label
{
public:
    explicit ValueLabel (const juce::String& text);
    ~ValueLabel() override;

    // Repaints even when the flag is unchanged: the editor calls it once per readout.
    void setHighlighted (bool on);
    bool isHighlighted() const noexcept { return highlighted; }

    void paint (juce::Graphics& g) override;

    // The text as paint draws it.
    TextLine getTextLine() const;

    // A text longer than the box (a status message naming a file, say) is cut where it is drawn;
    // hovering shows it whole. A tooltip set on purpose goes first.
    juce::String getTooltip() override;

private:
    bool highlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueLabel)
};
} // namespace rsq::gui
