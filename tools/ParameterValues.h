#pragma once

#include "processor/ParameterSpec.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace rsq::tools
{
// What a parameter accepts, in words: "a number from 20 to 20000", "0 or 1", ...
juce::String acceptedValues (const params::ParameterSpec& spec);

// The plain value a text gives one parameter: a number within its range (whole for integers, 0 or 1
// for switches) or, for a choice, its index or one of its texts ("MG Ladder 24"). Nothing, with a
// message naming the accepted values, for anything else.
std::optional<float> plainValueFor (const params::ParameterSpec& spec, const juce::String& text, juce::String& error);

// Reads "id = value" lines ('#' starts a comment) into id -> value text. Every known id's value is
// checked here, so a bad line is refused with its line number; an unknown id is skipped with a
// warning line, since a list written for another version may name parameters this one lacks.
bool parseParameterValues (const juce::String& text, juce::StringPairArray& values, juce::String& warnings,
                           juce::String& error);

// One line per parameter: id, kind, range, default and, for choices, every text with its index.
juce::String parameterListing();
} // namespace rsq::tools
