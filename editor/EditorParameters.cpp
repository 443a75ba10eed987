/*
 * Writes plain values from the editor's controls and displays into the processor's parameter tree,
 * and reads raw values back. Both writers pass one check that drops any write made during startup
 * suppression, for an unknown id, of a non-finite value, or that still matches the current value
 * after rounding to the parameter's step. A control write is wrapped in a begin and end gesture; a
 * display write only notifies the host.
 */
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <cmath>

namespace
{
// Below this change in normalised units a write would be inaudible and only fill the undo history.
constexpr float unchangedTolerance = 1.0e-6f;
} // namespace

// The out-arguments are filled as the checks pass, so callers read them only when this returns
// true.
bool RuvonaSovelQelAudioProcessorEditor::shouldWriteParameter (const juce::String& parameterId, float plainValue,
                                                               juce::RangedAudioParameter*& parameter, float& target) const
{
    if (startupSuppressed)
        return false;
    parameter = audioProcessor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return false;
    if (! std::isfinite (plainValue))
        return false;
    const auto& range = parameter->getNormalisableRange();
    // A value halfway between two steps goes up: JUCE's choice parameters round halves to even.
    if (range.interval > 0.0f)
        plainValue = range.start + range.interval * std::floor ((plainValue - range.start) / range.interval + 0.5f);
    // snapToLegalValue clamps into the range, and the result is normalised to 0..1 to compare with
    // getValue().
    target = range.convertTo0to1 (range.snapToLegalValue (plainValue));
    return std::abs (parameter->getValue() - target) >= unchangedTolerance;
}

void RuvonaSovelQelAudioProcessorEditor::setParameterFromUi (const juce::String& parameterId, float plainValue)
{
    juce::RangedAudioParameter* parameter = nullptr;
    float target = 0.0f;
    if (! shouldWriteParameter (parameterId, plainValue, parameter, target))
        return;
    // The begin and end pair makes the write one complete gesture for the host.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (target);
    parameter->endChangeGesture();
}

void RuvonaSovelQelAudioProcessorEditor::setParameterFromDisplay (const juce::String& parameterId, float plainValue)
{
    juce::RangedAudioParameter* parameter = nullptr;
    float target = 0.0f;
    // Written with no gesture calls around it.
    if (shouldWriteParameter (parameterId, plainValue, parameter, target))
        parameter->setValueNotifyingHost (target);
}

void RuvonaSovelQelAudioProcessorEditor::refreshParameterAttachments()
{
    // Rebuilds the binder's attachments against the parameter tree, then resets the status line to
    // its default caption.
    parameterBinder.rebuild (*this, audioProcessor.parameters);
    if (statusLabel != nullptr)
        statusLabel->setText ("Deep Ruvona Engine", juce::dontSendNotification);
}

float RuvonaSovelQelAudioProcessorEditor::parameterValueOr (const juce::String& parameterId, float fallback) const
{
    // getRawParameterValue gives null for an unknown id, which takes the fallback; the value read
    // is the plain, not the normalised, one.
    if (const auto* value = audioProcessor.parameters.getRawParameterValue (parameterId))
        return value->load (std::memory_order_relaxed);
    return fallback;
}
