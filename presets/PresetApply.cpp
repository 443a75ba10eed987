/*
 * Moves presets between a PresetRecord and an AudioProcessorValueTreeState. Applying clamps each
 * known parameter to its spec and sets it inside a change gesture. It then forces the master gain
 * and sets the preset_* metadata parameters. Last, it compares the serialised state before and
 * after to report whether anything changed. Capturing reads every parameter with a spec back as a
 * snapped plain value into a new record with bank 1 and fresh timestamps.
 */
#include "presets/PresetApply.h"

#include "presets/PresetNames.h"
#include "processor/ChoiceLists.h"

#include <cmath>

namespace rsq::presets
{
namespace
{
constexpr auto masterGainId = "global_master_gain";
// A plain value in the parameter's own units: setParameterWithGesture converts it to 0..1 before
// setting it.
constexpr float loadedMasterGain = 0.8f;

juce::String currentStateText (juce::AudioProcessorValueTreeState& state)
{
    // copyState writes the parameter values into the tree first; the tree alone lags behind them
    // until the state's timer flushes.
    return stateToXmlText (state.copyState());
}
} // namespace

void setParameterWithGesture (juce::RangedAudioParameter& parameter, float plainValue)
{
    // The begin and end calls around the single set make each change one gesture that the host can
    // record.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    parameter.endChangeGesture();
}

float clampToSpec (const params::ParameterSpec& row, float value)
{
    // NaN fails both comparisons below and would pass through, so it takes the default. With a
    // range of 0 to 1, -0.5 gives 0 and 2 gives 1.
    if (std::isnan (value))
        return row.defaultValue;
    return value < row.minValue ? row.minValue : juce::jmin (value, row.maxValue);
}

void setParameterById (juce::AudioProcessorValueTreeState& state, const juce::String& id, float plainValue)
{
    // An id with no parameter is skipped silently.
    if (auto* parameter = state.getParameter (id))
        setParameterWithGesture (*parameter, plainValue);
}

int indexOfOrZero (const juce::StringArray& texts, const juce::String& text) { return params::choiceIndexOf (texts, text); }

juce::String stateToXmlText (const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    // Gives an empty string when createXml fails, so two failed snapshots compare equal.
    return xml != nullptr ? xml->toString() : juce::String();
}

PresetApplyResult applyPresetToState (const PresetRecord& record, juce::AudioProcessorValueTreeState& state)
{
    PresetApplyResult result;
    const auto before = currentStateText (state);

    for (const auto& [id, value] : record.parameters)
    {
        auto* parameter = state.getParameter (id);
        const auto* row = params::findParameterSpec (id);
        // Only an id with both a live parameter and a spec row is applied; any other id is listed
        // once in unknownIds.
        if (parameter != nullptr && row != nullptr)
        {
            setParameterWithGesture (*parameter, clampToSpec (*row, value));
            result.appliedIds.add (id);
        }
        else
        {
            result.unknownIds.addIfNotAlreadyThere (id);
        }
    }

    // This is set after the loop, so it overrides any master gain the preset holds.
    // addIfNotAlreadyThere avoids a second entry when the loop already applied it.
    if (auto* masterGain = state.getParameter (masterGainId))
    {
        setParameterWithGesture (*masterGain, loadedMasterGain);
        result.appliedIds.addIfNotAlreadyThere (masterGainId);
    }

    // Any bank other than 0 maps to 1.
    setParameterById (state, "preset_bank", record.bank != 0 ? 1.0f : 0.0f);
    setParameterById (state, "preset_category", (float) indexOfOrZero (params::presetCategoryChoices(), record.category));
    // A freshly loaded preset always counts as unmodified.
    setParameterById (state, "preset_is_modified", 0.0f);
    setParameterById (state, "preset_is_favorite", record.favorite ? 1.0f : 0.0f);

    // The whole state text is compared, metadata parameters included; loading a preset equal to
    // the current state gives false.
    result.changed = currentStateText (state) != before;
    if (! result.changed)
        result.messages.add ("Preset load did not change APVTS state");
    return result;
}

PresetRecord capturePresetFromState (juce::AudioProcessorValueTreeState& state, const juce::String& category,
                                     const juce::String& name, const juce::String& author, const juce::String& type,
                                     const juce::String& character, bool bpm_sync, bool favorite,
                                     const juce::String& description)
{
    PresetRecord record;
    record.bank = 1;
    record.category = category;
    record.name = name;
    record.author = author;
    record.type = type;
    record.character = character;
    record.bpm_sync = bpm_sync;
    record.favorite = favorite;
    record.description = description;
    record.created_at = currentTimestamp();
    record.modified_at = record.created_at;

    // Only parameters in the spec table are captured; other APVTS parameters are left out of the
    // record.
    for (const auto& row : params::getParameterSpecs())
    {
        if (auto* parameter = state.getParameter (row.id))
        {
            const auto& range = parameter->getNormalisableRange();
            // The normalised value is clamped to 0..1 before conversion, and snapToLegalValue puts
            // the plain value onto the range's legal values.
            const auto plain = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()));
            record.parameters[row.id] = range.snapToLegalValue (plain);
        }
    }
    return record;
}
} // namespace rsq::presets
