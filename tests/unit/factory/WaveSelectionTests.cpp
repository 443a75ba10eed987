/*
 * Checks how selectOscillatorWaves picks oscillator waves, a third oscillator layer, cutoff
 * floors, sends and FX slots for a record from its category, type and name. The seed test fixes
 * the hash that variant choices rest on, and pickByVariant turns a variant number into a table
 * entry. The remaining tests build records with recordOf, which takes category, type and name in
 * that order. They check which parameters are written, which are only ever raised, and which
 * classes are left untouched.
 */
#include "FactoryTestSupport.h"

#include "presets/factory/WaveSelection.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using namespace rsq::presets::testing;

// The expected seeds are fixed values. The empty case expects only the hash's starting value with
// bit 31 masked off, and the last case wraps its bytes as UTF-8 so they count as one code point.
TEST (WaveSelection, SeedIsFnv1aOverCodePointsWithBit31Cleared)
{
    // clang-format off
    const std::tuple<const char*, const char*, const char*, int> cases[] = {
        { "abc",             "",      "",      440920331 },
        { "",                "",      "",      2166136261 & 0x7fffffff },
        { "Velvet Air Lead", "Lead",  "Lead",  1476691335 },
        { "Prism Dot Pluck", "Pluck", "Pluck", 1417513198 },
        { "\xc3\xa9",        "",      "",      1812687940 },  // one code point, not two bytes
    };
    // clang-format on
    for (const auto& [name, category, type, seed] : cases)
        EXPECT_EQ (presetSeed (recordOf (juce::CharPointer_UTF8 (category), type, juce::CharPointer_UTF8 (name))), seed)
            << name;

    // Type text is hashed exactly as given, so a trailing space alone changes the seed.
    EXPECT_NE (presetSeed (recordOf ("Lead", "Lead", "X")), presetSeed (recordOf ("Lead", "Lead ", "X")));
}

TEST (WaveSelection, PickByVariantWrapsAndClampsTheIndex)
{
    const int table[] = { 10, 20, 30 };
    EXPECT_EQ (pickByVariant (table, 0), 10);
    // Index 4 wraps modulo the table size of 3 to entry 1.
    EXPECT_EQ (pickByVariant (table, 4), 20);
    // A negative index clamps to entry 0 rather than wrapping to the last entry.
    EXPECT_EQ (pickByVariant (table, -1), 10);
    // An empty table yields 0 for any index.
    EXPECT_EQ (pickByVariant ({}, 5), 0);
}

TEST (WaveSelection, ClassesGetTheirWavesLayerAndFloors)
{
    struct Case
    {
        const char* name;
        const char* category;
        const char* type;
        std::vector<std::pair<const char*, float>> expected;
    };
    // clang-format off
    const Case cases[] = {
        { "Velvet Air Lead", "Lead", "Lead", {
            { "oscA_wave_index", 7 }, { "oscA_wave_category", 1 }, { "oscB_wave_index", 8 },
            { "oscC_enabled", 1 }, { "oscC_wave_index", 4 }, { "oscC_wave_category", 0 }, { "oscC_semi", 12 },
            { "oscC_level", 0.08f }, { "oscC_stereo_spread", 0.48f }, { "oscC_morph", 0.34f },
            { "filter_cutoff", 7200 }, { "filter_treble", 0.02f }, { "reverb_mix", 0.18f },
            { "delay_mix_l", 0.14f }, { "delay_mix_r", 0.13f },
            { "fx1_enabled", 1 }, { "fx1_type", 1 }, { "fx1_mix", 0.68f },
            { "fx2_enabled", 1 }, { "fx2_type", 2 }, { "fx2_mix", 0.7f } } },
        { "Prism Dot Pluck", "Pluck", "Pluck", {
            { "oscA_wave_index", 4 }, { "oscB_wave_index", 0 }, { "oscC_wave_index", 1 }, { "oscC_semi", 12 },
            { "oscC_level", 0.05f }, { "oscC_stereo_spread", 0.18f }, { "oscC_morph", 0.42f },
            { "filter_cutoff", 4200 }, { "filter_treble", 0 }, { "reverb_mix", 0.14f },
            { "delay_mix_l", 0.13f }, { "delay_mix_r", 0.12f }, { "fx1_enabled", 1 }, { "fx2_enabled", 1 } } },
        { "Glass Drift Texture", "Atmos / FX", "Texture", {
            { "oscC_semi", 12 }, { "oscC_level", 0.1f }, { "oscC_morph", 0.46f }, { "filter_cutoff", 2600 },
            { "filter_treble", -0.02f }, { "reverb_mix", 0.28f }, { "fx2_enabled", 1 } } },
        { "Soft Pad", "Pad", "Pad", {
            { "oscC_semi", 0 }, { "oscC_level", 0.075f }, { "filter_cutoff", 3400 }, { "reverb_mix", 0.22f } } },
        { "Chord Hit", "Stab / Chord Hit", "Stab", {
            { "filter_cutoff", 4800 }, { "filter_treble", 0 }, { "delay_mix_l", 0.1f }, { "delay_mix_r", 0.095f },
            { "reverb_mix", 0.13f }, { "fx1_enabled", 1 }, { "fx2_enabled", 1 } } },
        { "Keys", "Keys / Chords", "Keys", { { "filter_cutoff", 4200 } } },
        { "Other", "User", "User", { { "filter_cutoff", 3600 } } },
        // A lead whose type says bass takes the lead branch but gets no slots.
        { "Low Lead", "Lead", "Bass Lead", { { "filter_cutoff", 7200 }, { "delay_mix_l", 0.14f } } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto record = recordOf (c.category, c.type, c.name);
        selectOscillatorWaves (record);
        for (const auto& [id, value] : c.expected)
        {
            // Each expected id must actually be written, not just defaulted, so the count is
            // checked before the value, with -999 as the fallback that would expose a missing
            // entry.
            EXPECT_EQ (record.parameters.count (id), 1u) << id;
            EXPECT_FLOAT_EQ (record.parameterOr (id, -999), value) << id;
        }
        // A type containing Bass, and the User category, must leave both FX slot flags unwritten;
        // Low Lead shows this holds even under the Lead category.
        if (juce::String (c.type).contains ("Bass") || juce::String (c.category) == "User")
        {
            EXPECT_EQ (record.parameters.count ("fx1_enabled") + record.parameters.count ("fx2_enabled"), 0u);
        }
        // Keys and stab records never get a third-oscillator enable flag.
        if (juce::String (c.category) == "Keys / Chords" || juce::String (c.category) == "Stab / Chord Hit")
        {
            EXPECT_EQ (record.parameters.count ("oscC_enabled"), 0u);
        }
    }
}

TEST (WaveSelection, FloorsNeverLowerAValueAndQuietSendsLeaveTheSlots)
{
    auto bright = recordOf ("Lead", "Lead", "Bright");
    bright.setParameter ("filter_cutoff", 9000);
    bright.setParameter ("fx1_mix", 0.8f);
    selectOscillatorWaves (bright);
    // A cutoff above the 7200 Hz lead floor and an fx1 mix above the lead's 0.68 both stay as set,
    // so floors only raise values.
    EXPECT_EQ (bright.parameterOr ("filter_cutoff", 0), 9000);
    EXPECT_EQ (bright.parameterOr ("fx1_mix", 0), 0.8f);

    auto dull = recordOf ("Lead", "Lead", "Dull");
    dull.setParameter ("filter_cutoff", 5000);
    selectOscillatorWaves (dull);
    // A cutoff of 5000 Hz sits below the lead floor and is raised to 7200 Hz.
    EXPECT_EQ (dull.parameterOr ("filter_cutoff", 0), 7200);

    // "Other" records get only a cutoff floor, so their own sends decide the slots.
    auto quiet = recordOf ("User", "User", "Quiet");
    quiet.setParameter ("delay_mix_l", 0.01f);
    quiet.setParameter ("reverb_mix", 0.2f);
    selectOscillatorWaves (quiet);
    // The 0.01 delay send leaves fx1 unwritten, while the 0.2 reverb send switches fx2 on.
    EXPECT_EQ (quiet.parameters.count ("fx1_enabled"), 0u);
    EXPECT_EQ (quiet.parameterOr ("fx2_enabled", 0), 1.0f);
}

TEST (WaveSelection, InitAnd808AndBassRecordsStayUnchanged)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Init", "Init" }, { "808 Bass", "808" }, { "Lead", "808 Lead" }, { "Bass", "Bass" }, { "Reese Bass", "Reese" },
    };
    for (const auto& [category, type] : cases)
    {
        auto record = recordOf (category, type, "Any");
        record.setParameter ("oscA_wave_index", 2);
        record.setParameter ("delay_mix_l", 0.3f);
        const auto before = record.parameters;
        selectOscillatorWaves (record);
        // Whole-map equality, so these records get no writes at all, even with a wave index and a
        // delay send already set. This includes a Lead whose type names 808.
        EXPECT_TRUE (record.parameters == before) << category << " / " << type;
    }
}
