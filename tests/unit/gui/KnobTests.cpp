/*
 * Tests QelKnob's layout for a given size, its double-click reset and which of its setters
 * repaint, plus ValueLabel's text, justification, mouse handling and highlight. The layout comes
 * from the static QelKnob::layoutFor, so it is checked without a component first and then painted
 * at the same size.
 */
#include "GuiRender.h"

#include "gui/QelKnob.h"

#include <gtest/gtest.h>

using namespace rsq::gui;
using namespace rsq::gui::testing;

namespace
{
struct CountingListener : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* slider) override { values.push_back (slider->getValue()); }
    std::vector<double> values;
};
} // namespace

TEST (QelKnob, LayoutOfTheKnobCaptionAndValueRows)
{
    // The expected layout for each size. The knob takes the height left over above the text band:
    // 50 − 26 = 24, and 80 − 30 = 50 less a 1 px inset on each side gives 48. The value box sits
    // 1.5 px in from each side at 40 wide and 3 px in at 60 wide. The caption drops to 0 when only
    // 10 px are left, and a 0 × 0 knob collapses to zeros.
    struct Case
    {
        int width, height;
        int textBand, valueHeight, captionHeight;
        juce::Rectangle<int> knob;
        juce::Rectangle<float> valueBox;
    };
    // clang-format off
    const Case cases[] {
        { 40, 50, 26, 12, 13, { 0, 0, 40, 24 }, { 1.5f, 38.5f, 37.0f, 11.0f } },
        { 60, 80, 30, 14, 13, { 1, 1, 58, 48 }, { 3.0f, 66.5f, 54.0f, 13.0f } },
        { 40, 10, 10, 10, 0,  { 0, 0, 40, 0 },  { 1.5f, 0.5f, 37.0f, 9.0f } },
        { 0,  0,  0,  0,  0,  { 0, 0, 0, 0 },   { 1.5f, 0.5f, 0.0f, 0.0f } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        const auto layout = QelKnob::layoutFor (c.width, c.height);
        EXPECT_EQ (layout.textBand, c.textBand) << c.width << "x" << c.height;
        EXPECT_EQ (layout.valueHeight, c.valueHeight) << c.width << "x" << c.height;
        EXPECT_EQ (layout.captionHeight, c.captionHeight) << c.width << "x" << c.height;
        EXPECT_EQ (layout.knob, c.knob) << c.width << "x" << c.height;
        EXPECT_EQ (layout.valueBox, c.valueBox) << c.width << "x" << c.height;

        // Each size must also paint without throwing, zero included.
        QelKnob knob ("Cutoff");
        knob.setSize (c.width, c.height);
        EXPECT_NO_THROW (snapshot (knob));
    }
}

TEST (QelKnob, DoubleClickOnAnUnattachedKnobNotifiesOnce)
{
    QelKnob knob ("Drive");
    knob.setSize (60, 80);
    // The value is set silently, so the listener sees only the double click.
    knob.setValue (0.2, juce::dontSendNotification);
    knob.setDefaultValue (0.8);
    CountingListener listener;
    knob.addListener (&listener);

    // A synthetic double click (click count 2) at (30, 30), with the knob as both the event
    // component and its originator.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, 30.0f }, {}, 1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &knob, &knob, juce::Time::getCurrentTime(), { 30.0f, 30.0f },
                                  juce::Time::getCurrentTime(), 2, false);
    knob.mouseDoubleClick (click);
    // Exactly one notification, carrying the default value 0.8.
    EXPECT_EQ (listener.values, std::vector<double> { 0.8 });
    knob.removeListener (&listener);
}

TEST (QelKnob, NormalisedValueAndTextSettersRepaintOnlyOnChange)
{
    QelKnob knob ("Level");
    knob.setSize (60, 80);
    knob.setRange (-12.0, 12.0, 0.0);
    knob.setValue (6.0, juce::dontSendNotification);
    // (6 + 12) / 24 = 0.75 on the −12..12 range.
    EXPECT_FLOAT_EQ (knob.getNormalisedValue(), 0.75f);

    auto& repaints = countRepaints (knob);
    // The constructor's caption and an empty value text count as unchanged. The repeated value
    // text repaints only once, so the caption change brings the count to 2.
    knob.setCaption ("Level");
    knob.setValueText ({});
    EXPECT_EQ (repaints.count, 0);
    knob.setValueText ("+6 dB");
    knob.setValueText ("+6 dB");
    knob.setCaption ("Gain");
    EXPECT_EQ (repaints.count, 2);
}

TEST (ValueLabel, HighlightRepaintsEveryCallAndIgnoresTheMouse)
{
    ValueLabel label ("120 BPM");
    label.setSize (80, 20);
    EXPECT_EQ (label.getText(), "120 BPM");
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    bool self = true, children = true;
    label.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    auto& repaints = countRepaints (label);
    // Every highlight call repaints, so two calls give two repaints whatever the earlier state
    // was.
    label.setHighlighted (false);
    label.setHighlighted (true);
    EXPECT_TRUE (label.isHighlighted());
    EXPECT_EQ (repaints.count, 2);
    EXPECT_GT (alphaSum (snapshot (label)), 0.0);
}
