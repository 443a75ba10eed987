/*
 * Tests the init preset and the per-index category shaping. The init test checks
 * makeInitPreset(0)'s metadata and a sample of values. It walks every fx and mod slot through
 * generated ids and requires the parameter map to hold exactly the table's ids. The shaped helper
 * builds a dry family base preset and seeds any given prior values. It then applies
 * applyCategoryShaping with the category "Lead", so each case shows which edits a given index and
 * family receive.
 */
#include "FactoryTestSupport.h"

#include "presets/PresetXml.h"
#include "presets/factory/CategoryShaping.h"
#include "presets/factory/FamilyRecipes.h"
#include "presets/factory/InitPreset.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using namespace rsq::presets::testing;

// Only oscillator A is switched on. B, C, both filters, the insert, every fx slot, every mod
// route, the sequencers A–D and LFOs A and D stay off.
TEST (InitPreset, OnlyOscillatorASounds)
{
    const auto init = makeInitPreset (0);
    EXPECT_EQ (init.category, "Init");
    EXPECT_EQ (init.name, "Init Basic Saw Qel");
    EXPECT_EQ (init.description,
               "Init: OSC A Basic Saw, one oscillator voice, Filter 1/2 set to None, insert/FX/modulation off.");
    expectValues (init, { { "oscA_enabled", 1 }, { "oscA_wave_index", 2 }, { "oscA_level", 0.72f }, { "oscA_phase", 0 },
                          { "oscA_random_phase", 0 }, { "oscB_enabled", 0 }, { "oscC_enabled", 0 },
                          { "filter_enabled", 0 }, { "filter2_enabled", 0 }, { "filter_type", 55 }, { "filter2_type", 55 },
                          { "filter_cutoff", 20000 }, { "insert_enabled", 0 }, { "insert_param_8", 0 },
                          { "arp_enabled", 0 }, { "reverb_mix", 0 }, { "reverb_size", 0.56f }, { "reverb_damp", 0.5f },
                          { "delay_saturation_type", 0 }, { "global_master_gain", 0.8f }, { "voice_polyphony", 16 },
                          { "preset_category", 0 }, { "preset_index", 0 }, { "envA_sustain", 0.86f },
                          { "lfoA_sync_rate", 4 }, { "cpu_quality", 2 } });
    // Ids run from "fx1_enabled" to "fx6_param_16". The temporary Strings behind each toRawUTF8
    // pointer last until the end of the full expression, which is the whole expectValues call.
    for (int n = 1; n <= 6; ++n)
        expectValues (init, { { ("fx" + juce::String (n) + "_enabled").toRawUTF8(), 0 },
                              { ("fx" + juce::String (n) + "_to_master").toRawUTF8(), 1 },
                              { ("fx" + juce::String (n) + "_param_16").toRawUTF8(), 0 } });
    // All twelve mod routes are disabled, but each still stores bipolar 1.
    for (int n = 1; n <= 12; ++n)
        expectValues (init, { { ("mod" + juce::String (n) + "_enabled").toRawUTF8(), 0 },
                              { ("mod" + juce::String (n) + "_bipolar").toRawUTF8(), 1 } });
    for (const auto* id : { "seqA_enabled", "seqB_enabled", "seqC_enabled", "seqD_enabled", "lfoA_enabled", "lfoD_enabled" })
        expectValues (init, { { id, 0 } });

    // Nothing outside the parameter table, nothing of it missing.
    const auto defaults = defaultParameterValues();
    // Equal sizes plus each default id present once together prove the key sets are identical.
    ASSERT_EQ (init.parameters.size(), defaults.size());
    for (const auto& [id, value] : defaults)
        EXPECT_EQ (init.parameters.count (id), 1u) << id;
}

namespace
{
// The seeds are written after the base build, so they replace recipe values before shaping reads
// them. The category passed is always "Lead" while the family varies.
PresetRecord shaped (int family, int index, std::initializer_list<Expected> before = {})
{
    auto record = buildBasePreset (recipeOf (family, 0, false), 1);
    for (const auto& e : before)
        record.setParameter (e.id, e.value);
    applyCategoryShaping (record, "Lead", family, index);
    return record;
}
} // namespace

TEST (CategoryShaping, RowsByIndexInCategory)
{
    // Indices 10 to 13 take rows 0 to 3 again; "Ember Solo Lead" is lead index 11.
    expectValues (shaped (6, 10), { { "filter_treble", -0.16f }, { "reverb_high_cut", 8800 }, { "mixmod_reverb", 0.1f } });
    expectValues (shaped (6, 11), { { "chorus_mix", 0.23f }, { "chorus_depth", 0.38f }, { "chorus_voices", 5 },
                                    { "fx4_enabled", 1 }, { "mixmod_voice", 0.2f } });
    expectValues (shaped (6, 12, { { "filter_drive", 0.5f } }),
                  { { "filter_drive", 0.39f }, { "filter_treble", -0.1f }, { "volmod_attack", 0.02f } });
    expectValues (shaped (7, 2), { { "volmod_attack", 0.2f } });
    expectValues (shaped (6, 3), { { "delay_mix_l", 0.118f }, { "delay_feedback_l", 0.316f }, { "delay_tri_l", 0 },
                                   { "mixmod_delay", 0.16f } });
    expectValues (shaped (6, 13), { { "delay_mix_l", 0.13f }, { "delay_feedback_l", 0.352f }, { "delay_tri_l", 0 } });
    expectValues (shaped (6, 4), { { "lfoA_enabled", 1 }, { "lfoA_wave_a", 20 }, { "lfoA_sync_rate", 5 },
                                   { "lfoA_level", 0.079f }, { "mod5_enabled", 1 }, { "mod5_source", 14 },
                                   { "mod5_target", 39 }, { "mod5_bipolar", 1 } });
    expectValues (shaped (6, 6, { { "filter_resonance", 0.7f } }),
                  { { "filter_type", 18 }, { "filter_resonance", 0.72f }, { "mod6_source", 22 }, { "mod6_bipolar", 0 } });
    expectValues (shaped (3, 8), { { "eq_band1_gain", 0.8f }, { "eq_band2_gain", -0.2f }, { "eq_band3_gain", 0.3f },
                                   { "eq_output_gain", -0.3f } });
    expectValues (shaped (6, 9, { { "global_master_gain", 0.5f }, { "reverb_mix", 0.7f } }),
                  { { "global_master_gain", 0.48f }, { "reverb_mix", 0.42f } });
    expectValues (shaped (11, 5), { { "eq_band1_gain", -0.3f }, { "eq_band2_gain", 0.6f }, { "eq_output_gain", -0.2f } });

    // The chorus of row 1 only for leads and pads.
    EXPECT_EQ (shaped (4, 1).parameters.at ("chorus_mix"), shaped (4, 5).parameters.at ("chorus_mix"));

    // Indices 5, 7, 15 and 17 must leave a family 6 record exactly as built.
    for (const int index : { 5, 7, 15, 17 })
    {
        // Same inputs as shaped (family 6, variant 0, dry, index 1) with nothing seeded, so any
        // edit from shaping shows up as a difference.
        const auto untouched = buildBasePreset (recipeOf (6, 0, false), 1);
        EXPECT_TRUE (shaped (6, index).parameters == untouched.parameters) << index;
    }
}
