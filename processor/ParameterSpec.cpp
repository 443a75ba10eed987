/*
 * Builds the parameter table once and serves it to the rest of the processor. buildParameterSpecs
 * calls each section appender in turn, and those feed rows through the add builders below. Each
 * builder goes through appendSpec. getParameterSpecs keeps the finished vector in a function-local
 * static, and the lookup helpers read from that copy.
 */
#include "processor/ParameterSpec.h"

#include "processor/ParameterRows.h"

namespace rsq::params
{
namespace
{
// The order of the calls fixes each parameter's host index. For example, the 12 modulation routes
// of 6 rows each start at 501 and end at 572; the 5 preset rows then start at 573, and the 24
// keyboard rows fill 578..601.
std::vector<ParameterSpec> buildParameterSpecs()
{
    std::vector<ParameterSpec> specs;
    specs.reserve (parameterCount);

    // Host order; the comment is the index of the section's first row.
    appendGlobalSection (specs);          //   0
    appendOscillatorSection (specs);      //   6
    appendFilterSection (specs);          //  66
    appendInsertSection (specs);          //  83
    appendEnvelopeSection (specs);        //  97
    appendLfoSection (specs);             // 137
    appendStepSequenceSection (specs);    // 213
    appendArpeggiatorSection (specs);     // 297
    appendFxSlotSection (specs);          // 302
    appendEffectGroupSection (specs);     // 422
    appendModulationRouteSection (specs); // 501
    appendPresetStateSection (specs);     // 573
    appendKeyboardVoiceSection (specs);   // 578

    // The assertion catches a section that gained or lost rows, which would shift every later
    // index.
    jassert (specs.size() == parameterCount);
    return specs;
}

// Sets interval and skew to 1, replacing the struct's 0.001 default, so integer, boolean and
// choice rows step by whole values. The returned reference is valid only until the next append.
ParameterSpec& appendSpec (std::vector<ParameterSpec>& specs, const juce::String& id, ParameterKind kind)
{
    auto& spec = specs.emplace_back();
    spec.id = id;
    spec.name = id;
    spec.kind = kind;
    spec.interval = 1.0f;
    spec.skew = 1.0f;
    return spec;
}
} // namespace

const std::vector<ParameterSpec>& getParameterSpecs()
{
    static const std::vector<ParameterSpec> specs = buildParameterSpecs();
    return specs;
}

const ParameterSpec* findParameterSpec (const juce::String& id)
{
    // A linear scan over all rows, returning the first exact match.
    for (const auto& spec : getParameterSpecs())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

int choiceIndexOf (const juce::StringArray& choices, const juce::String& text)
{
    const auto index = choices.indexOf (text, false);
    return index < 0 ? 0 : index;
}

juce::String twoDigitIndex (int n)
{
    // For example, 7 gives "07" and 12 gives "12".
    return n < 10 ? "0" + juce::String (n) : juce::String (n);
}

void addFloatSpec (std::vector<ParameterSpec>& specs, const juce::String& id,
                   float minValue, float maxValue, float defaultValue, float interval, float skew)
{
    auto& spec = appendSpec (specs, id, ParameterKind::floating);
    spec.minValue = minValue;
    spec.maxValue = maxValue;
    spec.defaultValue = defaultValue;
    spec.interval = interval;
    spec.skew = skew;
}

void addIntSpec (std::vector<ParameterSpec>& specs, const juce::String& id,
                 int minValue, int maxValue, int defaultValue)
{
    auto& spec = appendSpec (specs, id, ParameterKind::integer);
    spec.minValue = (float) minValue;
    spec.maxValue = (float) maxValue;
    spec.defaultValue = (float) defaultValue;
}

void addBoolSpec (std::vector<ParameterSpec>& specs, const juce::String& id, bool defaultValue)
{
    auto& spec = appendSpec (specs, id, ParameterKind::boolean);
    spec.minValue = 0.0f;
    spec.maxValue = 1.0f;
    spec.defaultValue = defaultValue ? 1.0f : 0.0f;
}

void addChoiceSpec (std::vector<ParameterSpec>& specs, const juce::String& id,
                    const juce::StringArray& choices, const juce::String& defaultText)
{
    auto& spec = appendSpec (specs, id, ParameterKind::choice);
    spec.minValue = 0.0f;
    // For example, a list of three texts gives a range of 0..2.
    spec.maxValue = (float) (choices.size() - 1);
    // A default text that is missing from the list falls back to index 0.
    spec.defaultValue = (float) choiceIndexOf (choices, defaultText);
    spec.choices = choices;
}
} // namespace rsq::params
