/*
 * Resolves a choice text to its index in a factory list and wraps wave indices into the oscillator
 * list. choiceIndexWithAliases matches text exactly and is case-sensitive. When the list is the
 * filter-model list, it also maps older model names through filterModelAliases; anything unknown
 * gives index 0. wrapWaveIndex wraps any integer onto 18 waves, and waveCategoryForIndex names the
 * group of six the wrapped index falls in.
 */
#include "presets/factory/ChoiceLookup.h"
#include "presets/factory/FactoryChoiceLists.h"
#include "presets/factory/WaveIndex.h"

#include <gtest/gtest.h>

using namespace rsq::presets;

namespace
{
// Every test reads the one shared set of factory lists.
const auto& lists() { return factoryChoiceLists(); }
} // namespace

TEST (ChoiceLookup, FindsTextsAndOlderFilterModelNames)
{
    struct Case
    {
        const juce::StringArray& list;
        const char* text;
        int expected;
    };
    // Several expected indices come from indexOf on the live list, so they follow the list; the
    // two checks after the table pin the positions they resolve to.
    const auto& filters = lists().filterModels;
    // clang-format off
    const Case cases[] = {
        { filters,           "Sallen LP 12", filters.indexOf ("Sallen LP 12") },
        { filters,           "Low 18",       filters.indexOf ("OTA SVF 18") },
        { filters,           "Club SVF 18",  filters.indexOf ("OTA SVF 18") },
        { filters,           "Acid Lowpass", 18 },                      // "MS20 Lowpass"
        { filters,           "low 18",       0 },                       // old names match exactly
        { filters,           "MG Ladder 6",  0 },
        { filters,           "Extreme Lowpass", 0 },                    // unknown: first entry
        { filters,           "None",         55 },
        { lists().fxTypes,   "Low 18",       0 },                       // aliases only for filters
        { lists().fxTypes,   "Reverb",       2 },
        { lists().fxTypes,   "reverb",       0 },
        { lists().noteRates, "1/8",          3 },
        { lists().noteRates, "1/128",        0 },
        { lists().lfoShapes, "Noise",        19 },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (choiceIndexWithAliases (c.list, c.text), c.expected) << c.text;

    // These fix the positions the aliases resolve to, so a reordering of the filter list shows up
    // here.
    EXPECT_EQ (filters.indexOf ("Sallen LP 12"), 5);
    EXPECT_EQ (filters.indexOf ("OTA SVF 18"), 6);
}

TEST (ChoiceLookup, EveryAliasNamesACurrentModel)
{
    const auto& filters = lists().filterModels;
    for (const auto& alias : filterModelAliases)
    {
        EXPECT_GE (filters.indexOf (alias.currentName), 0) << alias.currentName;
        // If an old name were also a current entry, the exact match would find it first and its
        // alias would never apply.
        EXPECT_LT (filters.indexOf (alias.oldName), 0) << alias.oldName << " shadows a current model";
        EXPECT_EQ (choiceIndexWithAliases (filters, alias.oldName), filters.indexOf (alias.currentName));
    }
}

TEST (ChoiceLookup, ACopyOfTheFilterListStillUsesTheAliases)
{
    auto copy = lists().filterModels;
    copy.minimiseStorageOverheads();
    // A copy of the list still gets the aliases, so the filter list is not recognised by the
    // identity of the shared object.
    EXPECT_EQ (choiceIndexWithAliases (copy, "Low 24"), 7);

    auto other = lists().filterModels;
    other.set (54, "Something Else");
    // Changing a single entry (54) is enough for the list no longer to count as the filter list,
    // so the old name falls back to 0.
    EXPECT_EQ (choiceIndexWithAliases (other, "Low 24"), 0);
}

TEST (WaveIndex, WrapsOntoTheListWithItsCategory)
{
    struct Case
    {
        int wave;
        int wrapped;
        const char* category;
    };
    // clang-format off
    const Case cases[] = {
        { -1,  17, "Digital / Texture OSC" },
        { 18,  0,  "Analog Core OSC" },
        { 5,   5,  "Analog Core OSC" },
        { 6,   6,  "Modern Club OSC" },
        { 11,  11, "Modern Club OSC" },
        { 12,  12, "Digital / Texture OSC" },
        { 26,  8,  "Modern Club OSC" },
        { -19, 17, "Digital / Texture OSC" },
        { -36, 0,  "Analog Core OSC" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Wrapping is modulo 18 in both directions: 26 − 18 = 8, −1 + 18 = 17, and −36 + 2 × 18 =
        // 0. Indices 0–5, 6–11 and 12–17 form the three categories.
        EXPECT_EQ (wrapWaveIndex (c.wave), c.wrapped) << c.wave;
        EXPECT_EQ (waveCategoryForIndex (c.wave), c.category) << c.wave;
    }
}
