/*
 * Maps a preset to a text of the preset-category list. guessPresetCategory tries the record's
 * category, then its type, each through specificCategory, which drops generic texts and matches
 * the rest against params::presetCategoryChoices. Failing both, it scans keywordRows over the
 * lower-cased name, type, character and description, and falls back to "User". assignBankCategory
 * stores that result in the record, copies it into a generic type, and writes its list index into
 * the preset_category parameter.
 */
#include "presets/PresetCategories.h"

#include "processor/ChoiceLists.h"

#include <array>

namespace rsq::presets
{
namespace
{
// A row listing fewer than five keywords leaves the remaining places null by aggregate
// initialisation, which the scan in guessPresetCategory skips.
struct KeywordRow
{
    std::array<const char*, 5> keywords; // unused places are null
    const char* category;
};

// Tested in order, first match wins: plain substrings of the lower-case search text, so "sub" also
// hits "subtle".
// clang-format off
const KeywordRow keywordRows[] = {
    { { "808" },                                         "808 Bass" },
    { { "reese", "reece" },                              "Reese Bass" },
    { { "bass", "sub", "low end" },                      "Bass" },
    { { "pluck", "plk" },                                "Pluck" },
    { { "pad", "string" },                               "Pad" },
    { { "arp", "sequence", "seq" },                      "Arp / Sequence" },
    { { "atmos", "texture", "noise", "rise", "fx" },     "Atmos / FX" },
    { { "stab", "hit" },                                 "Stab / Chord Hit" },
    { { "key", "chord" },                                "Keys / Chords" },
    { { "lead", "supersaw", "hyper", "saw" },            "Lead" },
    { { "init" },                                        "Init" },
};
// clang-format on
constexpr auto uncategorised = "User";

// The category the text names, unless it is generic for this bank.
juce::String specificCategory (const juce::String& text, const juce::String& bankName)
{
    // A known category can still be dropped here: in a bank named "Bass", a preset whose category
    // is "Bass" gives "", so the type and then the keywords decide.
    return isGenericCategory (text, bankName) ? juce::String() : canonicalCategory (text);
}
} // namespace

bool isGenericCategory (const juce::String& value, const juce::String& bankName)
{
    // Only the blank test trims; the "User" test is exact and case-sensitive, while the bank name
    // is matched ignoring case.
    return value.trim().isEmpty() || value == uncategorised || value.equalsIgnoreCase (bankName);
}

juce::String canonicalCategory (const juce::String& name)
{
    const auto trimmed = name.trim();
    // The first list entry equal ignoring case wins, and its own spelling is returned, so "LEAD"
    // gives the list's "Lead".
    for (const auto& category : params::presetCategoryChoices())
        if (category.equalsIgnoreCase (trimmed))
            return category;
    return {};
}

bool isKnownCategory (const juce::String& name) { return canonicalCategory (name).isNotEmpty(); }

juce::String guessPresetCategory (const PresetRecord& preset, const juce::String& bankName)
{
    if (const auto fromCategory = specificCategory (preset.category, bankName); fromCategory.isNotEmpty())
        return fromCategory;
    if (const auto fromType = specificCategory (preset.type, bankName); fromType.isNotEmpty())
        return fromType;

    // Joining the fields with blanks lets a two-word keyword such as "low end" match across the
    // end of one field and the start of the next.
    const auto text = (preset.name + " " + preset.type + " " + preset.character + " " + preset.description).toLowerCase();
    for (const auto& row : keywordRows)
        for (const auto* keyword : row.keywords)
            if (keyword != nullptr && text.contains (keyword))
                return row.category;
    return uncategorised;
}

void PresetRecord::assignBankCategory (const juce::String& bankName)
{
    // The category is set first, so a generic type below takes the guessed category rather than
    // the old one.
    category = guessPresetCategory (*this, bankName);
    if (type.trim().isEmpty() || type == uncategorised || type.equalsIgnoreCase (bankName))
        type = category;
    // The category's position in the choice list is stored as the parameter's plain float value.
    setParameter ("preset_category", (float) params::presetCategoryChoices().indexOf (category));
}
} // namespace rsq::presets
