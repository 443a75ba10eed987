/*
 * Expands section tables into parameter specs. Each row gives one spec, or one spec per number for
 * a numbered run. Each id is the prefix plus the row id, plus the number where there is one.
 */
#include "processor/ParameterRows.h"

namespace rsq::params
{
namespace
{
void appendRow (std::vector<ParameterSpec>& specs, const juce::String& id, const ParameterRow& row)
{
    switch (row.kind)
    {
        case ParameterKind::boolean:
            addBoolSpec (specs, id, row.defaultValue >= 0.5f);
            break;
        case ParameterKind::integer:
            addIntSpec (specs, id, (int) row.minValue, (int) row.maxValue, (int) row.defaultValue);
            break;
        case ParameterKind::floating:
            addFloatSpec (specs, id, row.minValue, row.maxValue, row.defaultValue, row.interval, row.skew);
            break;
        case ParameterKind::choice:
        {
            const auto texts = row.choices();
            // The tables write a choice range out for the reader; the list is what decides it.
            jassert ((int) row.maxValue == texts.size() - 1);
            // The default column is an index into the list and must lie inside it. The spec
            // receives the default as text.
            addChoiceSpec (specs, id, texts, texts[(int) row.defaultValue]);
            break;
        }
    }
}
} // namespace

void appendRows (std::vector<ParameterSpec>& specs, const juce::String& prefix, std::span<const ParameterRow> rows)
{
    for (const auto& row : rows)
    {
        const auto stem = prefix + row.id;
        // A row without numbering gives exactly one spec, and its count column is ignored.
        if (row.numbering == Numbering::none)
        {
            appendRow (specs, stem, row);
            continue;
        }
        for (int n = 1; n <= row.count; ++n)
            appendRow (specs, stem + (row.numbering == Numbering::twoDigits ? twoDigitIndex (n) : juce::String (n)), row);
    }
}
} // namespace rsq::params
