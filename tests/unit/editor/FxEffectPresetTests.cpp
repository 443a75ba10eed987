/*
 * Applies named effect presets through the editor and checks every value they store. A preset
 * writes the selected slot's type, enable flag, mix and 16 slot parameters, and also the effect
 * group's shared parameters in their own units. The fixture picks the current FX slot, calls an
 * apply...FxPreset method, and reads back the stored plain values, the status label and the
 * recorded preset index. One test also shows that out-of-range indexes and slots take the nearest
 * end.
 */
#include "EditorProbe.h"

#include "editor/FxEffectPresetTables.h"

#include <gtest/gtest.h>

#include <cmath>

using rsq::test::EditorOnProcessor;

namespace
{
// One parameter ID and the plain value it should hold, so a whole preset reads as one table.
struct Expected
{
    const char* id;
    float value;
};

struct EffectPresetFixture : ::testing::Test
{
    EditorOnProcessor e;

    // Reads the plain stored value, in the parameter's own units, not its normalised 0..1 form.
    float plain (const juce::String& id) const { return e.processor.parameters.getRawParameterValue (id)->load(); }

    // Within half of the parameter's step: the stored value is the written one snapped to its grid.
    void expectStored (const juce::String& id, float expected) const
    {
        auto* parameter = e.processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // A continuous range has an interval of 0, which leaves only the 1e-5 margin. A stepped
        // range allows half a step, e.g. a step of 1 allows 0.5.
        const float tolerance = parameter->getNormalisableRange().interval * 0.5f + 1.0e-5f;
        EXPECT_NEAR (plain (id), expected, tolerance) << id;
    }
    void expectStored (std::initializer_list<Expected> values) const
    {
        for (const auto& v : values)
            expectStored (v.id, v.value);
    }

    juce::String status() { return e.probe().statusLabel()->getText(); }
    // Slots count from 1: onSlot (2) makes later presets write the fx2_ parameters.
    void onSlot (int slot) { e.probe().setCurrentFxSlot (slot); }
};
} // namespace

TEST_F (EffectPresetFixture, QuarterCleanWritesTheWholeDelaySlotAndGroup)
{
    onSlot (2);
    e.editor->applyDelayFxPreset (0);

    // clang-format off
    expectStored ({
        { "fx2_enabled", 1 }, { "fx2_type", 1 }, { "fx2_mix", 0.72f },
        { "fx2_param_01", 0.2f },   { "fx2_param_02", 2.0f / 7 }, { "fx2_param_03", 0.26f },   { "fx2_param_04", 0.5f },
        { "fx2_param_05", 0.2f },   { "fx2_param_06", 2.0f / 7 }, { "fx2_param_07", 0.26f },   { "fx2_param_08", 0.06f },
        { "fx2_param_09", 1 },      { "fx2_param_10", 0 },        { "fx2_param_11", 0 },       { "fx2_param_12", 0.0936f },
        { "fx2_param_13", 0.042f }, { "fx2_param_14", 0.7868f },  { "fx2_param_15", 0.8268f }, { "fx2_param_16", 0.132f },
        { "delay_mix_l", 0.2f }, { "delay_sync_l", 1 }, { "delay_time_l", 2 }, { "delay_feedback_l", 0.26f },
        { "delay_offset_l", 0 }, { "delay_dot_l", 0 }, { "delay_tri_l", 0 },
        { "delay_mix_r", 0.2f }, { "delay_sync_r", 1 }, { "delay_time_r", 2 }, { "delay_feedback_r", 0.26f },
        { "delay_offset_r", 0 }, { "delay_dot_r", 0 }, { "delay_tri_r", 0 },
        { "delay_saturate", 0.06f }, { "delay_saturation_type", 0 }, { "delay_mod_amount", 0.036f },
        { "delay_cross_feedback", 0.0832f }, { "delay_filter_freq_l", 11736 }, { "delay_filter_freq_r", 11948 },
        { "delay_filter_reso_l", 0.132f }, { "delay_filter_reso_r", 0.132f },
    });
    // clang-format on
    EXPECT_EQ (status(), "Delay preset: Quarter Clean");
    // The preset index is recorded for slot 2, so the slot's preset menu can show it.
    EXPECT_EQ (e.probe().fxEffectPresetIndex (2), 0);
    // fx1_type keeps its default of 0.
    EXPECT_EQ (plain ("fx1_type"), 0.0f) << "only the selected slot is written";
}

TEST_F (EffectPresetFixture, DelayPresetsAreLimitedAndKeepTheirTiming)
{
    onSlot (1);
    e.editor->applyDelayFxPreset (9); // "Festival Throw": levels 0.3, feedbacks 0.48 and 0.5, offset -0.2, dotted
    // The preset's levels of 0.3 are stored as 0.24 and its feedbacks of 0.48 and 0.5 as 0.38, in
    // both slot and group. The offset of -0.2 is stored as 0.4 in param 04, and as -0.2 left and
    // +0.2 right in the group.
    expectStored ({ { "fx1_param_01", 0.24f }, { "fx1_param_05", 0.24f }, { "fx1_param_03", 0.38f }, { "fx1_param_07", 0.38f },
                    { "delay_mix_l", 0.24f }, { "delay_mix_r", 0.24f }, { "delay_feedback_l", 0.38f }, { "delay_feedback_r", 0.38f },
                    { "fx1_param_04", 0.4f }, { "delay_offset_l", -0.2f }, { "delay_offset_r", 0.2f },
                    { "fx1_param_10", 1 }, { "delay_dot_l", 1 }, { "delay_dot_r", 1 }, { "fx1_mix", 0.72f } });
    EXPECT_EQ (e.probe().fxEffectPresetIndex (1), 9);

    e.editor->applyDelayFxPreset (4); // "Triplet Pulse"
    // Triplet sets param 11 and both delay_tri flags, and clears the dotted flag left by the
    // previous preset.
    expectStored ({ { "fx1_param_11", 1 }, { "delay_tri_l", 1 }, { "delay_tri_r", 1 }, { "fx1_param_10", 0 }, { "delay_dot_l", 0 } });
    e.editor->applyDelayFxPreset (2); // "Dotted Eighth"
    // Going back to dotted clears the triplet flags again, so each preset writes every timing
    // flag.
    expectStored ({ { "fx1_param_11", 0 }, { "fx1_param_10", 1 }, { "delay_tri_l", 0 }, { "delay_tri_r", 0 },
                    { "delay_dot_l", 1 }, { "delay_dot_r", 1 } });
    EXPECT_EQ (e.probe().fxEffectPresetIndex (1), 2);
}

TEST_F (EffectPresetFixture, ReverbPresetsMapTheirCutsAndCapDecayAndModulation)
{
    onSlot (3);
    e.editor->applyReverbFxPreset (0); // "Clean Hall Default"
    expectStored ({ { "fx3_type", 2 }, { "fx3_mix", 0.78f }, { "reverb_type", 1 }, { "fx3_param_12", 0.5f },
                    { "reverb_low_cut", 40.0f * std::pow (25.0f, 0.28f) }, { "reverb_high_cut", 2500.0f * std::pow (8.0f, 0.66f) },
                    { "fx3_param_10", 0.28f }, { "fx3_param_11", 0.66f } });
    // 40 * 25^0.28 is about 98.5 Hz. Param 10's 0.28 is that cut expressed as a position.
    EXPECT_NEAR (plain ("reverb_low_cut"), 98.5f, 0.1f);
    // 2500 * 8^0.66 is about 9862 Hz, matching param 11's 0.66.
    EXPECT_NEAR (plain ("reverb_high_cut"), 9862.0f, 1.0f);

    e.editor->applyReverbFxPreset (7); // "Deep Cave Bloom": decay at the Cave cap, modulate 0.22
    // Decay is stored at 10 and modulation is capped from 0.22 to 0.18, in both slot and group.
    // The pre-delay of 0.1 is stored in param 02 as 0.1 / 0.18, about 0.556.
    expectStored ({ { "reverb_type", 3 }, { "fx3_param_12", 1 }, { "reverb_decay", 10 }, { "fx3_param_03", 1 },
                    { "reverb_modulate", 0.18f }, { "fx3_param_09", 0.18f }, { "reverb_predelay", 0.1f },
                    { "fx3_param_02", 0.1f / 0.18f } });
    EXPECT_EQ (status(), "Reverb preset: Deep Cave Bloom");
}

TEST_F (EffectPresetFixture, SaturatorAndDistortionPresetsConvertToTheirGroupUnits)
{
    onSlot (4);
    e.editor->applySaturatorFxPreset (0); // "Warm Club Glue"
    // The slot holds a saturator (type 4). Param 07 and mbsat_mid_drive share 0.164, while the
    // group's output gain takes its own units (-0.36) where the slot keeps 0.48.
    expectStored ({ { "fx4_type", 4 }, { "fx4_mix", 0.66f }, { "mbsat_mid_drive", 0.164f }, { "fx4_param_07", 0.164f },
                    { "mbsat_output_gain", -0.36f }, { "fx4_param_06", 0.48f }, { "fx4_param_08", 1.0f / 6 },
                    { "fx4_param_09", 0.5f }, { "fx4_param_10", 0.5f }, { "mbsat_mix", 0.5f }, { "mbsat_type", 0 } });
    EXPECT_EQ (status(), "Saturator preset: Warm Club Glue");

    // The same slot takes a distortion preset: the type is rewritten.
    e.editor->setParameterFromUi ("dist_oversampling", 2);
    e.editor->applyDistortionFxPreset (0); // "Soft Tube Push"
    // The distortion type (5) replaces the saturator in slot 4.
    expectStored ({ { "fx4_type", 5 }, { "fx4_mix", 0.64f }, { "dist_tone", 0 }, { "fx4_param_03", 0.5f },
                    { "dist_post_gain", -0.72f }, { "dist_eq_freq", 180.0f * std::sqrt (60.0f) }, { "dist_eq_boost", 1.08f },
                    { "dist_oversampling", 0 }, { "fx4_param_08", 0 }, { "fx4_param_07", 1.0f / 6 } });
    // 180 * sqrt(60) is about 1394.3 Hz.
    EXPECT_NEAR (plain ("dist_eq_freq"), 1394.3f, 0.1f);
    EXPECT_EQ (status(), "Distortion preset: Soft Tube Push");
}

TEST_F (EffectPresetFixture, IndexAndSlotOutsideTheirRangesTakeTheNearestEnd)
{
    struct Table
    {
        // A pointer to one of the editor's apply methods, so one loop covers all four preset
        // tables.
        void (RuvonaSovelQelAudioProcessorEditor::*apply) (int);
        int tableSlot; // position in lastFxPresetIndexes
        const char* statusPrefix;
        const char* first;
        const char* last;
    };
    // clang-format off
    const Table tables[] = {
        { &RuvonaSovelQelAudioProcessorEditor::applyDelayFxPreset,      0, "Delay preset: ",      "Quarter Clean",      "Big Breakdown Echo" },
        { &RuvonaSovelQelAudioProcessorEditor::applyReverbFxPreset,     1, "Reverb preset: ",     "Clean Hall Default", "Safe Long Hall" },
        { &RuvonaSovelQelAudioProcessorEditor::applySaturatorFxPreset,  2, "Saturator preset: ",  "Warm Club Glue",     "Club Master Touch" },
        { &RuvonaSovelQelAudioProcessorEditor::applyDistortionFxPreset, 3, "Distortion preset: ", "Soft Tube Push",     "Warm Safety Drive" },
    };
    // clang-format on
    onSlot (9);
    // Slot 9 is beyond the rack and acts as slot 6. Each table is then driven past both ends.
    for (const auto& table : tables)
    {
        (e.editor.get()->*table.apply) (20);
        // Index 20 takes the last entry, index 19, whose name shows in the status.
        EXPECT_EQ (status(), juce::String (table.statusPrefix) + table.last);
        EXPECT_EQ (e.probe().lastFxPresetIndexes()[(size_t) table.tableSlot], 19);
        // The clamped index is also recorded against slot 6.
        EXPECT_EQ (e.probe().fxEffectPresetIndex (6), 19);
        (e.editor.get()->*table.apply) (-1);
        // Index -1 takes the first entry, index 0.
        EXPECT_EQ (status(), juce::String (table.statusPrefix) + table.first);
        EXPECT_EQ (e.probe().lastFxPresetIndexes()[(size_t) table.tableSlot], 0);
    }
    // Slot 6 was switched on by the presets, which confirms that the clamped slot was written.
    EXPECT_EQ (plain ("fx6_enabled"), 1.0f);
    // The last delay table entry carries the name that the clamped status showed.
    EXPECT_EQ (juce::String (rsq::editor::delayFxPresets.back().name), "Big Breakdown Echo");
}
