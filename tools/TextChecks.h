#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace rsq::tools
{
// The whole text as a finite decimal number ("1.5", "-2", "3e2"); nothing for "", "abc", "1x",
// "inf" or "nan".
std::optional<double> parseFiniteNumber (const juce::String& text);

// The whole text as a whole number that fits an int ("60", "-3", "60.0"); nothing for "60.5".
std::optional<int> parseWholeNumber (const juce::String& text);

// Text from a file or the command line made safe to echo to a terminal: control characters shown as
// '?' and long texts cut short.
juce::String printable (const juce::String& text);
} // namespace rsq::tools
