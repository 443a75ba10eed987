/*
 * Checks the parameter table returned by getParameterSpecs: its 602 rows and their order by
 * section, the rules each kind keeps on range, step and default, that repeated families differ
 * only in their id prefix, and a set of pinned rows. It also covers the exact lookup
 * findParameterSpec, choiceIndexOf's fallback, the add*Spec builders that fill rows by kind, and
 * twoDigitIndex, which formats the numbers seen in ids. Tests reach rows through specAt and spec,
 * which throw on a bad index or id instead of handing on null; gtest reports the throw as a
 * failure of that test.
 */
#include "processor/ChoiceLists.h"
#include "processor/ParameterSpec.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace rsq::params;

namespace
{
// at() checks the index, so a position past the end throws instead of reading outside the table.
const ParameterSpec& specAt (size_t index) { return getParameterSpecs().at (index); }

// The message names the missing id, so the throw reported by gtest shows which pinned row is
// absent.
const ParameterSpec& spec (const char* id)
{
    const auto* found = findParameterSpec (id);
    if (found == nullptr)
        throw std::runtime_error (std::string ("no row ") + id);
    return *found;
}

// The rows of one family member with the prefix stripped, so members can be compared.
std::vector<ParameterSpec> memberRows (const juce::String& prefix)
{
    std::vector<ParameterSpec> rows;
    // Each row is taken by value, so stripping the prefix leaves the table itself untouched.
    for (auto row : getParameterSpecs())
    {
        // The prefix must be followed by an underscore. So "filter" matches filter_routing and
        // filter_enabled but not filter2_enabled.
        if (! row.id.startsWith (prefix + "_"))
            continue;
        // Only the prefix is cut and the underscore stays: "oscA_level" becomes "_level", the same
        // as "oscB_level".
        row.id = row.id.substring (prefix.length());
        // The name is cut by the id's prefix length, which works because every name equals its id.
        row.name = row.name.substring (prefix.length());
        rows.push_back (row);
    }
    return rows;
}

// Compares every listed field with exact float equality, so even a last-digit difference in a
// default counts.
bool sameRow (const ParameterSpec& a, const ParameterSpec& b)
{
    return a.id == b.id && a.name == b.name && a.kind == b.kind && a.minValue == b.minValue
           && a.maxValue == b.maxValue && a.interval == b.interval && a.skew == b.skew
           && a.defaultValue == b.defaultValue && a.choices == b.choices;
}
} // namespace

TEST (ParameterTable, HasSixHundredTwoUniqueRowsNamedByTheirIds)
{
    const auto& specs = getParameterSpecs();
    ASSERT_EQ (specs.size(), 602u);
    // Two calls return the same address, so the table is built once and shared.
    EXPECT_EQ (&specs, &getParameterSpecs());

    std::set<juce::String> ids;
    for (const auto& row : specs)
    {
        // insert reports false for an id already in the set, which flags the duplicate.
        EXPECT_TRUE (ids.insert (row.id).second) << row.id;
        EXPECT_EQ (row.name, row.id);
        // Ids use lowercase letters, digits, underscore and only the capitals A to D, as in oscA
        // or lfoD.
        EXPECT_TRUE (row.id.containsOnly ("abcdefghijklmnopqrstuvwxyzABCD0123456789_")) << row.id;
    }
}

TEST (ParameterTable, SectionsStartAtTheirHostIndexes)
{
    // Section sizes follow from these starts and the family counts below. oscB starts at 26 = 6 +
    // 20, envA to envD_release_slope covers 97..136 = 4 * 10 rows, fx1 to fx6_param_16 covers
    // 302..421 = 6 * 20, and mod1 to mod12 covers 501..572 = 12 * 6.
    const std::pair<size_t, const char*> starts[] = {
        { 0, "global_macro_1" },  { 5, "cpu_quality" },      { 6, "oscA_enabled" },     { 26, "oscB_enabled" },
        { 46, "oscC_enabled" },   { 66, "filter_routing" },  { 67, "filter_enabled" },  { 75, "filter2_enabled" },
        { 83, "mix_order" },      { 96, "insert_param_8" },  { 97, "envA_attack" },     { 136, "envD_release_slope" },
        { 137, "lfoA_enabled" },  { 212, "lfoD_bipolar" },   { 213, "seqA_enabled" },   { 296, "seqD_step_16" },
        { 297, "arp_enabled" },   { 302, "fx1_enabled" },    { 421, "fx6_param_16" },   { 422, "delay_mix_l" },
        { 446, "reverb_type" },   { 459, "dist_mix" },       { 467, "chorus_mix" },     { 478, "eq_band1_freq" },
        { 491, "mbsat_mix" },     { 501, "mod1_enabled" },   { 572, "mod12_bipolar" },  { 573, "preset_bank" },
        { 578, "key_range_low" }, { 601, "filtermod_env_amount" },
    };
    for (const auto& [index, id] : starts)
        EXPECT_EQ (specAt (index).id, id) << "index " << index;
}

TEST (ParameterTable, KindCountsAndPerKindInvariants)
{
    std::map<ParameterKind, int> kinds;
    std::map<std::pair<float, float>, int> floatSteps; // (interval, skew) -> rows
    for (const auto& row : getParameterSpecs())
    {
        ++kinds[row.kind];
        SCOPED_TRACE (row.id.toStdString());
        if (row.kind == ParameterKind::floating)
        {
            // Counts float rows per (interval, skew) pair, so any new step or skew shows up
            // against expectedSteps.
            ++floatSteps[{ row.interval, row.skew }];
            EXPECT_TRUE (row.choices.isEmpty());
            EXPECT_GE (row.defaultValue, row.minValue);
            EXPECT_LE (row.defaultValue, row.maxValue);
            continue;
        }
        // Non-float rows use step 1 and skew 1, and their defaults are whole numbers inside the
        // range.
        EXPECT_EQ (row.interval, 1.0f);
        EXPECT_EQ (row.skew, 1.0f);
        EXPECT_EQ (row.defaultValue, std::trunc (row.defaultValue));
        EXPECT_GE (row.defaultValue, row.minValue);
        EXPECT_LE (row.defaultValue, row.maxValue);
        if (row.kind == ParameterKind::boolean)
        {
            EXPECT_EQ (row.minValue, 0.0f);
            EXPECT_EQ (row.maxValue, 1.0f);
        }
        if (row.kind == ParameterKind::choice)
        {
            EXPECT_EQ (row.minValue, 0.0f);
            // A choice row spans 0 to count - 1. For example, the 56 filter models give a maximum
            // of 55.
            EXPECT_EQ (row.maxValue, (float) (row.choices.size() - 1));
        }
        else
        {
            EXPECT_TRUE (row.choices.isEmpty());
        }
    }
    // 79 + 15 + 422 + 86 = 602, the whole table.
    EXPECT_EQ (kinds[ParameterKind::boolean], 79);
    EXPECT_EQ (kinds[ParameterKind::integer], 15);
    EXPECT_EQ (kinds[ParameterKind::floating], 422);
    EXPECT_EQ (kinds[ParameterKind::choice], 86);

    // The pairs add up to the 422 float rows. The two 0.0001 rows are reverb_predelay and
    // chorus_predelay, as pinned below.
    const std::map<std::pair<float, float>, int> expectedSteps {
        { { 0.001f, 1.0f }, 376 },  { { 0.001f, 0.45f }, 22 }, { { 0.01f, 0.45f }, 4 },
        { { 0.01f, 0.35f }, 6 },    { { 0.01f, 1.0f }, 12 },   { { 0.0001f, 1.0f }, 2 },
    };
    // Map equality also fails on any pair missing from this list.
    EXPECT_EQ (floatSteps, expectedSteps);
}

TEST (ParameterTable, FamilyMembersDifferOnlyInTheirPrefix)
{
    // The count is rows per member. For example, 12 mod slots of 6 rows each give the 72 rows
    // starting at index 501.
    const std::vector<std::pair<std::vector<juce::String>, size_t>> families = {
        { { "oscA", "oscB", "oscC" }, 20 },
        { { "envA", "envB", "envC", "envD" }, 10 },
        { { "lfoA", "lfoB", "lfoC", "lfoD" }, 19 },
        { { "seqA", "seqB", "seqC", "seqD" }, 21 },
        { { "fx1", "fx2", "fx3", "fx4", "fx5", "fx6" }, 20 },
        { { "mod1", "mod2", "mod3", "mod4", "mod5", "mod6", "mod7", "mod8", "mod9", "mod10", "mod11", "mod12" }, 6 },
    };
    for (const auto& [prefixes, rowCount] : families)
    {
        // The first member is the reference. The loop compares it with itself too, which always
        // passes.
        const auto first = memberRows (prefixes.front());
        ASSERT_EQ (first.size(), rowCount) << prefixes.front();
        for (const auto& prefix : prefixes)
        {
            const auto rows = memberRows (prefix);
            ASSERT_EQ (rows.size(), rowCount) << prefix;
            // Rows are compared position by position, so each member must also list its rows in
            // the same order.
            for (size_t i = 0; i < rowCount; ++i)
                EXPECT_TRUE (sameRow (rows[i], first[i])) << prefix << rows[i].id;
        }
    }

    // The two filters differ only in whether they start switched on.
    auto filter1 = memberRows ("filter");
    auto filter2 = memberRows ("filter2");
    // filter_routing sits at 66, just before filter_enabled at 67. It is the first row that
    // memberRows ("filter") returns, so erasing the front leaves the filter's own 8 rows.
    filter1.erase (filter1.begin()); // filter_routing shares the prefix but belongs to neither filter
    ASSERT_EQ (filter1.size(), 8u);
    ASSERT_EQ (filter2.size(), 8u);
    EXPECT_EQ (filter1[0].id, "_enabled");
    // After stripping, both lists start with "_enabled". The first filter defaults on and the
    // second off, and every other row must match.
    EXPECT_EQ (filter1[0].defaultValue, 1.0f);
    EXPECT_EQ (filter2[0].defaultValue, 0.0f);
    for (size_t i = 1; i < 8; ++i)
        EXPECT_TRUE (sameRow (filter1[i], filter2[i])) << filter1[i].id;
}

TEST (ParameterTable, NumberedIdsUseTheirOwnDigitForm)
{
    // Sequencer steps and effect parameters are padded to two digits. Insert parameters, EQ bands,
    // macros and mod slot numbers are not.
    for (const auto* id : { "seqC_step_09", "seqC_step_16", "fx1_param_01", "fx6_param_16", "insert_param_1",
                            "insert_param_8", "eq_band3_type", "global_macro_3", "mod12_curve" })
        EXPECT_NE (findParameterSpec (id), nullptr) << id;
    // Wrong padding or numbers past each family's count find nothing.
    for (const auto* id : { "seqC_step_9", "fx1_param_1", "insert_param_08", "insert_param_9", "mod01_curve",
                            "fx7_enabled", "seqA_step_17" })
        EXPECT_EQ (findParameterSpec (id), nullptr) << id;
}

// Rows whose values are easy to get wrong: odd ranges, steps and skews, and defaults that are not
// the range's lower end.
TEST (ParameterTable, PinnedRows)
{
    using K = ParameterKind;
    struct Pinned
    {
        const char* id;
        K kind;
        float minValue, maxValue, interval, skew, defaultValue;
    };
    // clang-format off
    const Pinned pinned[] = {
        { "global_threshold",    K::floating,  0,     1,     0.001f,  1,     0.5f },
        { "global_master_gain",  K::floating,  0,     1,     0.001f,  1,     0.8f },
        { "cpu_quality",         K::choice,    0,     2,     1,       1,     2 },
        { "oscA_enabled",        K::boolean,   0,     1,     1,       1,     1 },
        { "oscA_level",          K::floating,  0,     1,     0.001f,  1,     0.7f },
        { "oscB_wave_index",     K::choice,    0,     17,    1,       1,     2 },
        { "oscC_semi",           K::integer,  -36,    36,    1,       1,     0 },
        { "oscB_cent",           K::floating, -100,   100,   0.01f,   1,     0 },
        { "oscA_unison_voices",  K::choice,    0,     7,     1,       1,     0 },
        { "filter_type",         K::choice,    0,     55,    1,       1,     55 },
        { "filter2_type",        K::choice,    0,     55,    1,       1,     55 },
        { "filter_cutoff",       K::floating,  20,    20000, 0.01f,   1,     16000 },
        { "filter2_resonance",   K::floating,  0,     1,     0.001f,  1,     0.1f },
        { "filter_drive",        K::floating,  0,     1,     0.001f,  1,     0.05f },
        { "gain",                K::floating,  0,     1,     0.001f,  1,     0.8f },
        { "pan",                 K::floating, -1,     1,     0.001f,  1,     0 },
        { "envA_attack",         K::floating,  0.001f, 10,   0.001f,  0.45f, 0.005f },
        { "envB_decay",          K::floating,  0.001f, 10,   0.001f,  0.45f, 0.2f },
        { "envC_sustain",        K::floating,  0,     1,     0.001f,  1,     0.8f },
        { "envA_release",        K::floating,  0.001f, 20,   0.001f,  0.45f, 0.15f },
        { "envD_delay",          K::floating,  0,     5,     0.001f,  0.45f, 0 },
        { "envA_velocity",       K::floating,  0,     1,     0.001f,  1,     0.5f },
        { "lfoB_rate",           K::floating,  0.05f, 40,    0.001f,  0.45f, 1 },
        { "lfoA_delay",          K::floating,  0,     5,     0.001f,  1,     0 },
        { "lfoC_sync",           K::boolean,   0,     1,     1,       1,     1 },
        { "lfoC_sync_rate",      K::choice,    0,     8,     1,       1,     3 },
        { "lfoD_retrigger",      K::boolean,   0,     1,     1,       1,     1 },
        { "lfoA_mono_arp",       K::boolean,   0,     1,     1,       1,     0 },
        { "seqC_steps",          K::integer,   1,     16,    1,       1,     16 },
        { "seqB_rate",           K::choice,    0,     8,     1,       1,     2 },
        { "seqA_gate",           K::floating,  0,     1,     0.001f,  1,     0.5f },
        { "seqC_step_09",        K::floating, -1,     1,     0.001f,  1,     0 },
        { "arp_octaves",         K::integer,   1,     4,     1,       1,     1 },
        { "arp_rate",            K::choice,    0,     8,     1,       1,     2 },
        { "fx3_to_master",       K::floating,  0,     1,     0.001f,  1,     1 },
        { "fx5_type",            K::choice,    0,     8,     1,       1,     0 },
        { "delay_time_l",        K::choice,    0,     7,     1,       1,     3 },
        { "delay_time_r",        K::choice,    0,     7,     1,       1,     2 },
        { "delay_feedback_l",    K::floating,  0,     0.95f, 0.001f,  1,     0.25f },
        { "delay_cross_feedback",K::floating,  0,     0.95f, 0.001f,  1,     0 },
        { "delay_filter_type_r", K::choice,    0,     55,    1,       1,     5 },
        { "delay_filter_freq_l", K::floating,  20,    20000, 0.01f,   0.35f, 8000 },
        { "reverb_type",         K::choice,    0,     3,     1,       1,     1 },
        { "reverb_predelay",     K::floating,  0,     0.25f, 0.0001f, 1,     0.012f },
        { "reverb_decay",        K::floating,  0.2f,  10,    0.001f,  0.45f, 4 },
        { "reverb_low_cut",      K::floating,  20,    1000,  0.01f,   0.45f, 180 },
        { "reverb_high_cut",     K::floating,  1000,  20000, 0.01f,   0.45f, 10500 },
        { "reverb_width",        K::floating,  0,     1,     0.001f,  1,     0.9f },
        { "dist_post_gain",      K::floating, -24,    24,    0.01f,   1,     0 },
        { "dist_eq_freq",        K::floating,  20,    20000, 0.01f,   0.35f, 1000 },
        { "dist_oversampling",   K::choice,    0,     2,     1,       1,     0 },
        { "chorus_feedback",     K::floating, -0.95f, 0.95f, 0.001f,  1,     0 },
        { "chorus_predelay",     K::floating,  0,     0.05f, 0.0001f, 1,     0.01f },
        { "chorus_voices",       K::choice,    0,     7,     1,       1,     3 },
        { "chorus_rate",         K::floating,  0.01f, 10,    0.001f,  0.45f, 0.4f },
        { "chorus_high_cut",     K::floating,  1000,  20000, 0.01f,   0.45f, 14000 },
        { "eq_band1_type",       K::choice,    0,     5,     1,       1,     1 },
        { "eq_band2_type",       K::choice,    0,     5,     1,       1,     0 },
        { "eq_band3_type",       K::choice,    0,     5,     1,       1,     2 },
        { "eq_band3_freq",       K::floating,  20,    20000, 0.01f,   0.35f, 8000 },
        { "eq_band2_q",          K::floating,  0.1f,  18,    0.001f,  1,     0.7f },
        { "mbsat_bands",         K::choice,    0,     2,     1,       1,     1 },
        { "mbsat_quality",       K::choice,    0,     2,     1,       1,     1 },
        { "mbsat_output_gain",   K::floating, -24,    24,    0.01f,   1,     0 },
        { "mod7_target",         K::choice,    0,     67,    1,       1,     0 },
        { "mod12_bipolar",       K::boolean,   0,     1,     1,       1,     1 },
        { "preset_index",        K::integer,   0,     2047,  1,       1,     0 },
        { "preset_category",     K::choice,    0,     11,    1,       1,     0 },
        { "key_range_high",      K::integer,   0,     127,   1,       1,     127 },
        { "key_offset",          K::integer,  -24,    24,    1,       1,     0 },
        { "pitchbend_down",      K::integer,   0,     24,    1,       1,     2 },
        { "voice_polyphony",     K::integer,   1,     16,    1,       1,     16 },
        { "voice_legato_time",   K::floating,  0,     1,     0.001f,  1,     0.08f },
    };
    // clang-format on
    for (const auto& p : pinned)
    {
        // A missing id throws from spec, ending the test with that id in the message.
        const auto& row = spec (p.id);
        SCOPED_TRACE (p.id);
        EXPECT_EQ (row.kind, p.kind);
        EXPECT_EQ (row.minValue, p.minValue);
        EXPECT_EQ (row.maxValue, p.maxValue);
        EXPECT_EQ (row.interval, p.interval);
        EXPECT_EQ (row.skew, p.skew);
        EXPECT_EQ (row.defaultValue, p.defaultValue);
    }
}

TEST (ParameterTable, FindIsExactAndCaseSensitive)
{
    const auto* level = findParameterSpec ("oscA_level");
    ASSERT_NE (level, nullptr);
    // The returned pointer points into the table itself: oscA starts at 6, so oscA_level is its
    // row at offset 18.
    EXPECT_EQ (level, &specAt (24));
    EXPECT_EQ (level->defaultValue, 0.7f);
    EXPECT_EQ (findParameterSpec ("OSCA_LEVEL"), nullptr);
    EXPECT_EQ (findParameterSpec ("oscA_level "), nullptr);
    EXPECT_EQ (findParameterSpec (""), nullptr);
}

// Only an exact, case-sensitive match gives a position. Anything else, including an empty list,
// gives 0.
TEST (ParameterTable, ChoiceIndexOfFallsBackToZero)
{
    const auto quality = cpuQualityChoices();
    EXPECT_EQ (choiceIndexOf (quality, "Rich"), 2);
    EXPECT_EQ (choiceIndexOf (quality, "rich"), 0);
    EXPECT_EQ (choiceIndexOf (quality, "Ultra"), 0);
    EXPECT_EQ (choiceIndexOf ({}, "Eco"), 0);
}

TEST (ParameterTable, BuildersFillRowsByTheirKind)
{
    std::vector<ParameterSpec> specs;
    // Rows are appended in call order. The default is given as text and becomes its index, so
    // "Rich" becomes 2, and "Ultra" falls back to 0 as choiceIndexOf does.
    addChoiceSpec (specs, "q", { "Eco", "Normal", "Rich" }, "Rich");
    addChoiceSpec (specs, "r", { "Eco", "Normal", "Rich" }, "Ultra");
    addIntSpec (specs, "i", -3, 9, 4);
    addBoolSpec (specs, "b", true);
    addFloatSpec (specs, "f", 0.5f, 2.0f, 1.0f, 0.01f, 0.45f);
    ASSERT_EQ (specs.size(), 5u);

    EXPECT_EQ (specs[0].kind, ParameterKind::choice);
    EXPECT_EQ (specs[0].name, "q");
    EXPECT_EQ (specs[0].maxValue, 2.0f);
    // Three texts give a maximum of 3 - 1 = 2, and "Rich" is at 2.
    EXPECT_EQ (specs[0].defaultValue, 2.0f);
    EXPECT_EQ (specs[0].choices.size(), 3);
    EXPECT_EQ (specs[1].defaultValue, 0.0f);

    EXPECT_EQ (specs[2].kind, ParameterKind::integer);
    EXPECT_EQ (specs[2].minValue, -3.0f);
    EXPECT_EQ (specs[2].maxValue, 9.0f);
    EXPECT_EQ (specs[2].defaultValue, 4.0f);
    EXPECT_EQ (specs[2].interval, 1.0f);

    EXPECT_EQ (specs[3].kind, ParameterKind::boolean);
    EXPECT_EQ (specs[3].defaultValue, 1.0f);
    // A boolean row spans 0 to 1, and true becomes a default of 1.
    EXPECT_EQ (specs[3].maxValue, 1.0f);

    EXPECT_EQ (specs[4].kind, ParameterKind::floating);
    EXPECT_EQ (specs[4].minValue, 0.5f);
    EXPECT_EQ (specs[4].maxValue, 2.0f);
    EXPECT_EQ (specs[4].defaultValue, 1.0f);
    EXPECT_EQ (specs[4].interval, 0.01f);
    EXPECT_EQ (specs[4].skew, 0.45f);
}

TEST (ParameterTable, TwoDigitIndex)
{
    // Single digits get a leading zero and two-digit numbers pass unchanged, matching ids such as
    // seqC_step_09.
    EXPECT_EQ (twoDigitIndex (1), "01");
    EXPECT_EQ (twoDigitIndex (9), "09");
    EXPECT_EQ (twoDigitIndex (10), "10");
    EXPECT_EQ (twoDigitIndex (16), "16");
}
