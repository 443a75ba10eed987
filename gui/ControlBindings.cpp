/*
 * Binds sliders, buttons and combo boxes to audio parameters, each through a ParameterAttachment.
 * Parameter changes arrive in the attachment callback, which sets the control while
 * ignoreCallbacks is true, so the control's own listener does not send the value back. User
 * changes go from the listener to the attachment, with the optional gestureStart handler called
 * with the parameter first. Sliders send values inside a drag gesture; buttons and combos send one
 * complete gesture per change and skip values the parameter already holds.
 */
#include "gui/ControlBindings.h"

namespace rsq::gui
{
namespace
{
// The slider's range follows the parameter's own mapping, skew and steps included.
juce::NormalisableRange<double> sliderRangeFor (const juce::RangedAudioParameter& parameter)
{
    // Copies the parameter's float range; withEnds rebuilds it with the slider's current ends on
    // each call, so the three mapping lambdas convert through the parameter's own mapping even if
    // the slider's ends differ.
    auto range = parameter.getNormalisableRange();
    auto withEnds = [range] (double start, double end) mutable
    {
        range.start = (float) start;
        range.end = (float) end;
        return range;
    };
    juce::NormalisableRange<double> sliderRange {
        (double) range.start, (double) range.end,
        [withEnds] (double start, double end, double normalised) mutable
        { return (double) withEnds (start, end).convertFrom0to1 ((float) normalised); },
        [withEnds] (double start, double end, double mapped) mutable
        { return (double) withEnds (start, end).convertTo0to1 ((float) mapped); },
        [withEnds] (double start, double end, double mapped) mutable
        { return (double) withEnds (start, end).snapToLegalValue ((float) mapped); }
    };
    // Interval, skew and symmetricSkew are copied separately, since the lambda constructor does
    // not take them.
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    return sliderRange;
}

bool wouldChange (const juce::RangedAudioParameter& parameter, float plainValue)
{
    // Compares in normalised form: true when the plain value, converted to 0 to 1, differs from
    // what the parameter holds.
    return parameter.getValue() != parameter.convertTo0to1 (plainValue);
}
} // namespace

SliderBinding::SliderBinding (juce::RangedAudioParameter& parameterToUse, juce::Slider& sliderToUse,
                              GestureStartHandler onGestureStart)
    : slider (sliderToUse),
      parameter (parameterToUse),
      gestureStart (std::move (onGestureStart)),
      attachment (
          parameterToUse,
          [this] (float value)
          {
              // The flag makes sliderValueChanged ignore this synchronous notification, so a value
              // coming from the parameter is not sent back as a user edit.
              const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
              slider.setValue (value, juce::sendNotificationSync);
          },
          nullptr)
{
    auto& p = parameter;
    // Typed text and the displayed text go through the parameter's own text conversion, mapping
    // between plain values and its 0 to 1 form.
    slider.valueFromTextFunction = [&p] (const juce::String& text) { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    slider.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    // Double-click returns the slider to the parameter's default, converted to a plain value.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeFor (parameter));
    // The slider takes the parameter's value before this binding listens to it, so the first value
    // is never sent back.
    attachment.sendInitialUpdate();
    slider.valueChanged();
    slider.addListener (this);
}

SliderBinding::~SliderBinding() { slider.removeListener (this); }

void SliderBinding::sliderValueChanged (juce::Slider*)
{
    // During a drag, values go out as part of the gesture that sliderDragStarted opened.
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

void SliderBinding::sliderDragStarted (juce::Slider*)
{
    if (gestureStart != nullptr)
        gestureStart (parameter);
    attachment.beginGesture();
}

void SliderBinding::sliderDragEnded (juce::Slider*) { attachment.endGesture(); }

ButtonBinding::ButtonBinding (juce::RangedAudioParameter& parameterToUse, juce::Button& buttonToUse,
                              GestureStartHandler onGestureStart)
    : button (buttonToUse),
      parameter (parameterToUse),
      gestureStart (std::move (onGestureStart)),
      attachment (
          parameterToUse,
          [this] (float value)
          {
              const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
              // Values of 0.5 and above show as on.
              button.setToggleState (value >= 0.5f, juce::sendNotificationSync);
          },
          nullptr)
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

ButtonBinding::~ButtonBinding() { button.removeListener (this); }

void ButtonBinding::buttonClicked (juce::Button*)
{
    if (ignoreCallbacks)
        return;
    // Only a toggle state that differs from the parameter starts a gesture and sends a value.
    const float value = button.getToggleState() ? 1.0f : 0.0f;
    if (! wouldChange (parameter, value))
        return;
    if (gestureStart != nullptr)
        gestureStart (parameter);
    attachment.setValueAsCompleteGesture (value);
}

ComboBoxBinding::ComboBoxBinding (juce::RangedAudioParameter& parameterToUse, juce::ComboBox& comboToUse,
                                  GestureStartHandler onGestureStart)
    : comboBox (comboToUse),
      parameter (parameterToUse),
      gestureStart (std::move (onGestureStart)),
      attachment (parameterToUse, [this] (float value) { showValue (value); }, nullptr)
{
    attachment.sendInitialUpdate();
    comboBox.addListener (this);
}

ComboBoxBinding::~ComboBoxBinding() { comboBox.removeListener (this); }

// Item IDs are the rounded plain value plus one: plain 0 is item 1, and 2.6 rounds to 3, giving
// item 4.
int ComboBoxBinding::itemIdForValue (float plainValue) { return juce::roundToInt (plainValue) + 1; }

void ComboBoxBinding::showValue (float plainValue)
{
    const int id = itemIdForValue (plainValue);
    // Nothing happens when the item is already shown or no item has that ID, so an out-of-range
    // value leaves the previous selection in place.
    if (id == comboBox.getSelectedId() || comboBox.indexOfItemId (id) < 0)
        return;
    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    comboBox.setSelectedId (id, juce::sendNotificationSync);
}

void ComboBoxBinding::comboBoxChanged (juce::ComboBox*)
{
    if (ignoreCallbacks)
        return;
    const int id = comboBox.getSelectedId();
    // ID 0 means no selection and is ignored.
    if (id <= 0)
        return;
    const auto& range = parameter.getNormalisableRange();
    // The ID maps back to the plain value ID minus 1, snapped to the parameter's range: item 3
    // gives 2.
    const float value = range.snapToLegalValue ((float) (id - 1));
    if (! wouldChange (parameter, value))
        return;
    if (gestureStart != nullptr)
        gestureStart (parameter);
    attachment.setValueAsCompleteGesture (value);
}
} // namespace rsq::gui
