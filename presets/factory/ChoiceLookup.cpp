/*
 * Maps a choice name to its index in a list. The exact text is tried first. Only for a list equal
 * to the factory filter-model list is an older model name then translated through
 * filterModelAliases and looked up exactly once more, with no second round of aliasing. Every miss
 * ends at index 0, which a caller cannot tell apart from a real match at the first entry.
 */
#include "presets/factory/ChoiceLookup.h"

#include "presets/factory/FactoryChoiceLists.h"

namespace rsq::presets
{
// clang-format off
const std::array<FilterModelAlias, 63> filterModelAliases { {
    { "MG Low 6",       "MG Ladder 6" },       { "Peak 24",          "Peak Warm 24" },
    { "MG Low 12",      "MG Ladder 12" },      { "Notch 12",         "Notch Smooth 12" },
    { "MG Low 18",      "MG Ladder 18" },      { "Notch 24",         "Notch Smooth 24" },
    { "MG Low 24",      "MG Ladder 24" },      { "LH 12",            "LP/HP 12" },
    { "Low 6",          "Warm SVF 6" },        { "LB 12",            "LP/BP 12" },
    { "Low 12",         "Sallen LP 12" },      { "L+Pk 12",          "LP+Peak 12" },
    { "Low 18",         "OTA SVF 18" },        { "LN 12",            "LP+Notch 12" },
    { "Club SVF 18",    "OTA SVF 18" },        { "HB 12",            "HP/BP 12" },
    { "Low 24",         "Diode SVF 24" },      { "H+Pk 12",          "HP+Peak 12" },
    { "Clean LP 6",     "Warm SVF 6" },        { "HN 12",            "HP+Notch 12" },
    { "SVF Pro 6",      "Warm SVF 6" },        { "BP 12",            "BP Stack 12" },
    { "SVF Pro 12",     "Sallen LP 12" },      { "BN 12",            "BP/Notch 12" },
    { "SVF Pro 18",     "OTA SVF 18" },        { "Pk+Pk 12",         "Dual Peak 12" },
    { "SVF Pro 24",     "Diode SVF 24" },      { "Pk+N 12",          "Peak+Notch 12" },
    { "High 6",         "Warm HP 6" },         { "NN 12",            "Dual Notch 12" },
    { "High 12",        "OTA HP 12" },         { "L/B/H 12",         "LP/BP/HP 12" },
    { "High 18",        "Diode HP 18" },       { "L/Pk/H 12",        "LP/Peak/HP 12" },
    { "High 24",        "Diode HP 24" },       { "L/N/H 12",         "LP/Notch/HP 12" },
    { "Clean HP 6",     "Warm HP 6" },         { "B/Pk/N 12",        "BP/Peak/Notch 12" },
    { "Clean HP 12",    "OTA HP 12" },         { "Lowpass 12",       "Sallen LP 12" },
    { "Clean HP 18",    "Diode HP 18" },       { "Lowpass 24",       "Diode SVF 24" },
    { "Clean HP 24",    "Diode HP 24" },       { "Lowpass Pro 12",   "Sallen LP 12" },
    { "Band 12",        "Band SVF 12" },       { "Lowpass Pro 24",   "Diode SVF 24" },
    { "Band 24",        "Band SVF 24" },       { "Analog Lowpass",   "MG Ladder 24" },
    { "Peak 12",        "Peak Warm 12" },      { "Vintage Lowpass",  "Sallen LP 12" },
    { "Acid Lowpass",   "MS20 Lowpass" },      { "MS20 LP",          "MS20 Lowpass" },
    { "MS20 HP",        "MS20 Highpass" },     { "MS20 BP",          "MS20 Bandpass" },
    { "Bandpass 12",    "Band SVF 12" },       { "Bandpass 24",      "Band SVF 24" },
    { "LP 12",          "LP+Peak 12" },        { "HP 12",            "HP+Peak 12" },
    { "PP 12",          "Dual Peak 12" },      { "PN 12",            "Peak+Notch 12" },
    { "L/P/H 12",       "LP/Peak/HP 12" },     { "B/P/N 12",         "BP/Peak/Notch 12" },
    { "Multi Notch 12", "LP+Notch 12" },
} };
// clang-format on

namespace
{
int exactIndexOf (const juce::StringArray& list, const juce::String& text)
{
    // The false argument is ignoreCase, so "lowpass 12" does not match "Lowpass 12". A result of
    // -1 means not found.
    return list.indexOf (text, false);
}

bool isFilterModelList (const juce::StringArray& list)
{
    // This compares content, not identity: any StringArray holding the same names in the same
    // order counts. The comparison runs over the whole list on each miss.
    return list == factoryChoiceLists().filterModels;
}

const FilterModelAlias* findFilterModelAlias (const juce::String& text)
{
    // A linear scan in which the first row whose oldName equals the text wins, compared
    // case-sensitively.
    for (const auto& alias : filterModelAliases)
        if (text == alias.oldName)
            return &alias;
    return nullptr;
}
} // namespace

int choiceIndexWithAliases (const juce::StringArray& list, const juce::String& text)
{
    if (const auto index = exactIndexOf (list, text); index >= 0)
        return index;

    // For example, "Analog Lowpass" missing from the filter list is retried as "MG Ladder 24"; if
    // that name is also missing, the result is 0.
    if (isFilterModelList (list))
        if (const auto* alias = findFilterModelAlias (text))
            if (const auto index = exactIndexOf (list, alias->currentName); index >= 0)
                return index;

    // This is also reached for any list other than the filter models, so in those lists an unknown
    // name selects entry 0.
    return 0;
}
} // namespace rsq::presets
