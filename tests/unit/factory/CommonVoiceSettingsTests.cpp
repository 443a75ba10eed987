/*
 * Checks applyCommonVoiceSettings, which rewrites a preset record by its category and type. It
 * sets fixed values, applies global limits and the steps for its class, and fills
 * recommended_polyphony and cpu_class. loudRecord starts every affected parameter above any cap,
 * so a value left unchanged means no step touched it. recordOf and valueOf come from the factory
 * test support and build or read a record by parameter id.
 */
#include "FactoryTestSupport.h"

#include "presets/factory/CommonVoiceSettings.h"

#include <gtest/gtest.h>

using namespace rsq::presets;
using namespace rsq::presets::testing;

namespace
{
// Values above every class cap, so that each cap shows whether its step ran.
PresetRecord loudRecord (const juce::String& category, const juce::String& type)
{
    // Starts from the plain record for this category and type; the loud values are written over it
    // below.
    auto record = recordOf (category, type);
    // clang-format off
    const std::pair<const char*, float> values[] = {
        { "global_master_gain", 0.9f }, { "gain", 0.3f },
        { "filter_resonance", 0.9f }, { "filter_drive", 0.9f }, { "filter_cutoff", 100.0f },
        { "dist_mix", 0.9f }, { "dist_drive", 0.9f }, { "mbsat_mix", 0.9f }, { "chorus_mix", 0.9f },
        { "oscA_stereo_spread", 0.9f }, { "oscB_stereo_spread", 0.9f }, { "oscC_stereo_spread", 0.9f },
        { "oscA_level", 0.9f }, { "oscB_level", 0.9f }, { "oscC_level", 0.9f },
        { "oscA_semi", 7.0f }, { "oscA_phase", 0.5f }, { "oscA_random_phase", 0.5f },
        { "delay_mix_l", 0.9f }, { "delay_mix_r", 0.9f }, { "delay_feedback_l", 0.9f },
        { "reverb_mix", 0.9f }, { "reverb_decay", 9.0f }, { "reverb_feedback", 0.9f },
        { "fx1_enabled", 1.0f }, { "fx1_type", 1.0f }, { "fx1_mix", 0.9f },
        { "fx2_enabled", 1.0f }, { "fx2_type", 2.0f }, { "fx2_mix", 0.9f },
        { "envB_attack", 0.001f }, { "envD_attack", 0.2f },
        { "voice_polyphony", 20.0f }, { "filter_type", 0.0f },
    };
    // clang-format on
    for (const auto& [id, value] : values)
        record.setParameter (id, value);
    return record;
}

} // namespace

TEST (CommonVoiceSettings, KeysGetOnlyTheFixedValuesAndGlobalLimits)
{
    auto record = loudRecord ("Keys / Chords", "Keys");
    // Keys has no class step, so only the fixed values and global limits act.
    applyCommonVoiceSettings (record);

    // clang-format off
    const std::pair<const char*, float> expected[] = {
        { "cpu_quality", 2 }, { "voice_legato", 0 }, { "voice_legato_time", 0.08f }, { "key_range_low", 0 },
        { "key_range_high", 127 }, { "key_offset", 0 }, { "pitchbend_down", 2 }, { "pitchbend_up", 2 },
        { "envA_attack", 0.005f }, { "envB_attack", 0.004f }, { "envC_attack", 0.005f }, { "envD_attack", 0.2f },
        { "global_master_gain", 0.68f }, { "gain", 0.55f }, { "filter_resonance", 0.48f }, { "filter_drive", 0.34f },
        { "dist_mix", 0.24f }, { "dist_drive", 0.42f }, { "mbsat_mix", 0.22f }, { "delay_feedback_l", 0.42f },
        { "reverb_feedback", 0.42f }, { "insert_mix", 0 }, { "chorus_voices", 0 },
        // no class step: sends, levels, spreads and slots as they were
        { "delay_mix_l", 0.9f }, { "reverb_mix", 0.9f }, { "reverb_decay", 9.0f }, { "chorus_mix", 0.9f },
        { "oscA_level", 0.9f }, { "oscA_stereo_spread", 0.9f }, { "oscA_semi", 7 }, { "filter_cutoff", 100 },
        { "fx1_enabled", 1 }, { "fx1_mix", 0.9f }, { "fx2_mix", 0.9f },
    };
    // clang-format on
    for (const auto& [id, value] : expected)
        EXPECT_EQ (valueOf (record, id), value) << id;
    // With filter model 0, the record gets CPU class 0 even though loudRecord asks for 20 voices.
    EXPECT_EQ (record.cpu_class, 0);
    // recommended_polyphony is set by the function, and for Keys it is 16.
    EXPECT_EQ (record.recommended_polyphony, 16);
}

TEST (CommonVoiceSettings, ClassStepsCapSendsLevelsAndSlots)
{
    struct Case
    {
        const char* category;
        const char* type;
        int polyphony;
        std::vector<std::pair<const char*, float>> expected;
    };
    // clang-format off
    const Case cases[] = {
        { "808 Bass", "808", 1, {
            { "oscA_semi", -12 }, { "oscB_semi", -12 }, { "oscC_semi", -12 },
            { "oscA_phase", 0 }, { "oscC_phase", 0 }, { "oscA_random_phase", 0 }, { "oscB_random_phase", 0 },
            { "envA_attack", 0.018f }, { "envB_attack", 0.008f }, { "envC_attack", 0.018f },
            { "filter_cutoff", 520 }, { "filter_env_amount", 0.08f }, { "filter_treble", -0.08f },
            { "reverb_mix", 0 }, { "delay_mix_l", 0 }, { "delay_mix_r", 0 }, { "delay_feedback_l", 0 }, { "delay_feedback_r", 0 },
            { "fx1_enabled", 0 }, { "fx1_type", 0 }, { "fx1_mix", 0 }, { "fx2_enabled", 0 }, { "fx2_mix", 0 },
            { "oscA_stereo_spread", 0.1f }, { "oscB_stereo_spread", 0.16f }, { "oscC_stereo_spread", 0.08f },
            { "filter_resonance", 0.24f }, { "filter_drive", 0.2f }, { "dist_mix", 0.12f }, { "dist_drive", 0.24f },
            { "mbsat_mix", 0.1f } } },
        { "Reese Bass", "Reese", 1, {
            { "oscA_stereo_spread", 0.42f }, { "oscB_stereo_spread", 0.44f }, { "oscC_stereo_spread", 0.08f },
            { "filter_resonance", 0.34f }, { "filter_drive", 0.26f }, { "dist_mix", 0.18f }, { "dist_drive", 0.34f },
            { "mbsat_mix", 0.16f }, { "filter_cutoff", 240 },
            { "reverb_mix", 0.018f }, { "delay_mix_l", 0.02f }, { "delay_mix_r", 0.018f },
            { "fx1_enabled", 1 }, { "fx1_mix", 0.9f }, { "fx2_enabled", 1 }, { "oscA_semi", 7 } } },
        { "Bass", "Sub Bass", 1, {
            { "reverb_mix", 0 }, { "delay_mix_l", 0 }, { "delay_mix_r", 0 }, { "fx1_enabled", 0 }, { "fx2_type", 0 },
            { "filter_cutoff", 240 }, { "delay_feedback_l", 0.42f }, { "oscA_semi", 7 } } },
        { "Lead", "Lead", 4, {
            { "delay_mix_l", 0.24f }, { "delay_mix_r", 0.24f }, { "delay_feedback_l", 0.36f }, { "reverb_mix", 0.24f },
            { "reverb_decay", 3.8f }, { "reverb_feedback", 0.36f }, { "fx1_mix", 0.7f }, { "fx2_mix", 0.68f },
            { "oscA_level", 0.9f } } },
        { "Arp / Sequence", "Arp", 16, {
            { "delay_mix_l", 0.22f }, { "reverb_mix", 0.22f }, { "reverb_decay", 3.0f }, { "fx1_mix", 0.7f } } },
        { "Pad", "Pad", 6, {
            { "oscA_level", 0.3f }, { "oscB_level", 0.22f }, { "oscC_level", 0.1f }, { "global_master_gain", 0.56f },
            { "gain", 0.55f }, { "delay_mix_l", 0.22f }, { "delay_feedback_l", 0.34f }, { "reverb_mix", 0.26f },
            { "reverb_decay", 3.8f }, { "reverb_feedback", 0.4f }, { "chorus_mix", 0.18f }, { "fx1_mix", 0.68f },
            { "fx2_mix", 0.72f } } },
        { "Atmos / FX", "FX", 6, {
            { "oscA_level", 0.9f }, { "global_master_gain", 0.68f }, { "reverb_mix", 0.34f }, { "reverb_decay", 5.2f },
            { "chorus_mix", 0.24f }, { "delay_mix_r", 0.22f } } },
        // A lead type in the pad category takes the lead step, then the pad steps on what it left.
        { "Pad", "Lead", 4, {
            { "reverb_mix", 0.24f }, { "reverb_decay", 3.8f }, { "reverb_feedback", 0.36f }, { "fx1_mix", 0.68f },
            { "fx2_mix", 0.68f }, { "oscA_level", 0.3f } } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category) + " / " + c.type);
        auto record = loudRecord (c.category, c.type);
        // In the last row, the Pad category with the Lead type reads reverb_mix 0.24, below the
        // Pad row's 0.26. fx1_mix moves from Lead's 0.7 to Pad's 0.68, and polyphony is 4 as for
        // Lead.
        applyCommonVoiceSettings (record);
        // Polyphony follows the type where the two differ: the Pad / Lead case gets 4 like Lead,
        // not 6 like Pad.
        EXPECT_EQ (record.recommended_polyphony, c.polyphony);
        for (const auto& [id, value] : c.expected)
            EXPECT_FLOAT_EQ (valueOf (record, id), value) << id;
    }
}

TEST (CommonVoiceSettings, CpuClassFollowsHeavyFilterModelsAndPolyphony)
{
    struct Case
    {
        std::vector<std::pair<const char*, float>> values;
        int cpuClass;
    };
    // clang-format off
    const Case cases[] = {
        { { { "filter_type", 18 }, { "voice_polyphony", 6 } }, 1 },
        { { { "filter_type", 18 }, { "voice_polyphony", 8 } }, 2 },
        { { { "filter_type", 0 } }, 0 },
        { {}, 2 },                                                         // "Sallen LP 12" at 8 voices
        { { { "filter_type", 0 }, { "filter2_enabled", 1 }, { "filter2_type", 19 } }, 2 },
        { { { "filter_type", 0 }, { "filter2_enabled", 0.4f }, { "filter2_type", 19 } }, 0 },
        { { { "filter_type", 0 }, { "filter2_enabled", 1 } }, 2 },           // second model defaults to 5
        { { { "filter_type", 6.5f } }, 0 },                                 // halves round to even: 6
        { { { "filter_type", 2.5f } }, 0 },                                 // 2
        { { { "filter_type", 3.4f }, { "voice_polyphony", 7.5f } }, 2 },    // 3 at 8 voices
        { { { "filter_type", 7 }, { "voice_polyphony", 6.5f } }, 1 },       // 7 at 6 voices
    };
    // clang-format on
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // The cases have no names, so the index identifies a failing row.
        SCOPED_TRACE (i);
        // Starts from recordOf rather than loudRecord, so only the case's own values differ from
        // the record's defaults, which matters for the empty case.
        auto record = recordOf ("Keys / Chords", "Keys");
        for (const auto& [id, value] : cases[i].values)
            record.setParameter (id, value);
        // Changing polyphony alone, 6 against 8, moves filter model 18 from class 1 to class 2. An
        // enable value of 0.4 counts as off, and fractional model and polyphony values round
        // before the class is chosen.
        applyCommonVoiceSettings (record);
        EXPECT_EQ (record.cpu_class, cases[i].cpuClass);
    }
}
