#include "ParameterValues.h"

#include "TextChecks.h"

#include <cmath>

namespace rsq::tools
{
namespace
{
using params::ParameterKind;

juce::String number (double value)
{
    return juce::String::formatted ("%g", value);
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

std::optional<int> choiceIndex (const params::ParameterSpec& spec, const juce::String& text)
{
    if (const auto index = parseWholeNumber (text))
        return *index >= 0 && *index < spec.choices.size() ? index : std::nullopt;
    const auto trimmed = text.trim();
    if (const int exact = spec.choices.indexOf (trimmed, false); exact >= 0)
        return exact;
    if (const int loose = spec.choices.indexOf (trimmed, true); loose >= 0)
        return loose;
    return std::nullopt;
}
} // namespace

juce::String acceptedValues (const params::ParameterSpec& spec)
{
    switch (spec.kind)
    {
        case ParameterKind::boolean:
            return "0 or 1";
        case ParameterKind::integer:
            return "a whole number from " + number (spec.minValue) + " to " + number (spec.maxValue);
        case ParameterKind::floating:
            return "a number from " + number (spec.minValue) + " to " + number (spec.maxValue);
        case ParameterKind::choice:
            return "one of its texts (such as " + quoted (spec.choices[0]) + ") or an index from 0 to "
                   + juce::String (spec.choices.size() - 1) + " (see --list-parameters)";
    }
    return {};
}

std::optional<float> plainValueFor (const params::ParameterSpec& spec, const juce::String& text, juce::String& error)
{
    std::optional<float> plain;
    if (spec.kind == ParameterKind::choice)
    {
        if (const auto index = choiceIndex (spec, text))
            plain = static_cast<float> (*index);
    }
    else if (const auto value = parseFiniteNumber (text))
    {
        const bool inRange = *value >= spec.minValue && *value <= spec.maxValue;
        const bool whole = *value == std::floor (*value);
        if (inRange && (spec.kind == ParameterKind::floating || whole))
            plain = static_cast<float> (*value);
    }
    if (! plain)
        error = spec.id + " = " + printable (text) + ": must be " + acceptedValues (spec);
    return plain;
}

bool parseParameterValues (const juce::String& text, juce::StringPairArray& values, juce::String& warnings,
                           juce::String& error)
{
    int lineNumber = 0;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        ++lineNumber;
        const auto where = "line " + juce::String (lineNumber) + ": ";
        const auto content = line.upToFirstOccurrenceOf ("#", false, false).trim();
        if (content.isEmpty())
            continue;
        if (! content.containsChar ('='))
        {
            error = where + "not 'id = value': " + printable (content);
            return false;
        }
        const auto id = content.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = content.fromFirstOccurrenceOf ("=", false, false).trim();
        const auto* spec = params::findParameterSpec (id);
        if (spec == nullptr)
        {
            warnings << "warning: " << where << "unknown parameter " << printable (id) << " ignored\n";
            continue;
        }
        if (! plainValueFor (*spec, value, error))
        {
            error = where + error;
            return false;
        }
        values.set (id, value);
    }
    return true;
}

juce::String parameterListing()
{
    juce::String listing;
    for (const auto& spec : params::getParameterSpecs())
    {
        listing << spec.id.paddedRight (' ', 28) << ' ';
        switch (spec.kind)
        {
            case ParameterKind::boolean:
                listing << "switch 0 or 1, default " << number (spec.defaultValue);
                break;
            case ParameterKind::integer:
                listing << "whole number " << number (spec.minValue) << " to " << number (spec.maxValue)
                        << ", default " << number (spec.defaultValue);
                break;
            case ParameterKind::floating:
                listing << "number " << number (spec.minValue) << " to " << number (spec.maxValue)
                        << ", default " << number (spec.defaultValue);
                break;
            case ParameterKind::choice:
            {
                const int defaultIndex = static_cast<int> (spec.defaultValue);
                listing << "choice 0 to " << (spec.choices.size() - 1) << ", default " << defaultIndex << ' '
                        << quoted (spec.choices[defaultIndex]) << ":";
                for (int i = 0; i < spec.choices.size(); ++i)
                    listing << (i == 0 ? " " : ", ") << i << ' ' << quoted (spec.choices[i]);
                break;
            }
        }
        listing << '\n';
    }
    return listing;
}
} // namespace rsq::tools
