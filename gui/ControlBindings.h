#pragma once

// Two-way links between one control and one parameter. They write through change gestures as the
// framework's attachments do, with two differences: a combo box maps its item id to the choice
// (choice index = item id - 1), so a combo that lists only some of the choices still selects the
// right one; and a user's gesture is announced before its first write, so the editor can open a
// named undo step for it. The bindings record nothing in an undo manager themselves.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace rsq::gui
{
// Called when a user's gesture on a bound control is about to change its parameter.
using GestureStartHandler = std::function<void (juce::RangedAudioParameter&)>;

class SliderBinding final : private juce::Slider::Listener
{
public:
    SliderBinding (juce::RangedAudioParameter& parameter, juce::Slider& slider, GestureStartHandler onGestureStart);
    ~SliderBinding() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    juce::RangedAudioParameter& parameter;
    GestureStartHandler gestureStart;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (SliderBinding)
};

class ButtonBinding final : private juce::Button::Listener
{
public:
    ButtonBinding (juce::RangedAudioParameter& parameter, juce::Button& button, GestureStartHandler onGestureStart);
    ~ButtonBinding() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    juce::RangedAudioParameter& parameter;
    GestureStartHandler gestureStart;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (ButtonBinding)
};

// The parameter's plain value v shows as item id round(v) + 1. A value whose id the combo does not
// hold leaves the selection as it is; a choice of item id n writes the plain value n - 1.
class ComboBoxBinding final : private juce::ComboBox::Listener
{
public:
    ComboBoxBinding (juce::RangedAudioParameter& parameter, juce::ComboBox& comboBox, GestureStartHandler onGestureStart);
    ~ComboBoxBinding() override;

    // The item id that shows the parameter's plain value.
    static int itemIdForValue (float plainValue);

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void showValue (float plainValue);

    juce::ComboBox& comboBox;
    juce::RangedAudioParameter& parameter;
    GestureStartHandler gestureStart;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (ComboBoxBinding)
};
} // namespace rsq::gui
