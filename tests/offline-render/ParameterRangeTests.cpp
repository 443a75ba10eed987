#include "PrintedRanges.h"
#include "support/TempFolder.h"

#include "processor/ParameterSpec.h"
#include "tools/ParameterValues.h"
#include "tools/RenderArguments.h"

#include <gtest/gtest.h>

#include <algorithm>

// Every number parameter's range as --list-parameters prints it, held against what a --preset file
// is allowed: each printed end is accepted as exactly the parameter's end, and a value just beyond
// either end is refused with the parameter's message. The renderer's own argument reading runs here,
// in this process: one renderer start per case would take minutes under a sanitizer. The command
// line around it is shown by RenderProcess.RendersEveryListedEndAndRefusesJustBeyond.
TEST (RenderParameterRanges, EveryPrintedEndIsThatEndAndJustBeyondIsRefused)
{
    const rsq::test::TempFolder folder;
    const auto preset = folder / "values.txt";
    const auto readPreset = [&preset] (const juce::String& text, juce::String& error) {
        preset.replaceWithText (text);
        return rsq::tools::parseRenderArguments ({ "--preset", preset.getFullPathName() }, error);
    };
    const auto ranges = printedNumberRanges (rsq::tools::parameterListing());
    const auto& specs = rsq::params::getParameterSpecs();
    const auto numbers = std::count_if (specs.begin(), specs.end(), [] (const auto& spec) {
        return spec.kind == rsq::params::ParameterKind::integer || spec.kind == rsq::params::ParameterKind::floating;
    });
    ASSERT_EQ (static_cast<std::ptrdiff_t> (ranges.size()), numbers);

    for (const bool high : { false, true })
    {
        SCOPED_TRACE (high ? "maximums" : "minimums");
        juce::String text;
        for (const auto& r : ranges)
            text << r.id << " = " << (high ? r.high : r.low) << '\n';
        juce::String error;
        const auto arguments = readPreset (text, error);
        ASSERT_TRUE (arguments.has_value()) << error;
        EXPECT_EQ (arguments->warnings, "");
        for (const auto& r : ranges)
        {
            const auto* spec = rsq::params::findParameterSpec (r.id);
            ASSERT_NE (spec, nullptr) << r.id;
            const auto plain = rsq::tools::plainValueFor (*spec, arguments->request.parameterValues[r.id], error);
            ASSERT_TRUE (plain.has_value()) << error;
            EXPECT_EQ (*plain, high ? spec->maxValue : spec->minValue) << r.id << " = " << (high ? r.high : r.low);
        }
    }

    for (const auto& r : ranges)
    {
        for (const bool above : { false, true })
        {
            const auto value = justOutside (r, above);
            SCOPED_TRACE (r.id + " = " + value);
            juce::String error;
            EXPECT_FALSE (readPreset (r.id + " = " + value + "\n", error).has_value());
            EXPECT_EQ (error, "--preset: " + preset.getFullPathName() + " line 1: " + refusalOf (r, value));
        }
    }
}
