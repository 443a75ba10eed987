/*
 * Tests the editor's fill of FX slot parameters from the effect-group parameters. Each test sets
 * group values through the UI path, sets slot types, runs syncFxSlotParamsFromEffects, and reads
 * the raw results from the processor's value tree. A slot's parameters are filled only when it is
 * empty and of a real type, while its mix and to-master switch are opened. countChanges wraps a
 * call with a listener on every parameter, so a test can prove that a repeated fill changes
 * nothing.
 */
#include "EditorProbe.h"

#include "editor/FxSlotFillTables.h"
#include "presets/PresetApply.h"

#include <gtest/gtest.h>

using rsq::test::EditorOnProcessor;

namespace
{
// Counts value changes and gesture callbacks; a write wrapped in a begin/end gesture gives two
// gesture calls per change.
struct ChangeCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override { ++gestures; }
    int changes = 0, gestures = 0;
};

struct SlotFillFixture : ::testing::Test
{
    EditorOnProcessor e;

    // Raw, unnormalised value, so expectations are in parameter units, for example a decay of 5.1.
    float plain (const juce::String& id) const { return e.processor.parameters.getRawParameterValue (id)->load(); }
    // Writes as a user edit would, through the editor.
    void set (const juce::String& id, float value) { e.editor->setParameterFromUi (id, value); }
    float slotParam (int slot, int index) const
    {
        // Builds ids such as "fx2_param_07": the index is padded to two digits.
        return plain ("fx" + juce::String (slot) + "_param_" + juce::String (index).paddedLeft ('0', 2));
    }
    void type (int slot, int effectType) { set ("fx" + juce::String (slot) + "_type", (float) effectType); }

    // Counts value changes and gestures of every parameter while fn runs.
    template <typename Fn>
    ChangeCounter countChanges (Fn&& fn)
    {
        // The counter is a local that the parameters point to only while fn runs; it is removed
        // from all of them before it is returned by value.
        ChangeCounter counter;
        const auto& parameters = e.processor.getParameters();
        for (auto* p : parameters)
            p->addListener (&counter);
        fn();
        for (auto* p : parameters)
            p->removeListener (&counter);
        return counter;
    }
};
} // namespace

TEST (SlotFillValues, LogNormalisePlacesFrequenciesBetweenTheEnds)
{
    using rsq::editor::logNormalise;
    EXPECT_FLOAT_EQ (logNormalise (20.0f, 40.0f, 1000.0f), 0.0f);
    EXPECT_FLOAT_EQ (logNormalise (20000.0f, 2500.0f, 20000.0f), 1.0f);
    // log(200 / 40) / log(1000 / 40) = log 5 / log 25 = 0.5.
    EXPECT_NEAR (logNormalise (200.0f, 40.0f, 1000.0f), 0.5f, 1.0e-6f);
    EXPECT_FLOAT_EQ (logNormalise (0.5f, 0.0f, 0.0f), 0.0f); // lo below 1 Hz and hi below lo stay usable
    EXPECT_FLOAT_EQ (logNormalise (5.0f, 0.0f, 0.0f), 1.0f);
}

// Group values are set before the slot types, and a single sync then fills every slot at once.
TEST_F (SlotFillFixture, AnEmptySlotTakesItsGroupsValuesAndBecomesAudible)
{
    // Slot 1 a Dual Delay with only the left side synced; the feedback above what the slot scale holds.
    set ("delay_sync_l", 1);
    set ("delay_sync_r", 0);
    set ("delay_feedback_l", 0.95f);
    set ("delay_time_r", 5);
    set ("delay_mix_r", 0.3f);
    type (1, 1);
    // Slot 2 a Reverb with the cuts at their extremes and the Cave algorithm.
    set ("reverb_low_cut", 20);
    set ("reverb_high_cut", 20000);
    set ("reverb_type", 3);
    set ("reverb_mix", 0.25f);
    type (2, 2);
    // Slot 3 an Equalizer and slot 4 a Compressor, both nearly silent; slot 5 a Distortion of the last algorithm.
    type (3, 3);
    set ("fx3_mix", 0.005f);
    type (4, 7);
    set ("fx4_mix", 0.005f);
    set ("fx4_to_master", 0.0f);
    set ("dist_type", 5);
    type (5, 5);
    set ("fx6_to_master", 0.0f); // slot 6 stays "None"

    e.editor->syncFxSlotParamsFromEffects();

    struct Case
    {
        int slot, index;
        float expected;
    };
    // clang-format off
    const Case cases[] = {
        { 1, 9, 0.333f }, { 1, 3, 1.0f }, { 1, 6, 5.0f / 7 }, { 1, 5, 0.3f },
        { 2, 10, 0.0f },  { 2, 11, 1.0f }, { 2, 12, 1.0f },    { 2, 1, 0.25f },
        { 4, 1, 0.42f },  { 4, 6, 0.55f }, { 4, 7, 0.0f },
        { 5, 7, 1.0f },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_NEAR (slotParam (c.slot, c.index), c.expected, 0.0006f) << "slot " << c.slot << " param " << c.index;

    // A filled slot also gets its mix set: 0.72 here, while the Equalizer's near-silent 0.005
    // becomes 1.0 and slot 4's closed to-master switch becomes 1.
    EXPECT_FLOAT_EQ (plain ("fx1_mix"), 0.72f);
    EXPECT_FLOAT_EQ (plain ("fx3_mix"), 1.0f);
    EXPECT_FLOAT_EQ (plain ("fx4_mix"), 0.72f);
    EXPECT_FLOAT_EQ (plain ("fx4_to_master"), 1.0f);
    EXPECT_EQ (plain ("fx6_to_master"), 0.0f) << "a slot of type None is never written";
    for (int index = 1; index <= 16; ++index)
        EXPECT_EQ (slotParam (6, index), 0.0f);
}

// A group mix of 0 stays 0 in the slot, but the slot is still filled and routed to master.
TEST_F (SlotFillFixture, ASilentGroupLeavesTheMixButOpensTheSlotToMaster)
{
    set ("reverb_mix", 0.0f);
    type (2, 2);
    set ("fx2_to_master", 0.0f);
    e.editor->syncFxSlotParamsFromEffects();
    EXPECT_EQ (plain ("fx2_mix"), 0.0f);
    EXPECT_EQ (plain ("fx2_to_master"), 1.0f);
    EXPECT_NEAR (slotParam (2, 7), plain ("reverb_size"), 0.0006f) << "the slot parameters are still filled";
}

TEST_F (SlotFillFixture, ASlotWithOwnValuesIsLeftAlone)
{
    set ("reverb_mix", 0.4f);
    type (2, 2);
    set ("fx2_param_05", 0.001f); // one own value, just above the empty threshold
    set ("fx2_to_master", 0.0f);
    type (3, 2);

    e.editor->syncFxSlotParamsFromEffects();
    // The slot with one own value keeps its mix, routing and untouched parameters at 0, while slot
    // 3 of the same type is filled from reverb_mix.
    EXPECT_EQ (plain ("fx2_mix"), 0.0f);
    EXPECT_EQ (plain ("fx2_to_master"), 0.0f);
    EXPECT_FLOAT_EQ (slotParam (2, 5), 0.001f);
    EXPECT_EQ (slotParam (2, 1), 0.0f);
    EXPECT_NEAR (slotParam (3, 1), 0.4f, 0.0006f) << "an empty slot of the same type is filled";
}

TEST_F (SlotFillFixture, ASecondFillWritesNothing)
{
    const int types[] = { 1, 2, 3, 4, 5, 8 };
    for (int slot = 1; slot <= 6; ++slot)
        type (slot, types[slot - 1]);
    set ("eq_band2_gain", 5.0f);
    set ("chorus_mix", 0.4f);
    set ("mbsat_mix", 0.3f);
    set ("dist_mix", 0.6f);

    const auto first = countChanges ([&] { e.editor->syncFxSlotParamsFromEffects(); });
    EXPECT_GT (first.changes, 20);
    // Each value change comes with one gesture begin and one gesture end.
    EXPECT_EQ (first.gestures, 2 * first.changes) << "each write is one gesture";
    const auto second = countChanges ([&] { e.editor->syncFxSlotParamsFromEffects(); });
    // After the first fill the slots are no longer empty, so the second sync has nothing to write.
    EXPECT_EQ (second.changes, 0);
    EXPECT_EQ (second.gestures, 0);
}

TEST_F (SlotFillFixture, APresetLoadThatRetypesASlotFillsItFromThePresetsGroup)
{
    // The record holds the current state and is then edited so that slot 2 becomes a Reverb with
    // its mix at 0.
    auto record = rsq::presets::capturePresetFromState (e.processor.parameters, "Init", "Retyped", "", "", "", false,
                                                        false, "");
    record.setParameter ("fx2_type", 2);
    record.setParameter ("fx2_mix", 0.0f);
    record.setParameter ("reverb_mix", 0.35f);
    record.setParameter ("reverb_decay", 5.1f);
    record.setParameter ("reverb_type", 2);
    record.setParameter ("reverb_size", 0.61f);
    // The slot starts as None, so the preset load is what retypes it.
    ASSERT_EQ (plain ("fx2_type"), 0.0f);

    rsq::presets::applyPresetToState (record, e.processor.parameters);
    e.editor->syncFxSlotParamsFromEffects();

    EXPECT_EQ (plain ("fx2_type"), 2.0f);
    EXPECT_NEAR (slotParam (2, 1), 0.35f, 0.0006f);
    // A decay of 5.1 on a linear range from 0.2 to 10 normalises to (5.1 - 0.2) / 9.8 = 0.5.
    EXPECT_NEAR (slotParam (2, 3), (5.1f - 0.2f) / 9.8f, 0.0006f);
    EXPECT_NEAR (slotParam (2, 7), 0.61f, 0.0006f);
    EXPECT_NEAR (slotParam (2, 12), 0.75f, 0.0006f);
    EXPECT_FLOAT_EQ (plain ("fx2_mix"), 0.72f);
}
