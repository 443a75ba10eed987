#include "TextChecks.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace rsq::tools
{
std::optional<double> parseFiniteNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    // strtod also reads hexadecimal, "inf" and "nan"; plain decimal notation is all a user means.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return std::nullopt;
    const auto* begin = trimmed.toRawUTF8();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (begin, &end);
    if (end == begin || *end != '\0' || errno == ERANGE || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<int> parseWholeNumber (const juce::String& text)
{
    const auto value = parseFiniteNumber (text);
    if (! value || *value != std::floor (*value) || *value < INT_MIN || *value > INT_MAX)
        return std::nullopt;
    return static_cast<int> (*value);
}

juce::String printable (const juce::String& text)
{
    constexpr int maxShown = 80;
    juce::String shown;
    int count = 0;
    for (auto c : text)
    {
        if (++count > maxShown)
        {
            shown << "...";
            break;
        }
        // C0 and C1 control characters (ESC, CSI) are what can drive a terminal.
        const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
        shown << (control ? juce::String ("?") : juce::String::charToString (c));
    }
    return shown;
}
} // namespace rsq::tools
