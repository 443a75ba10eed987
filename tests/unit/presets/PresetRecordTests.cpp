/*
 * Checks the plain preset data: a record's default fields, the parameter map's iteration order,
 * its accessors and copy-on-write sharing, bank and CPU-class text conversions, and the empty
 * state of fresh result types. The map tests rely on ParameterMap iterating and comparing like an
 * ordered string-keyed map. They use sharesEntriesWith to see whether two copies still use the
 * same storage.
 */
#include "presets/PresetRecord.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rsq::presets;

TEST (PresetRecord, DefaultRecordHoldsTheInitPreset)
{
    const PresetRecord record;
    EXPECT_EQ (record.bank, 0);
    EXPECT_EQ (record.category, "Init");
    EXPECT_EQ (record.name, "Init Clean Qel");
    EXPECT_EQ (record.author, "Ruvona Sovel");
    EXPECT_EQ (record.type, "Init");
    EXPECT_EQ (record.character, "neutral");
    EXPECT_FALSE (record.bpm_sync);
    EXPECT_FALSE (record.favorite);
    EXPECT_EQ (record.cpu_class, 1);
    EXPECT_EQ (record.recommended_polyphony, 8);
    EXPECT_EQ (record.description, "");
    EXPECT_TRUE (record.parameters.empty());
    EXPECT_EQ (record.version, "1.0.0");
    EXPECT_EQ (record.created_at, "");
    EXPECT_EQ (record.modified_at, "");
}

// Keys compare by code point. "Z" (0x5A) comes before "_" (0x5F), which comes before lower-case
// letters, and "filter2" precedes "filter_" because '2' (0x32) is below '_'.
TEST (PresetRecord, MapIteratesInCodePointOrder)
{
    ParameterMap map;
    for (auto* id : { "fx1_type", "filter_type", "filter2_cutoff", "Zeta", "_x" })
        map[id] = 1.0f;

    juce::StringArray order;
    for (const auto& [id, value] : map)
        order.add (id);

    EXPECT_EQ (order.joinIntoString (","), "Zeta,_x,filter2_cutoff,filter_type,fx1_type");
}

TEST (PresetRecord, AccessorsReadWithoutInsertingAndWriteThrough)
{
    PresetRecord record;
    // parameterOr returns the fallback for a missing id without adding an entry, so the map stays
    // empty.
    EXPECT_EQ (record.parameterOr ("filter_cutoff", 1234.0f), 1234.0f);
    EXPECT_TRUE (record.parameters.empty());

    record.setParameter ("filter_cutoff", 500.0f);
    record.setParameter ("filter_cutoff", 600.0f);
    EXPECT_EQ (record.parameterOr ("filter_cutoff", 0.0f), 600.0f);

    record.setParameter ("global_master_gain", 0.3f);
    // With a stored gain of 0.3, normaliseMasterGain leaves 0.8 in the map.
    record.normaliseMasterGain();
    EXPECT_EQ (record.parameterOr ("global_master_gain", 0.0f), 0.8f);

    // Non-const operator[] inserts a zero entry for a missing id. That makes three entries:
    // filter_cutoff, global_master_gain and never_written.
    EXPECT_EQ (record.parameters["never_written"], 0.0f);
    EXPECT_EQ (record.parameters.size(), 3u);
}

TEST (PresetRecord, CopiesAreIndependent)
{
    PresetRecord original;
    original.setParameter ("osc_a", 1.0f);
    // A record copy carries its own map, so writing the copy's parameters or name leaves the
    // original unchanged.
    auto copy = original;
    copy.parameters["osc_a"] = 2.0f;
    copy.name = "Copy";

    EXPECT_EQ (original.parameterOr ("osc_a", 0.0f), 1.0f);
    EXPECT_EQ (original.name, "Init Clean Qel");
    EXPECT_NE (original, copy);
}

// Copies share their entries until one of them is written, by whichever path writes; reading a
// const map, or setting a value it already holds, never costs a copy.
TEST (PresetRecord, MapCopiesShareUntilOneIsWritten)
{
    ParameterMap original { { "a", 1.0f }, { "b", 2.0f } };
    // Each lambda writes through a different mutating path: subscript, iterators, at,
    // insert_or_assign, insert, erase and clear. Every one must detach the written copy from the
    // original.
    const std::function<void (ParameterMap&)> writes[] = {
        [] (ParameterMap& m) { m["a"] = 5.0f; },
        [] (ParameterMap& m) { m.find ("a")->second = 5.0f; },
        [] (ParameterMap& m) { m.begin()->second = 5.0f; },
        [] (ParameterMap& m) { m.at ("a") = 5.0f; },
        [] (ParameterMap& m) { m.insert_or_assign ("a", 5.0f); },
        [] (ParameterMap& m) { m.insert ({ "c", 5.0f }); },
        [] (ParameterMap& m) { m.erase ("b"); },
        [] (ParameterMap& m) { m.clear(); },
    };
    for (std::size_t i = 0; i < std::size (writes); ++i)
    {
        SCOPED_TRACE (i);
        auto copy = original;
        // Reading through a const reference uses the const overloads, which must not detach the
        // copy.
        const auto& reading = copy;
        EXPECT_EQ (reading.find ("a")->second, 1.0f);
        EXPECT_EQ (reading.at ("b"), 2.0f);
        for (const auto& entry : reading)
            EXPECT_GT (entry.second, 0.0f);
        EXPECT_TRUE (copy.sharesEntriesWith (original));
        EXPECT_EQ (copy, original);

        // The write happens only after the sharing check, so the test sees the transition from
        // shared to detached.
        writes[i] (copy);
        EXPECT_FALSE (copy.sharesEntriesWith (original));
        EXPECT_NE (copy, original);
        EXPECT_EQ (original, (ParameterMap { { "a", 1.0f }, { "b", 2.0f } }));
    }

    PresetRecord record;
    record.parameters = original;
    // Setting a value the map already holds leaves the storage shared; a different value detaches
    // it.
    record.setParameter ("a", 1.0f);
    EXPECT_TRUE (record.parameters.sharesEntriesWith (original));
    record.setParameter ("a", 3.0f);
    EXPECT_FALSE (record.parameters.sharesEntriesWith (original));
    EXPECT_EQ (original.at ("a"), 1.0f);
}

TEST (PresetRecord, TextConversions)
{
    // Bank 0 is the factory bank; every other number, negative ones included, prints as User.
    EXPECT_EQ (bankText (0), "Factory");
    EXPECT_EQ (bankText (1), "User");
    EXPECT_EQ (bankText (2), "User");
    EXPECT_EQ (bankText (-1), "User");
    // The user bank name must match exactly, with no case folding or trimming.
    EXPECT_TRUE (isUserBankName ("User"));
    EXPECT_FALSE (isUserBankName ("user"));
    EXPECT_FALSE (isUserBankName (" User"));

    // clang-format off
    const struct { int cpuClass; const char* text; } rows[] = {
        { 0, "Lite" }, { 1, "Normal" }, { 2, "Rich" }, { 3, "Extreme" },
    };
    // clang-format on
    for (const auto& row : rows)
    {
        EXPECT_EQ (cpuClassToText (row.cpuClass), row.text);
        EXPECT_EQ (cpuClassFromText (row.text), row.cpuClass);
    }
    // Classes outside 0 to 3 print as Normal.
    EXPECT_EQ (cpuClassToText (7), "Normal");
    EXPECT_EQ (cpuClassToText (-1), "Normal");
    // Unknown or differently cased text reads as class 1, the same number "Normal" maps to.
    for (auto* other : { "rich", "EXTREME", "", " Lite", "Normal" })
        EXPECT_EQ (cpuClassFromText (other), 1) << other;
}

TEST (PresetRecord, FreshResultsAreEmpty)
{
    const PresetApplyResult apply;
    EXPECT_TRUE (apply.messages.isEmpty() && apply.appliedIds.isEmpty() && apply.unknownIds.isEmpty());
    EXPECT_FALSE (apply.changed);

    const PresetOperationResult operation;
    EXPECT_FALSE (operation.ok);
    EXPECT_TRUE (operation.message.isEmpty() && operation.unknownIds.isEmpty());
    EXPECT_FALSE (operation.changed);

    const UserPresetEntry entry;
    EXPECT_FALSE (entry.invalid);
    // A fresh entry is valid and holds a default record.
    EXPECT_EQ (entry.record, PresetRecord {});
}
