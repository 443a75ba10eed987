/*
 * Checks the default name and category the save dialog fills in. `snapshotTimeDigits` and
 * `defaultSavePresetName` are checked under several `TZ` settings. `defaultSavePresetCategory` is
 * checked across combinations of a selected preset and a category filter.
 */
#include "editor/SavePresetDefaults.h"
#include "presets/PresetRecord.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace rsq::editor;
using rsq::presets::PresetRecord;

// The UTC offset digits come from the zone the C library is using, so each case sets `TZ` and
// rebuilds the same wall-clock moment.
TEST (SavePresetDefaults, SnapshotNameKeepsTheDigitsOfTheLocalTimeAndItsOffset)
{
    struct Case
    {
        const char* zone;
        const char* digits;
    };
    // The offset's sign and the "Z" of UTC go with the other dividers.
    const Case cases[] = { { "<+01>-1", "20261212T1730151230100" },
                           { "<-0530>5:30", "20261212T1730151230530" },
                           { "UTC0", "20261212T173015123" } };
    for (const auto& c : cases)
    {
        // `ScopedEnv` holds `TZ` only for this iteration, and `tzset` makes the C library re-read
        // it. Without the call, the earlier zone would stay in use. POSIX offsets have the
        // opposite sign, so `<+01>-1` means one hour ahead of UTC.
        const rsq::test::ScopedEnv zone ("TZ", c.zone);
        tzset();
        // `juce::Time` months are zero-based, so 11 is December, and the final `true` reads the
        // fields as local time. This gives `20261212T173015123` followed by the offset digits:
        // 0100, 0530, or none for UTC.
        const juce::Time local (2026, 11, 12, 17, 30, 15, 123, true);
        EXPECT_EQ (snapshotTimeDigits (local), c.digits) << c.zone;
        EXPECT_EQ (defaultSavePresetName (nullptr, local), juce::String ("Snapshot ") + c.digits) << c.zone;
    }
    // Called again once `ScopedEnv` has restored `TZ`, so later tests see the original zone.
    tzset();
}

TEST (SavePresetDefaults, SelectedPresetGivesNameAndCategoryWhenItHasThem)
{
    const juce::Time now (2026, 0, 1, 0, 0, 0, 0, false);
    PresetRecord named;
    named.name = "Bass A";
    named.category = "Bass";
    PresetRecord unnamed;
    unnamed.name = "";
    unnamed.category = "Pad";
    PresetRecord bankOwnCategory; // an expansion preset filed under its bank's own category
    bankOwnCategory.name = "Glass";
    bankOwnCategory.category = "Glassworks";
    PresetRecord noCategory;
    noCategory.name = "Plain";
    noCategory.category = "";

    EXPECT_EQ (defaultSavePresetName (&named, now), "Bass A");
    // An empty preset name falls back to the timestamped snapshot name.
    EXPECT_TRUE (defaultSavePresetName (&unnamed, now).startsWith ("Snapshot "));

    struct Case
    {
        const PresetRecord* selected;
        const char* filter;
        const char* category;
    };
    // A selected preset's own category wins over the filter, except when it is empty or names its
    // bank's own category, which gives `Init`. The filter is used only when nothing useful is
    // selected, and only when it matches a category exactly. `lead` in lower case, an empty filter
    // and `Glassworks` all give `Init`.
    const Case cases[] = {
        { &named, "Lead", "Bass" },          { &unnamed, "Lead", "Pad" },     { &bankOwnCategory, "Lead", "Init" },
        { &noCategory, "Keys / Chords", "Keys / Chords" }, { nullptr, "Atmos / FX", "Atmos / FX" },
        { nullptr, "", "Init" },             { nullptr, "lead", "Init" },     { nullptr, "Glassworks", "Init" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (defaultSavePresetCategory (c.selected, c.filter), c.category) << c.filter;
}
