#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rsq::params
{
// Stored as a 32-bit code; the numbers are part of the table's record.
enum class ParameterKind : std::int32_t
{
    boolean = 0,
    integer = 1,
    floating = 2,
    choice = 3
};

// One row of the parameter definition table: everything the host layout, the Init patch and the
// preset system need to know about one parameter.
struct ParameterSpec
{
    juce::String id;   // snake_case with its section prefix, unique in the table
    juce::String name; // display name; every row holds its id text here
    ParameterKind kind = ParameterKind::floating;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float interval = 0.001f; // step between legal plain values
    float skew = 1.0f;       // below 1 gives the lower end of the range more travel
    float defaultValue = 0.0f;
    juce::StringArray choices; // texts in index order; empty unless kind is choice
};

inline constexpr std::size_t parameterCount = 602;

// The 602 rows in host order. Built on first use under the thread-safe guard of a function-local
// static and never changed afterwards, so references into it stay valid until exit.
const std::vector<ParameterSpec>& getParameterSpecs();

// First row whose id equals the text exactly (case-sensitive), or null.
const ParameterSpec* findParameterSpec (const juce::String& id);

// Index of the first entry equal to the text; 0 (never -1) when there is none, so a stale text
// falls back to the list's first entry.
int choiceIndexOf (const juce::StringArray& choices, const juce::String& text);

// "01".."09", then "10", "11"... for the two-digit numbered ids (fx1_param_01, seqA_step_01).
juce::String twoDigitIndex (int n);

// Row builders: each appends one row with name equal to id. They check nothing; the table's
// correctness rests on its fixed contents.
void addFloatSpec (std::vector<ParameterSpec>& specs, const juce::String& id,
                   float minValue, float maxValue, float defaultValue, float interval, float skew);
void addIntSpec (std::vector<ParameterSpec>& specs, const juce::String& id,
                 int minValue, int maxValue, int defaultValue);
void addBoolSpec (std::vector<ParameterSpec>& specs, const juce::String& id, bool defaultValue);
void addChoiceSpec (std::vector<ParameterSpec>& specs, const juce::String& id,
                    const juce::StringArray& choices, const juce::String& defaultText);
} // namespace rsq::params
