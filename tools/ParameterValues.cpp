/*
 * Turns value text into the plain float a parameter holds, and describes in words what each
 * parameter accepts. plainValueFor is the one check: parseParameterValues uses it on each line of
 * a list, and the renderer uses it when applying values. A choice is read by index or by text.
 * acceptedValues and parameterListing print range ends with number, so every end shown is one
 * plainValueFor accepts.
 */
#include "ParameterValues.h"

#include "TextChecks.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace rsq::tools
{
namespace
{
using params::ParameterKind;

// The shortest text (at least the 6 digits of %g) that reads back as the same float, so that every
// end printed is an end accepted.
juce::String number (float value)
{
    // Tries 6, 7 and 8 significant digits and stops at 9, which always reads back as the same
    // float. For 0.1f, 6 digits give "0.1", which reads back as 0.1f.
    for (int digits = 6;; ++digits)
    {
        const auto text = juce::String::formatted ("%.*g", digits, static_cast<double> (value));
        if (digits >= 9 || static_cast<float> (std::strtod (text.toRawUTF8(), nullptr)) == value)
            return text;
    }
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

// Text that reads as a whole number is only ever an index, so "7" for five choices gives nothing
// rather than being looked up as a text. Otherwise an exact, case-sensitive match of the trimmed
// text wins over a case-insensitive one, so "mg ladder 24" still finds "MG Ladder 24".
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
        // choices[0] is shown as an example, so a choice parameter must have at least one text.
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
        // The parameter holds a float: the range's ends are floats, and a written end such as 0.001
        // is a double just beside them, so the value is compared as the float it becomes.
        const bool representable = std::abs (*value) <= std::numeric_limits<float>::max();
        const auto asFloat = representable ? static_cast<float> (*value) : 0.0f;
        const bool inRange = representable && asFloat >= spec.minValue && asFloat <= spec.maxValue;
        // Wholeness is tested on the double, so 2.5 is refused for an integer even inside its
        // range.
        const bool whole = *value == std::floor (*value);
        if (inRange && (spec.kind == ParameterKind::floating || whole))
            plain = asFloat;
    }
    // error is written only on failure; on success the caller's text is left alone.
    if (! plain)
        error = spec.id + " = " + printable (text) + ": must be " + acceptedValues (spec);
    return plain;
}

// Lines are counted from 1, blank and comment lines included, so the number reported matches the
// editor's. Everything after the first '#' is dropped, and the line is split at its first '=', so
// a value may hold '=' but never '#'. A later line for the same id replaces the earlier one. The
// first bad line stops the read and leaves earlier values in the array.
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
        // The value is checked here but kept as text, and is converted again when applied.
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
                // The default's index is its plain value truncated to an int.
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
