// The BROWSER page's preset overview, built from a preset's stored values.

#include "EditorProbe.h"

#include "editor/PatchSummary.h"
#include "presets/PresetRecord.h"

#include <gtest/gtest.h>

using rsq::editor::patchSummaryLines;
using rsq::presets::PresetRecord;

namespace
{
// Builds a record with fixed name, category, type and character and only the given values, so
// every other field the summary prints comes from its defaults.
PresetRecord recordWith (std::initializer_list<std::pair<const char*, float>> values)
{
    PresetRecord r;
    r.name = "Glass Keys";
    r.category = "Keys / Chords";
    r.type = "Keys";
    r.character = "bright";
    for (const auto& [id, value] : values)
        r.parameters[id] = value;
    return r;
}
} // namespace

TEST (PatchSummary, ARecordWithFewValuesShowsTheDefaults)
{
    auto r = recordWith ({ { "oscA_level", 0.7f }, { "oscA_wave_index", 2.0f } });
    // bpm_sync adds the BPM Sync tag to the second line.
    r.bpm_sync = true;
    // Lines come back in a fixed order: name, tags, character, oscillators, filter, amp, motion,
    // routes, effects, tone effects, voice. The other tests index them by that order.
    const auto lines = patchSummaryLines (&r);
    // clang-format off
    const char* expected[] = {
        "Glass Keys",
        "Keys / Chords  |  Keys  |  BPM Sync",
        "Character: bright",
        "OSC: A:Saw L0.70 1v det0.00 sp0.00",
        "Filter: MG Ladder 12 cut 16.0kHz res 0.10 drv 0.05 env +0.00",
        "Amp: A 5ms D200ms S0.80 R150ms L1.00",
        "Motion: none",
        "Routes: 0 active  |  none",
        "FX: dry / no active rack slots",
        "Tone FX: dry",
        "Voice: poly 16 voices gain 0.80 master 0.80 CPU Rich  |  key 0-127 offset 0 PB -2/+2",
    };
    // clang-format on
    for (size_t l = 0; l < lines.size(); ++l)
        EXPECT_EQ (lines[l], expected[l]) << "line " << l;

    // With a null record, every line returned is a dash.
    const auto none = patchSummaryLines (nullptr);
    for (const auto& line : none)
        EXPECT_EQ (line, "-");
}

TEST (PatchSummary, OscillatorsFiltersAndLfosAreListedByTheirSwitchesAndLevels)
{
    // oscB_unison_voices 3 prints as 4v, one more than stored, while the default in the first test
    // prints as 1v.
    const auto r = recordWith ({
        { "oscA_enabled", 0.0f },                                   // off: not listed
        { "oscB_enabled", 1.0f }, { "oscB_level", 0.5f }, { "oscB_wave_index", 0.0f },
        { "oscB_unison_voices", 3.0f }, { "oscB_unison_detune", 0.25f }, { "oscB_stereo_spread", -0.5f },
        { "oscC_enabled", 1.0f }, { "oscC_level", 0.004f },         // too quiet: not listed
        { "filter_cutoff", 999.6f }, { "filter_env_amount", -0.35f },
        { "filter2_enabled", 1.0f }, { "filter2_type", 0.0f }, { "filter2_cutoff", 1000.0f },
        { "envA_attack", 2.5f }, { "envA_release", 12.0f },
        { "lfoA_enabled", 0.0f }, { "lfoA_level", 0.3f },           // disabled with a level: listed
        { "lfoB_enabled", 1.0f }, { "lfoB_level", 0.0f }, { "lfoB_sync", 0.0f }, { "lfoB_rate", 2.5f },
        { "lfoB_bipolar", 0.0f }, { "lfoB_wave_a", 2.0f },          // enabled at level 0: listed
        { "lfoC_enabled", 0.0f }, { "lfoC_level", 0.0004f },        // neither: not listed
    });
    const auto lines = patchSummaryLines (&r);
    EXPECT_EQ (lines[3], "OSC: B:Sine L0.50 4v det0.25 sp-0.50");
    // Cutoff 999.6 prints as 1000Hz, while filter 2 at 1000 prints as 1.00kHz.
    EXPECT_EQ (lines[4], "Filter: MG Ladder 12 cut 1000Hz res 0.10 drv 0.05 env -0.35 / F2 MG Ladder 6 1.00kHz");
    // Attack 2.5 and release 12 print in seconds, with two and one decimals, where the defaults
    // print in ms.
    EXPECT_EQ (lines[5], "Amp: A 2.50s D200ms S0.80 R12.0s L1.00");
    // LFO A has no sync value and shows the 1/8 division and bip. B, with sync 0, shows its 2.50Hz
    // rate, and bipolar 0 shows as uni.
    EXPECT_EQ (lines[6], "Motion: A:Sine 1/8 L0.30 bip  /  B:Triangle 2.50Hz L0.00 uni");
}

TEST (PatchSummary, RoutesShowTwoPartsAndCountTheRest)
{
    // Six routes have enabled 1 but only four count as active. The line names the first two active
    // routes, R1 and R3, with signed amounts, and folds the rest into +2 more. Source 14 reads as
    // LFO A, matching the quick-route source 14+index.
    const auto r = recordWith ({
        { "mod1_enabled", 1.0f }, { "mod1_source", 14.0f }, { "mod1_target", 5.0f }, { "mod1_amount", 0.5f },
        { "mod2_source", 7.0f }, { "mod2_target", 1.0f }, { "mod2_amount", 0.5f }, // no enabled value: inactive
        { "mod3_enabled", 1.0f }, { "mod3_source", 7.0f }, { "mod3_target", 1.0f }, { "mod3_amount", -0.25f },
        { "mod4_enabled", 1.0f }, { "mod4_source", 7.0f }, { "mod4_target", 1.0f }, { "mod4_amount", 0.0004f },
        { "mod7_enabled", 1.0f }, { "mod7_source", 8.0f }, { "mod7_target", 2.0f }, { "mod7_amount", 1.0f },
        { "mod9_enabled", 1.0f }, { "mod9_source", 0.0f }, { "mod9_target", 2.0f }, { "mod9_amount", 1.0f },
        { "mod10_enabled", 1.0f }, { "mod10_source", 8.0f }, { "mod10_target", 2.0f }, { "mod10_amount", 1.0f },
    });
    EXPECT_EQ (patchSummaryLines (&r)[7],
               "Routes: 4 active  |  R1 LFO A>Osc A Level +0.50  /  R3 Velocity>Pitch Coarse -0.25  /  +2 more");
}

TEST (PatchSummary, SixActiveSlotsGiveSixSlotPartsAndAtMostThreeEffectParts)
{
    auto r = recordWith ({});
    const float types[] = { 3, 1, 2, 4, 5, 6 }; // the equalizer first: it adds no effect part
    // Each of the six slots is enabled with mix 0.25, so all six appear on the FX line.
    for (int n = 1; n <= 6; ++n)
    {
        const auto prefix = "fx" + juce::String (n);
        r.parameters[prefix + "_enabled"] = 1.0f;
        r.parameters[prefix + "_type"] = types[n - 1];
        r.parameters[prefix + "_mix"] = 0.25f;
    }
    // Slot 3's reverb has values of its own: kind from param 12, decay from param 3, mix from param 1.
    r.parameters["fx3_param_12"] = 0.75f; // round (3) - 1: Plate
    r.parameters["fx3_param_03"] = 0.5f;
    r.parameters["fx3_param_01"] = 0.4f;
    // The delay part reads these delay values rather than slot params: time 2 prints as 1/4 and
    // feedback R as 0.50, beside the defaults for the other side.
    r.parameters["delay_time_l"] = 2.0f;
    r.parameters["delay_feedback_r"] = 0.5f;

    const auto lines = patchSummaryLines (&r);
    EXPECT_EQ (lines[8], "FX: FX1:Equalizer 0.25  /  FX2:Dual Delay 0.25  /  FX3:Reverb 0.25  /  FX4:Saturator 0.25  /  "
                         "FX5:Distortion 0.25  /  FX6:Qel Chorus 0.25");
    // Only delay, reverb and saturator parts appear; distortion and chorus are left off. Reverb
    // decay 0.5 prints as 5.10s.
    EXPECT_EQ (lines[9], "Tone FX: Dly 1/4/1/16 fb 0.25/0.50  /  Rvb Plate dec 5.10s mix 0.40  /  Sat Warm Tube drv 0.00");

    // A slot that does not reach the master, or has no mix, is not active.
    r.parameters["fx1_to_master"] = 0.0f;
    r.parameters["fx2_mix"] = 0.0f;
    r.parameters.erase ("fx4_enabled");
    EXPECT_EQ (patchSummaryLines (&r)[8], "FX: FX3:Reverb 0.25  /  FX5:Distortion 0.25  /  FX6:Qel Chorus 0.25");
}

TEST (PatchSummary, EffectPartsFromSlotValues)
{
    // Each case gives slot 1 a type and some numbered param values, then checks the whole Tone FX
    // line. The .5 cases (2.5 to 2, 3.5 to 4, 1.5 to 2) round half to even.
    struct Case
    {
        float type;
        std::initializer_list<std::pair<int, float>> params;
        const char* part;
    };
    // clang-format off
    const Case cases[] = {
        { 1, { { 2, 0.5f }, { 6, 1.0f }, { 3, 1.0f }, { 7, 0.5f } }, "Dly 1/16/1/128 fb 0.58/0.41" },
        { 4, { { 8, 0.5f }, { 2, 0.6f } },                           "Sat Tube Density drv 0.60" },  // round (3) - 1
        { 5, { { 7, 1.0f }, { 2, 0.3f } },                           "Dist Math Fold drv 0.30" },
        { 2, { { 12, 0.625f }, { 1, 0.3f } },                        "Rvb Hall dec 0.20s mix 0.30" }, // 2.5: halves to even
        { 6, { { 2, 0.7f }, { 5, 0.5f } },                           "Cho depth 0.70 voices 5" },    // 3.5 to 4
        { 7, { { 1, 0.5f } },                                        "Comp thr/ratio/makeup from slot params" },
        { 8, { { 1, 0.25f }, { 6, 0.9f } },                          "Hyper voices 4 mix 0.90" },    // 1.5 to 2
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Enabled with mix 1, slot 1 is active.
        auto r = recordWith ({ { "fx1_enabled", 1.0f }, { "fx1_type", c.type }, { "fx1_mix", 1.0f } });
        for (const auto& [k, value] : c.params)
            r.parameters["fx1_param_" + juce::String (k).paddedLeft ('0', 2)] = value;
        EXPECT_EQ (patchSummaryLines (&r)[9], juce::String ("Tone FX: ") + c.part) << c.part;
    }
}

TEST (PatchSummary, TheBrowserShowsTheOverviewOfTheListedPreset)
{
    rsq::test::EditorOnProcessor fixture;
    auto p = fixture.probe();
    p.selectPage (3);
    // presetAt (false, 0) is the preset whose summary must match the BROWSER page's overview
    // labels line by line.
    const auto* init = fixture.processor.presetManager.presetAt (false, 0);
    ASSERT_NE (init, nullptr);
    const auto lines = patchSummaryLines (init);
    EXPECT_EQ (lines[0], init->name);
    for (size_t l = 0; l < lines.size(); ++l)
        EXPECT_EQ (p.presetOverviewLabels()[l]->getText(), lines[l]) << "line " << l;
}
