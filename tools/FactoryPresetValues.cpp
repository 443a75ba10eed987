/*
 * Looks up factory presets by name in a bank that is built on first use and then shared. Each
 * found value is clamped to its parameter's range, rounded unless the kind is floating, and
 * written as text. Ids with no parameter spec are skipped.
 */
#include "FactoryPresetValues.h"

#include "TextChecks.h"
#include "presets/factory/FactoryBankStore.h"
#include "processor/ParameterSpec.h"

#include <cmath>

namespace rsq::tools
{
namespace
{
const presets::FactoryBankStore& factoryBank()
{
    // This function-local static builds the bank on the first call only; later calls return the
    // same instance.
    static const presets::FactoryBankStore bank { juce::File() };
    return bank;
}

float heldInRange (const params::ParameterSpec& spec, float value)
{
    const auto clamped = juce::jlimit (spec.minValue, spec.maxValue, value);
    // Non-floating kinds are rounded after clamping, so 2.6 in a 0..4 range becomes 3.
    return spec.kind == params::ParameterKind::floating ? clamped : std::round (clamped);
}
} // namespace

bool factoryPresetValues (const juce::String& name, juce::StringPairArray& values, juce::String& error)
{
    for (const auto& record : factoryBank().presets)
    {
        if (record.name != name)
            continue;
        for (const auto& [id, value] : record.parameters)
            if (const auto* spec = params::findParameterSpec (id))
                // Nine significant digits read back as the very same float, so an end stays an end.
                values.set (id, juce::String::formatted ("%.9g", (double) heldInRange (*spec, value)));
        // The first preset with a matching name wins, even if none of its ids has a spec.
        return true;
    }
    error = "--factory: no factory preset named " + printable (name) + " (see --list-factory)";
    return false;
}

juce::String factoryPresetListing()
{
    juce::String listing;
    int index = 0;
    for (const auto& record : factoryBank().presets)
        listing << index++ << '\t' << record.category << '\t' << record.name << '\n';
    return listing;
}
} // namespace rsq::tools
