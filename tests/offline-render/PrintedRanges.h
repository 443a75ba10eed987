#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

// A number parameter and its range, as --list-parameters prints them.
struct PrintedRange
{
    juce::String id, low, high;
    bool whole = false;
};

// Every number parameter in a --list-parameters listing, with its ends as printed.
inline std::vector<PrintedRange> printedNumberRanges (const juce::String& listing)
{
    std::vector<PrintedRange> ranges;
    for (const auto& line : juce::StringArray::fromLines (listing))
    {
        auto fields = juce::StringArray::fromTokens (line.upToFirstOccurrenceOf (",", false, false), " ", "");
        fields.removeEmptyStrings();
        const bool whole = fields[1] == "whole";
        const int at = whole ? 2 : 1;
        if (fields[at] == "number" && fields[at + 2] == "to")
            ranges.push_back ({ fields[0], fields[at + 1], fields[at + 3], whole });
    }
    return ranges;
}

// A value beyond an end, near enough that only a comparison at the end itself refuses it.
inline juce::String justOutside (const PrintedRange& range, bool above)
{
    const double end = (above ? range.high : range.low).getDoubleValue();
    const double step = range.whole ? 1.0 : 1.0e-4 * std::max (std::abs (end), 1.0);
    return juce::String::formatted ("%.9g", above ? end + step : end - step);
}

// What a preset line "id = value" outside the range is refused with, after its line number.
inline juce::String refusalOf (const PrintedRange& range, const juce::String& value)
{
    return range.id + " = " + value + ": must be a " + (range.whole ? "whole " : "") + "number from " + range.low
           + " to " + range.high;
}
