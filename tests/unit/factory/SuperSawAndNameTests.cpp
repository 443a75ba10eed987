/*
 * Tests the SuperSaw lead recipes and the name-keyed voicing tweaks, all applied on top of a
 * family base preset. superSawPosition maps one of ten exact names to a position 0–9.
 * applySuperSawBase turns that position and a strength flag into spread, delay, reverb, gain and
 * fx slot settings. applySuperSawVariant adds per-position voicings and clamps out-of-range
 * positions. applyNameTweaks changes a record only when its name matches one it knows, compared by
 * exact text.
 */
#include "FactoryTestSupport.h"

#include "presets/factory/FamilyRecipes.h"
#include "presets/factory/NameTweaks.h"
#include "presets/factory/SectionWriters.h"
#include "presets/factory/SuperSawRecipes.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using namespace rsq::presets::testing;

namespace
{
// Wet lead base preset (family 6, variant 0) at preset index 1, the starting record for every
// SuperSaw case.
PresetRecord leadBase() { return buildBasePreset (recipeOf (6, 0, true), 1); }
} // namespace

// Each row's flags are read from the expectations below. The row's order is also its position,
// which superSawPosition must return.
TEST (SuperSawRecipes, BaseFlagsFollowTheIndexAndStrength)
{
    struct Case
    {
        const char* name;
        bool strong, spacious, wide, dry;
    };
    // clang-format off
    const Case cases[] = {
        { "Ruvona SuperSaw Lift",    false, true,  true,  false },
        { "Neon SuperSaw Anthem",    true,  true,  true,  false },
        { "Azure SuperSaw Crown",    true,  true,  true,  false },
        { "Prism SuperSaw Rush",     false, true,  true,  false },
        { "Halo SuperSaw Wide",      false, false, true,  false },
        { "Lunar SuperSaw Stack",    false, false, false, false },
        { "Chrome SuperSaw Edge",    false, true,  true,  true },
        { "Aurora SuperSaw Bloom",   false, false, true,  false },
        { "Vapor SuperSaw Festival", true,  true,  true,  false },
        { "Skyline SuperSaw Drive",  false, true,  false, false },
    };
    // clang-format on
    for (int i = 0; i < 10; ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        EXPECT_EQ (superSawPosition (c.name), i);
        auto record = leadBase();
        // Clearing slot 3 first means fx3_enabled shows only what applySuperSawBase sets: on at
        // positions 2 and 6, off elsewhere.
        clearFxSlot (record, 3);
        applySuperSawBase (record, i, c.strong);
        const auto k = (float) i;

        // Worked value: wide position 4 gives a spread of 0.7 + 0.04 = 0.74, and a narrow position
        // keeps 0.46.
        EXPECT_NEAR (record.parameterOr ("oscA_stereo_spread", -1), c.wide ? 0.7f + 0.01f * k : 0.46f, 1e-6f);
        EXPECT_NEAR (record.parameterOr ("delay_mix_l", -1),
                     c.dry ? 0.005f : c.spacious ? 0.22f + 0.008f * k : 0.14f + 0.006f * k, 1e-6f);
        // Spacious position 3 gives a decay of 5.2 + 1.35 = 6.55. The dry position 6 gives 1.0,
        // whatever its index.
        EXPECT_NEAR (record.parameterOr ("reverb_decay", -1), c.dry ? 1.0f : c.spacious ? 5.2f + 0.45f * k : 2.8f + 0.2f * k, 1e-5f);
        EXPECT_EQ (record.parameterOr ("global_master_gain", -1), c.strong ? 0.54f : 0.56f);
        EXPECT_EQ (record.parameterOr ("mixmod_reverb", -1), c.spacious ? 0.3f : 0.18f);

        // The dry one clears its delay, reverb and chorus slots; the soft-tube drive only at 2 and 6.
        for (const auto* id : { "fx1_enabled", "fx2_enabled", "fx4_enabled" })
            EXPECT_EQ (record.parameterOr (id, -1), c.dry ? 0.0f : 1.0f) << id;
        EXPECT_EQ (record.parameterOr ("fx3_enabled", -1), i == 2 || i == 6 ? 1.0f : 0.0f);
    }
    // The name must match exactly, with the same case and all three words, or the result is -1.
    EXPECT_EQ (superSawPosition ("ruvona supersaw lift"), -1);
    EXPECT_EQ (superSawPosition ("Ruvona SuperSaw"), -1);
}

// Positions above 9 act as 9 and positions below 0 act as 0. Positions 0 and 1 must differ, so
// each end position has its own voicing.
TEST (SuperSawRecipes, VariantClampsItsPositionAndHasTwoOwnVoicings)
{
    const auto variant = [] (int position)
    {
        auto record = leadBase();
        applySuperSawVariant (record, position);
        return record;
    };
    // The whole parameter maps are compared, so the clamping must reproduce every value, not just
    // a sample.
    EXPECT_TRUE (variant (12).parameters == variant (9).parameters);
    EXPECT_TRUE (variant (-3).parameters == variant (0).parameters);
    EXPECT_FALSE (variant (1).parameters == variant (0).parameters);

    expectValues (variant (0), { { "oscA_wave_index", 6 }, { "oscC_wave_index", 15 }, { "filter_type", 3 },
                                 { "filter_cutoff", 9200 }, { "delay_dot_l", 1 }, { "voice_polyphony", 6 },
                                 { "global_master_gain", 0.56f }, { "oscC_random_phase", 0 } });
    expectValues (variant (1), { { "oscA_unison_voices", 7 }, { "oscC_unison_voices", 1 }, { "oscC_random_phase", 0.18f },
                                 { "filter_type", 7 }, { "global_master_gain", 0.57f }, { "lfoA_sync_rate", 5 } });
    expectValues (variant (3), { { "filter_type", 6 }, { "oscC_shape_type", 11 }, { "oscC_level", 0.055f } });
    expectValues (variant (7), { { "oscB_semi", 12 }, { "oscB_unison_voices", 3 }, { "oscC_wave_index", 15 },
                                 { "filter_type", 5 }, { "filter_cutoff", 11800 }, { "reverb_type", 1 },
                                 { "reverb_high_cut", 12400 }, { "eq_band3_gain", 1.1f }, { "delay_time_l", 4 } });
    expectValues (variant (9), { { "oscA_cent", -3 }, { "oscC_wave_index", 5 }, { "filter_type", 2 },
                                 { "filter_cutoff", 13800 }, { "delay_tri_l", 1 }, { "fx3_enabled", 1 }, { "dist_type", 3 },
                                 { "eq_output_gain", -0.95f } });
}

// Each name is checked on its own family's base (reese 2, pluck 4, 808 3, pad 7), with category
// text "Pluck" and variant 2 every time.
TEST (NameTweaks, NamedPresetsGetTheirOwnVoicing)
{
    const auto tweaked = [] (const char* name, int family)
    {
        auto record = buildBasePreset (recipeOf (family, 2, true, "Pluck", name), 1);
        applyNameTweaks (record);
        return record;
    };
    expectValues (tweaked ("Ruvona Motion Reese", 2), { { "oscB_wave_index", 2 }, { "filter_type", 13 },
                                                        { "lfoA_sync_rate", 3 }, { "dist_type", 3 } });
    expectValues (tweaked ("Prism Dot Pluck", 4), { { "oscA_wave_index", 1 }, { "oscB_wave_index", 4 },
                                                    { "filter_type", 12 }, { "delay_dot_l", 1 }, { "reverb_mix", 0.28f } });
    expectValues (tweaked ("Granite Club 808", 3), { { "oscC_enabled", 1 }, { "oscC_wave_index", 8 },
                                                     { "oscC_wave_category", 1 }, { "filter_cutoff", 1050 } });
    expectValues (tweaked ("Halo Snap Pluck", 4), { { "fx1_enabled", 0 }, { "fx2_enabled", 0 }, { "fx4_enabled", 0 },
                                                    { "reverb_decay", 0.8f }, { "envA_decay", 0.075f } });
    expectValues (tweaked ("Ocean Bloom Pad", 7), { { "delay_mix_l", 0.12f }, { "delay_mix_r", 0.22f },
                                                    { "fx1_enabled", 1 }, { "oscB_balance", -0.38f }, { "reverb_width", 0.95f } });
    expectValues (tweaked ("Vapor Motion Pad", 7), { { "fx2_enabled", 0 }, { "reverb_decay", 1 }, { "filter_cutoff", 1500 } });

    // A lower-case copy of a known name gets no tweak: the record stays identical to the untweaked
    // base built from the same inputs.
    const auto plain = buildBasePreset (recipeOf (4, 2, true, "Pluck", "prism dot pluck"), 1);
    EXPECT_TRUE (tweaked ("prism dot pluck", 4).parameters == plain.parameters);
}
