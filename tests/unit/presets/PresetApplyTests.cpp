/*
 * Tests applyPresetToState, which writes a PresetRecord into an AudioProcessorValueTreeState built
 * from the full parameter layout, and capturePresetFromState, which reads a record back out.
 * Incoming values are clamped to their table ranges, and a NaN value becomes the parameter's
 * default. Master gain and the preset_ bank, category, modified and favourite parameters are
 * forced, and each forced parameter is sent as its own host gesture. The returned result lists
 * applied and unknown ids, a changed flag and messages. A capture taken after an apply gives back
 * the snapped values, so applying that capture changes nothing.
 */
#include "presets/PresetApply.h"
#include "presets/PresetXml.h"
#include "processor/ChoiceLists.h"
#include "processor/ParameterLayout.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rsq::presets;

namespace
{
// A processor's parameter state with the full parameter table.
struct FullState
{
    // Declared before state, so it is constructed first; members are initialised in declaration
    // order and state takes owner by reference. Listeners added to owner see the state's gestures.
    rsq::test::BareProcessor owner;
    juce::AudioProcessorValueTreeState state { owner, nullptr, "RuvonaSovelQelParameters",
                                               rsq::params::createParameterLayout() };

    // Maps the stored 0..1 value back through the parameter's own range, so tests compare in table
    // units; for example, cutoff is compared against cutoff.maxValue, not 1.
    float plain (const juce::String& id)
    {
        auto* parameter = state.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }
};

// Counts the gestures and value notifications a host would see.
struct GestureCounter : juce::AudioProcessorListener
{
    // Only parameter changes and gesture begins and ends are counted. audioProcessorChanged must
    // still be overridden because it is pure virtual in juce::AudioProcessorListener.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int changes = 0, begins = 0, ends = 0;
};
} // namespace

// clampToSpec sends values above max and +inf to maxValue, values below min and -inf to minValue,
// and NaN to defaultValue.
TEST (PresetApply, ValuesAreClampedToTheTableAndNaNGivesTheDefault)
{
    const auto& cutoff = *rsq::params::findParameterSpec ("filter_cutoff");
    EXPECT_EQ (clampToSpec (cutoff, cutoff.maxValue * 10.0f), cutoff.maxValue);
    EXPECT_EQ (clampToSpec (cutoff, -1.0e9f), cutoff.minValue);
    EXPECT_EQ (clampToSpec (cutoff, std::numeric_limits<float>::infinity()), cutoff.maxValue);
    EXPECT_EQ (clampToSpec (cutoff, -std::numeric_limits<float>::infinity()), cutoff.minValue);
    EXPECT_EQ (clampToSpec (cutoff, std::numeric_limits<float>::quiet_NaN()), cutoff.defaultValue);

    FullState full;
    PresetRecord record;
    record.setParameter ("filter_cutoff", 1.0e9f);
    record.setParameter ("filter_resonance", -5.0f);
    record.setParameter ("filter_drive", std::numeric_limits<float>::quiet_NaN());
    const auto* drive = rsq::params::findParameterSpec ("filter_drive");
    // Drive is first pushed to its normalised top, so reading its default afterwards shows the NaN
    // was replaced by the default rather than skipped. The 1e-4 tolerance allows for the round
    // trip through 0..1.
    full.state.getParameter ("filter_drive")->setValueNotifyingHost (1.0f);

    applyPresetToState (record, full.state);
    EXPECT_FLOAT_EQ (full.plain ("filter_cutoff"), cutoff.maxValue);
    EXPECT_FLOAT_EQ (full.plain ("filter_resonance"), rsq::params::findParameterSpec ("filter_resonance")->minValue);
    EXPECT_NEAR (full.plain ("filter_drive"), drive->defaultValue, 1.0e-4f);
}

// Bank and category come from the record's fields, not its parameter map. Bank 5 gives 1, as bank
// 1 does. Categories match case-sensitively: "lead" and the unknown "custom" both give 0, while
// "Lead" gives 1.
TEST (PresetApply, MasterGainAndPresetStateAreForced)
{
    // clang-format off
    const struct { int bank; const char* category; bool favorite; float bankValue; float categoryValue; } cases[] = {
        { 0, "Lead",   false, 0.0f, 1.0f },
        { 1, "Bass",   true,  1.0f, 4.0f },
        { 5, "custom", false, 1.0f, 0.0f },
        { 0, "lead",   true,  0.0f, 0.0f },
        { 1, "User",   false, 1.0f, 11.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        FullState full;
        // Modified is set to 1 both in the state and in the record, yet reads 0 after the apply,
        // so it is forced regardless of either.
        full.state.getParameter ("preset_is_modified")->setValueNotifyingHost (1.0f);
        PresetRecord record;
        record.bank = c.bank;
        record.category = c.category;
        record.favorite = c.favorite;
        record.setParameter ("global_master_gain", 0.3f);
        record.setParameter ("preset_is_modified", 1.0f);

        const auto result = applyPresetToState (record, full.state);
        // The record asks for 0.3; master gain is forced to 0.8 whatever the record holds.
        EXPECT_FLOAT_EQ (full.plain ("global_master_gain"), 0.8f) << c.category;
        // appliedIds holds only ids from the record plus master gain. The forced bank, category
        // and favourite values are not listed because the record's map does not contain them.
        EXPECT_EQ (result.appliedIds, juce::StringArray ({ "global_master_gain", "preset_is_modified" })) << c.category;
        EXPECT_EQ (full.plain ("preset_bank"), c.bankValue) << c.category;
        EXPECT_EQ (full.plain ("preset_category"), c.categoryValue) << c.category;
        EXPECT_EQ (full.plain ("preset_is_modified"), 0.0f) << c.category;
        EXPECT_EQ (full.plain ("preset_is_favorite"), c.favorite ? 1.0f : 0.0f) << c.category;
    }
}

// The unknown ids are reported as "Aa_unknown" then "zz_unknown", the reverse of the order they
// were set. They produce no messages, and the known values still apply.
TEST (PresetApply, UnknownIdsAreListedOnceAndTheRestApplies)
{
    FullState full;
    PresetRecord record;
    record.setParameter ("zz_unknown", 1.0f);
    record.setParameter ("Aa_unknown", 2.0f);
    record.setParameter ("filter_resonance", 0.5f);
    record.setParameter ("fx1_type", 2.0f);

    const auto result = applyPresetToState (record, full.state);
    EXPECT_EQ (result.unknownIds, juce::StringArray ({ "Aa_unknown", "zz_unknown" }));
    EXPECT_EQ (result.appliedIds, juce::StringArray ({ "filter_resonance", "fx1_type", "global_master_gain" }));
    EXPECT_FLOAT_EQ (full.plain ("filter_resonance"), 0.5f);
    EXPECT_FLOAT_EQ (full.plain ("fx1_type"), 2.0f);
    EXPECT_TRUE (result.changed);
    EXPECT_TRUE (result.messages.isEmpty());
}

// The second apply writes the same values, so changed is false and the one message is added.
// appliedIds still counts every table parameter, because the record holds the full default map.
TEST (PresetApply, ASecondIdenticalLoadReportsNoChange)
{
    FullState full;
    PresetRecord record;
    record.parameters = defaultParameterValues();
    record.setParameter ("filter_cutoff", 1234.0f);

    EXPECT_TRUE (applyPresetToState (record, full.state).changed);
    const auto second = applyPresetToState (record, full.state);
    EXPECT_FALSE (second.changed);
    EXPECT_EQ (second.messages, juce::StringArray ("Preset load did not change APVTS state"));
    EXPECT_EQ (second.appliedIds.size(), (int) rsq::params::parameterCount);
}

// An empty record still sends master gain, bank, category, modified and favourite, each as a
// begin, a change and an end. changed stays false because every forced value equals what a fresh
// state already holds.
TEST (PresetApply, EmptyMapSetsOnlyTheForcedParametersEachAsItsOwnGesture)
{
    FullState full;
    GestureCounter counter;
    full.owner.addListener (&counter);

    const auto result = applyPresetToState (PresetRecord {}, full.state);
    EXPECT_EQ (result.appliedIds, juce::StringArray ("global_master_gain"));
    EXPECT_TRUE (result.unknownIds.isEmpty());
    // Master gain, bank, category, modified and favourite: five gestures even though none changes.
    EXPECT_EQ (counter.begins, 5);
    EXPECT_EQ (counter.ends, 5);
    EXPECT_EQ (counter.changes, 5);
    EXPECT_FALSE (result.changed);
    // counter is destroyed before full, so it must be removed first or owner would keep a dangling
    // listener.
    full.owner.removeListener (&counter);
}

// Seed 7 spreads values across each parameter's whole range, so stepped parameters land between
// legal steps and must come back snapped. The preset_ parameters other than modified are skipped
// in the loop because their values come from the record's fields.
TEST (PresetApply, CaptureAfterApplyGivesTheSnappedAppliedValues)
{
    FullState full;
    PresetRecord record;
    record.bank = 1;
    record.category = "User";
    juce::Random random (7);
    for (const auto& row : rsq::params::getParameterSpecs())
        record.setParameter (row.id, row.minValue + random.nextFloat() * (row.maxValue - row.minValue));
    applyPresetToState (record, full.state);

    // Passes "User" as category, "Name" as name, bpm_sync true and favorite false, as the checks
    // below show; cpu_class 1 and polyphony 8 are not passed and come out fixed.
    const auto captured = capturePresetFromState (full.state, "User", "Name", "Author", "Type", "Char", true, false, "Desc");
    EXPECT_EQ (captured.bank, 1);
    EXPECT_EQ (captured.category, "User");
    EXPECT_EQ (captured.name, "Name");
    EXPECT_TRUE (captured.bpm_sync && ! captured.favorite);
    EXPECT_EQ (captured.cpu_class, 1);
    EXPECT_EQ (captured.recommended_polyphony, 8);
    EXPECT_FALSE (captured.created_at.isEmpty());
    EXPECT_EQ (captured.created_at, captured.modified_at);
    ASSERT_EQ (captured.parameters.size(), rsq::params::parameterCount);

    for (const auto& row : rsq::params::getParameterSpecs())
    {
        const auto& range = full.state.getParameter (row.id)->getNormalisableRange();
        // The state stores a value snapped by its range, so the expectation snaps the record's
        // value the same way before comparing.
        const auto expected = range.snapToLegalValue (record.parameterOr (row.id, 0.0f));
        const auto value = captured.parameterOr (row.id, -1.0f);
        if (row.id == "global_master_gain")
        {
            EXPECT_FLOAT_EQ (value, 0.8f);
        }
        else if (row.id == "preset_is_modified")
        {
            EXPECT_EQ (value, 0.0f);
        }
        else if (! row.id.startsWith ("preset_"))
        {
            // The tolerance scales with size: 1e-3 for values up to 1, and about 1.23 for an
            // expected value of 1234.
            EXPECT_NEAR (value, expected, 1.0e-3f * juce::jmax (1.0f, std::abs (expected))) << row.id;
        }
    }

    // Applying what was captured changes nothing.
    EXPECT_FALSE (applyPresetToState (captured, full.state).changed);
}
