/*
 * Writes parameter values given in plain units into the parameter state, and builds the Init
 * settings for one oscillator. setParameterValue needs the id in both the state and the spec
 * table, clamps to the spec's bounds, snaps to the parameter's legal range and sends the
 * normalised value as one host gesture. applyOscillatorInit forms each id as prefix plus suffix
 * and hands it to a writer, so the same settings can go straight into the state or into a patch
 * being composed.
 */
#include "processor/ParameterWrites.h"

#include "processor/ChoiceLists.h"
#include "processor/ParameterSpec.h"

#include <cmath>

namespace rsq::params
{
void setParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plainValue)
{
    auto* parameter = state.getParameter (id);
    const auto* spec = findParameterSpec (id);
    // A NaN or infinite value, or an id missing from either the state or the spec table, writes
    // nothing.
    if (parameter == nullptr || spec == nullptr || ! std::isfinite (plainValue))
        return;

    // Clamping comes before snapping: with spec bounds 0 to 1, a value of 1.4 becomes 1.0 before
    // the range is asked for a legal value.
    const auto clamped = juce::jlimit (spec->minValue, spec->maxValue, plainValue);
    const auto& range = parameter->getNormalisableRange();
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue (clamped));

    // The tolerance keeps float noise from starting a gesture and leaving an undo entry for an
    // unchanged value.
    if (std::abs (parameter->getValue() - normalised) < 0.000001f)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

void setChoiceParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                         const juce::StringArray& choices, const juce::String& text)
{
    setParameterValue (state, id, (float) choiceIndexOf (choices, text));
}

void applyOscillatorInit (const PlainValueWriter& write, const juce::String& prefix, bool enabled, float level)
{
    const auto set = [&] (const char* suffix, float value) { write (prefix + suffix, value); };
    const auto choose = [&] (const char* suffix, const juce::StringArray& choices, const char* text) {
        write (prefix + suffix, (float) choiceIndexOf (choices, text));
    };

    set ("_enabled", enabled ? 1.0f : 0.0f);
    choose ("_wave_category", oscillatorCategoryChoices(), "Analog Core OSC");
    choose ("_wave_index", waveformChoices(), "Saw");
    for (auto* suffix : { "_semi", "_cent", "_morph", "_phase", "_random_phase", "_drift" })
        set (suffix, 0.0f);
    choose ("_unison_voices", unisonVoiceChoices(), "1 Voice");
    for (auto* suffix : { "_unison_detune", "_stereo_spread", "_tone_bass", "_tone_treble" })
        set (suffix, 0.0f);
    choose ("_shape_type", oscillatorShapeChoices(), "None");
    for (auto* suffix : { "_shape_amount_1", "_shape_amount_2", "_balance" })
        set (suffix, 0.0f);
    set ("_level", level);
}

void applyOscillatorInit (juce::AudioProcessorValueTreeState& state, const juce::String& prefix,
                          bool enabled, float level)
{
    // Through this overload each value becomes its own gesture as soon as it is set.
    applyOscillatorInit ([&state] (const juce::String& id, float value) { setParameterValue (state, id, value); },
                         prefix, enabled, level);
}
} // namespace rsq::params
