/*
 * Builds the host parameter layout from the spec list, creating one JUCE parameter of the matching
 * kind for each spec. It also supplies the logarithmic frequency range that replaces the linear or
 * skewed range for the two filter cutoffs.
 */
#include "processor/ParameterLayout.h"

#include "processor/ParameterSpec.h"

#include <cmath>

namespace rsq::params
{
namespace
{
// Every parameter gets this same version hint in its ParameterID.
constexpr int parameterVersionHint = 1;

juce::NormalisableRange<float> makeRange (const ParameterSpec& spec)
{
    // The spec's skew is ignored for the cutoffs, and only its interval reaches the snap step.
    if (isCutoffParameter (spec.id))
        return makeLogHzRange (spec.minValue, spec.maxValue, spec.interval);
    // The final false leaves the skew asymmetric, so skews below 1 give more travel to the low end
    // of the range.
    return { spec.minValue, spec.maxValue, spec.interval, spec.skew, false };
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id { spec.id, parameterVersionHint };
    switch (spec.kind)
    {
        case ParameterKind::boolean:
            // Booleans store their default as a float, and 0.5 or more counts as on.
            return std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue >= 0.5f);
        case ParameterKind::integer:
            // The casts truncate toward zero, so integer rows must hold whole numbers in their
            // min, max and default columns.
            return std::make_unique<juce::AudioParameterInt> (id, spec.name, (int) spec.minValue, (int) spec.maxValue,
                                                              (int) spec.defaultValue);
        case ParameterKind::floating:
            return std::make_unique<juce::AudioParameterFloat> (id, spec.name, makeRange (spec), spec.defaultValue);
        case ParameterKind::choice:
            // The default is the index into the spec's choice list.
            return std::make_unique<juce::AudioParameterChoice> (id, spec.name, spec.choices, (int) spec.defaultValue);
    }
    // Any kind outside the switch yields null, and createParameterLayout skips that spec instead
    // of adding it.
    return {};
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : getParameterSpecs())
        if (auto parameter = makeParameter (spec))
            layout.add (std::move (parameter));
    return layout;
}

juce::NormalisableRange<float> makeLogHzRange (float minHz, float maxHz, float intervalHz)
{
    // f = start * (end / start)^t
    auto from0To1 = [] (float start, float end, float proportion)
    {
        // The proportion is clamped so no value can fall outside min and max. Example: 20 to 20000
        // Hz at t = 0.5 gives 20 * sqrt(1000), about 632.5 Hz.
        const auto t = juce::jlimit (0.0f, 1.0f, proportion);
        return start * std::pow (end / start, t);
    };

    // t = ln(f / start) / ln(end / start)
    auto to0To1 = [] (float start, float end, float valueHz)
    {
        // Clamping first keeps the log argument at 1 or above, which requires start > 0. Example:
        // 632.5 Hz in 20 to 20000 Hz maps back to 0.5.
        const auto clamped = juce::jlimit (start, end, valueHz);
        return std::log (clamped / start) / std::log (end / start);
    };

    // f = start + interval * round((f - start) / interval), halves away from zero, then clamped.
    auto snap = [intervalHz] (float start, float end, float valueHz)
    {
        // Example with an interval of 0.01: 632.456 becomes 20 + 0.01 * round(61245.6), which is
        // 632.46. An interval of 0 skips snapping.
        if (intervalHz > 0.0f)
            valueHz = start + intervalHz * std::round ((valueHz - start) / intervalHz);
        // Rounding can step just past either end, so the value is clamped again afterwards.
        return valueHz < start ? start : std::min (valueHz, end);
    };

    return { minHz, maxHz, std::move (from0To1), std::move (to0To1), std::move (snap) };
}

bool isCutoffParameter (const juce::String& id)
{
    return id == "filter_cutoff" || id == "filter2_cutoff";
}
} // namespace rsq::params
