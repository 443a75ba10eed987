/*
 * Tests the factory family recipes by building base presets and checking chosen parameter values.
 * familyRecord builds a record from recipeOf(family, variant, wet) at preset index 7. Each
 * FamilyCase row holds a label, the recipe inputs and the expected id/value pairs, and
 * expectFamilyCases runs every row inside its own trace. Other tests check the base preset's
 * metadata and default map. One test requires that every family 0–13 and variant 0–15, wet and
 * dry, writes exactly the parameter table's ids. A few cross-checks compare whole records to show
 * where a flag changes nothing.
 */
#include "FactoryTestSupport.h"

#include "presets/PresetXml.h"
#include "presets/factory/FamilyRecipes.h"
#include "processor/ParameterSpec.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using namespace rsq::presets::testing;

namespace
{
// Every family case uses the same preset index, 7. buildBasePreset stores that index as
// preset_index (the base test shows 23 stored as 23), so it never varies between rows.
PresetRecord familyRecord (int family, int variant, bool wet)
{
    return buildBasePreset (recipeOf (family, variant, wet), 7);
}

// One row of a family table. The label names the failing row, family, variant and wet feed
// recipeOf, and expected lists only the ids the row checks. Ids not listed are not checked by that
// row.
struct FamilyCase
{
    const char* label;
    int family, variant;
    bool wet;
    std::initializer_list<Expected> expected;
};

// The array is taken by reference so N is deduced and the range-for visits every row of the table,
// whatever its length.
template <size_t N>
void expectFamilyCases (const FamilyCase (&cases)[N])
{
    for (const auto& c : cases)
    {
        // The label is attached to every failure raised while this iteration runs, so a bad value
        // names its row.
        SCOPED_TRACE (c.label);
        expectValues (familyRecord (c.family, c.variant, c.wet), c.expected);
    }
}
} // namespace

// type and character come from the recipe, and author, description, timestamps and bpm_sync come
// as fixed factory text. cpu_class and polyphony keep PresetRecord's defaults. The parameters are
// the default map with only six ids overridden.
TEST (BasePreset, StartsFromTheDefaultsWithItsMetadataAndHiddenEntries)
{
    // Family 99 lies outside the 0–13 range swept below, yet the metadata is still copied from the
    // recipe.
    auto recipe = recipeOf (99, 3, true, "Pad", "Some Pad");
    recipe.type = "Warm Pad";
    recipe.character = "warm / wide / slow";
    const auto record = buildBasePreset (recipe, 23);

    EXPECT_EQ (record.bank, 0);
    EXPECT_EQ (record.category, "Pad");
    EXPECT_EQ (record.name, "Some Pad");
    EXPECT_EQ (record.type, "Warm Pad");
    EXPECT_EQ (record.character, "warm / wide / slow");
    EXPECT_EQ (record.author, "Ruvona Sovel");
    EXPECT_TRUE (record.bpm_sync);
    EXPECT_EQ (record.description, "Factory preset.");
    EXPECT_EQ (record.created_at, "factory");
    EXPECT_EQ (record.modified_at, "factory");
    // The values are compared against a default-constructed PresetRecord, so any change to that
    // default changes the expectation with it.
    EXPECT_EQ (record.cpu_class, PresetRecord().cpu_class);
    EXPECT_EQ (record.recommended_polyphony, PresetRecord().recommended_polyphony);

    // The whole map is compared, not just the changed entries, so any extra, missing or altered id
    // fails the check.
    auto expected = defaultParameterValues();
    expected["preset_bank"] = 0;
    expected["preset_category"] = 3;
    expected["preset_index"] = 23;
    expected["preset_is_modified"] = 0;
    expected["preset_is_favorite"] = 0;
    // Filter 1 is switched on in a base preset, unlike the plain defaults.
    expected["filter_enabled"] = 1;
    EXPECT_TRUE (record.parameters == expected);

    // The -1 fallback means a missing preset_category fails the check instead of passing as 0.
    // Here "Atmospheres" with variant 0 must store category index 0.
    EXPECT_EQ (buildBasePreset (recipeOf (99, 0, false, "Atmospheres"), 0).parameterOr ("preset_category", -1), 0.0f);
}

// A misspelt id would be dropped by the loader without a word: every recipe writes table ids only.
TEST (FamilyRecipes, WriteOnlyParameterTableIdsAndKeepEveryOne)
{
    // The default map holds exactly the table's ids, so the keys must match it one for one.
    const auto defaults = defaultParameterValues();
    // The loop below compares against this map, so it must hold one entry per parameter spec.
    // ASSERT stops the test at once if the counts differ.
    ASSERT_EQ (defaults.size(), rsq::params::getParameterSpecs().size());
    // 14 families × 16 variants × 2 wet flags make 448 records, each checked against the full
    // table.
    for (int family = 0; family <= 13; ++family)
        for (int variant = 0; variant <= 15; ++variant)
            for (const bool wet : { false, true })
            {
                // The trace reads, for example, "4/12 wet", naming the exact recipe that wrote a
                // stray or missing id.
                SCOPED_TRACE (juce::String (family) + "/" + juce::String (variant) + (wet ? " wet" : " dry"));
                expectExactlyTableIds (familyRecord (family, variant, wet), defaults);
            }
}

// Each row lists only the ids that its variant sets or clears. The rest of the record is covered
// by the table-id sweep above.
TEST (FamilyRecipes, BassReeseAnd808Variants)
{
    // clang-format off
    const FamilyCase cases[] = {
        { "bass 6", 1, 6, false, {
            { "oscA_wave_index", 8 }, { "oscA_level", 0.5f }, { "oscB_wave_index", 9 }, { "oscB_cent", -10 },
            { "filter_type", 18 }, { "filter_cutoff", 280 }, { "filter_resonance", 0.23f },
            { "mod3_source", 14 }, { "mod3_target", 40 }, { "oscC_enabled", 0 }, { "lfoA_enabled", 1 },
            { "insert_type", 2 }, { "dist_type", 2 }, { "key_range_high", 64 } } },
        { "bass 12", 1, 12, false, {
            { "filter_type", 0 }, { "oscC_enabled", 1 }, { "oscC_level", 0.06f }, { "insert_type", 3 },
            { "dist_type", 1 }, { "fx3_enabled", 1 }, { "filter_cutoff", 140 }, { "oscA_shape_type", 2 } } },
        // The chorus writer's 0.275 / 0.49 leave their slot mix and rate; the fixed 0.3 / 0.54 follow.
        { "reese 1", 2, 1, false, {
            { "chorus_mix", 0.3f }, { "chorus_depth", 0.54f }, { "fx4_mix", 0.7825f }, { "chorus_rate", 0.846f },
            { "chorus_voices", 5 }, { "oscA_stereo_spread", 0.46f }, { "oscB_stereo_spread", 0.44f },
            { "oscA_wave_index", 4 }, { "filter_type", 3 }, { "reverb_mix", 0 }, { "fx2_enabled", 0 } } },
        { "reese 3 wet", 2, 3, true, {
            { "filter_type", 16 }, { "lfoA_wave_a", 9 }, { "reverb_mix", 0.06f }, { "fx2_enabled", 1 } } },
        { "808 2", 3, 2, false, {
            { "envA_decay", 1.35f }, { "envA_sustain", 0.76f }, { "envA_release", 1.95f }, { "volmod_release", 0.35f },
            { "oscC_enabled", 0 }, { "filter_type", 7 }, { "pitchbend_up", 12 }, { "gain", 0.88f } } },
        { "808 4", 3, 4, false, {
            { "oscC_enabled", 1 }, { "oscC_wave_index", 3 }, { "oscC_level", 0.16f }, { "filter_type", 18 },
            { "volmod_release", -0.15f }, { "insert_type", 2 } } },
    };
    // clang-format on
    expectFamilyCases (cases);
}

TEST (FamilyRecipes, PluckChordAndLeadVariants)
{
    // clang-format off
    const FamilyCase cases[] = {
        { "pluck 0", 4, 0, true, {
            { "delay_dot_l", 1 }, { "oscB_semi", 12 }, { "oscC_enabled", 1 }, { "reverb_type", 2 },
            { "reverb_mix", 0.32f }, { "reverb_decay", 4.8f }, { "mod3_enabled", 0 } } },
        { "pluck 8", 4, 8, true, {
            { "oscB_enabled", 0 }, { "lfoA_enabled", 1 }, { "lfoA_wave_a", 20 }, { "lfoA_sync_rate", 3 },
            { "filter_type", 18 }, { "filter_cutoff", 600 }, { "mod3_enabled", 1 }, { "mod3_target", 40 } } },
        { "pluck 9", 4, 9, true, { { "filter_type", 12 }, { "oscA_wave_index", 9 } } },
        { "pluck 12 wet", 4, 12, true, {
            { "oscA_unison_voices", 0 }, { "chorus_mix", 0.1f }, { "fx4_enabled", 1 }, { "oscB_cent", 5 } } },
        { "chord 0", 5, 0, false, {
            { "oscA_wave_index", 3 }, { "oscA_unison_voices", 1 }, { "oscC_wave_index", 10 }, { "filter_type", 3 },
            { "delay_dot_l", 1 }, { "fx1_enabled", 0 }, { "mod2_target", 62 } } },
        { "lead 0", 6, 0, true, { { "oscC_semi", 12 }, { "oscA_unison_voices", 5 }, { "filter_type", 7 } } },
        { "lead 5", 6, 5, true, { { "oscA_unison_voices", 6 }, { "oscB_wave_index", 7 }, { "filter_type", 7 } } },
        { "lead 8", 6, 8, false, {
            { "filter_type", 0 }, { "oscA_wave_index", 6 }, { "fx3_enabled", 1 }, { "dist_type", 1 }, { "dist_mix", 0.1f } } },
        { "lead 9", 6, 9, false, { { "filter_type", 0 }, { "oscA_wave_index", 8 }, { "fx3_enabled", 1 } } },
        { "lead 12 wet", 6, 12, true, {
            { "reverb_type", 2 }, { "reverb_decay", 5 }, { "reverb_mix", 0.3f }, { "reverb_high_cut", 9000 },
            { "global_master_gain", 0.6f }, { "mixmod_reverb", 0.28f }, { "oscC_semi", 0 }, { "fx3_enabled", 0 } } },
    };
    // clang-format on
    expectFamilyCases (cases);

    // Without wet a t = 3 pluck makes no chorus call: the chorus keeps its defaults.
    const auto dry = familyRecord (4, 12, false);
    // The -1 fallback makes an absent id fail instead of matching a default.
    const auto defaults = defaultParameterValues();
    for (const auto* id : { "chorus_mix", "chorus_depth", "chorus_rate", "fx4_enabled", "fx4_mix" })
        EXPECT_EQ (dry.parameterOr (id, -1), defaults.at (id)) << id;
}

// "pad 1 override" expects a full set of osc, filter, envelope, reverb and chorus values for
// family 7 variant 1. The final loop compares only variant 5 of families 12 and 13, dry against
// wet.
TEST (FamilyRecipes, PadArpSequenceAndAmbientVariants)
{
    // clang-format off
    const FamilyCase cases[] = {
        { "pad 2 wet", 7, 2, true, {
            { "oscA_wave_index", 1 }, { "oscA_unison_voices", 1 }, { "oscB_wave_index", 10 }, { "oscB_unison_voices", 0 },
            { "oscC_wave_index", 4 }, { "oscC_semi", -12 }, { "mod4_enabled", 1 }, { "mod4_target", 10 },
            { "reverb_type", 3 }, { "reverb_decay", 10 }, { "reverb_mix", 0.5f } } },
        { "pad 1 override", 7, 1, true, {
            { "oscB_wave_index", 3 }, { "oscB_semi", 0 }, { "oscB_cent", -4 }, { "oscB_level", 0.34f },
            { "oscC_wave_index", 3 }, { "oscC_semi", 12 }, { "oscC_level", 0.1f }, { "filter_type", 5 },
            { "filter_cutoff", 1180 }, { "filter_resonance", 0.12f }, { "envA_attack", 0.58f }, { "envA_release", 2.6f },
            { "reverb_type", 1 }, { "reverb_decay", 6.4f }, { "reverb_mix", 0.38f }, { "reverb_low_cut", 220 },
            { "chorus_mix", 0.14f }, { "chorus_depth", 0.3f }, { "chorus_voices", 3 } } },
        { "lush pad 1", 8, 1, true, {
            { "oscB_wave_index", 3 }, { "oscB_semi", 12 }, { "filter_cutoff", 940 }, { "oscC_semi", 0 },
            { "global_master_gain", 0.58f }, { "volmod_attack", 0.15f } } },
        { "pad 13 dry", 7, 13, false, {
            { "oscA_wave_index", 2 }, { "oscB_wave_index", 2 }, { "filter_type", 5 }, { "delay_mix_l", 0.005f },
            { "fx1_enabled", 0 }, { "mod4_enabled", 0 } } },
        { "sequence 6", 10, 6, false, {
            { "oscC_enabled", 1 }, { "seqA_enabled", 1 }, { "seqA_rate", 2 }, { "seqA_smooth", 0.1f },
            { "seqA_step_01", 0 }, { "seqA_step_02", 0.22f }, { "seqA_step_03", 0.44f }, { "seqA_step_04", -0.44f },
            { "seqA_step_05", -0.22f }, { "seqA_step_06", 0 }, { "seqA_step_11", 0 }, { "seqA_step_16", 0 },
            { "mod1_source", 18 }, { "lfoA_wave_a", 18 } } },
        { "arpeggio 9", 9, 9, false, {
            { "arp_enabled", 1 }, { "arp_mode", 2 }, { "arp_octaves", 1 }, { "arp_rate", 3 }, { "fx3_enabled", 1 },
            { "oscB_wave_index", 10 }, { "oscC_enabled", 0 }, { "filter_type", 12 } } },
        { "keys 1", 11, 1, false, { { "oscC_enabled", 1 }, { "filter_type", 3 } } },
        { "keys 6", 11, 6, false, {
            { "oscA_wave_index", 10 }, { "oscB_wave_index", 1 }, { "filter_cutoff", 2960 }, { "oscC_enabled", 0 } } },
        { "texture 3", 12, 3, false, {
            { "oscA_wave_index", 7 }, { "oscC_enabled", 1 }, { "reverb_type", 1 }, { "global_master_gain", 0.6f } } },
        { "sweep 1", 13, 1, false, {
            { "oscA_wave_index", 7 }, { "oscA_level", 0.64f }, { "envA_attack", 0.4f }, { "reverb_type", 1 },
            { "reverb_decay", 7.2f }, { "oscC_enabled", 0 } } },
    };
    // clang-format on
    expectFamilyCases (cases);

    // The wet flag makes no difference to families 12 and 13.
    for (const int family : { 12, 13 })
        EXPECT_TRUE (familyRecord (family, 5, false).parameters == familyRecord (family, 5, true).parameters);
}
