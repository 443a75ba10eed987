/*
 * Tests how the editor writes parameters and tags controls. setParameterFromUi wraps each write in
 * one begin/end gesture, snaps and clamps the value, and skips a write that changes nothing.
 * setParameterFromDisplay writes without a gesture. Both are dropped while the startup window is
 * open. GestureRecorder, attached in the fixture's SetUp, counts the notifications each write
 * produces. The tagging tests check which knob role each parameter id receives and what
 * tagControlWithParameter sets on a component.
 */
#include "EditorProbe.h"

#include "editor/ControlTagging.h"
#include "gui/ControlRoles.h"

#include <gtest/gtest.h>

using rsq::test::EditorOnProcessor;

namespace
{
// Counts value changes, gesture begins and gesture ends from every parameter it listens to.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    int changes = 0, begins = 0, ends = 0;
};

struct WriteFixture : ::testing::Test
{
    EditorOnProcessor e;
    GestureRecorder recorder;
    // Default member initializers run in declaration order, so the editor exists before these
    // lookups. SetUp asserts the pointers before adding the listener.
    juce::RangedAudioParameter* wave = e.processor.parameters.getParameter ("oscA_wave_index");
    juce::RangedAudioParameter* master = e.processor.parameters.getParameter ("global_master_gain");

    void SetUp() override
    {
        ASSERT_NE (wave, nullptr);
        ASSERT_NE (master, nullptr);
        wave->addListener (&recorder);
        master->addListener (&recorder);
    }
    // The recorder is destroyed before the processor's parameters, so it has to be detached here.
    void TearDown() override
    {
        wave->removeListener (&recorder);
        master->removeListener (&recorder);
    }
    float waveIndex() const { return e.processor.parameters.getRawParameterValue ("oscA_wave_index")->load(); }
    float masterGain() const { return e.processor.parameters.getRawParameterValue ("global_master_gain")->load(); }
};
} // namespace

TEST_F (WriteFixture, AWriteIsOneGestureSnappedToALegalValue)
{
    // Both 2.6 and 2.5 land on 3, so a half rounds up. Writing 0 first makes the second write a
    // real change, and the recorder is cleared after it so only the second write is counted.
    for (const float written : { 2.6f, 2.5f })
    {
        e.editor->setParameterFromUi ("oscA_wave_index", 0.0f);
        recorder = {};
        e.editor->setParameterFromUi ("oscA_wave_index", written);
        EXPECT_FLOAT_EQ (waveIndex(), 3.0f) << written;
        EXPECT_EQ (recorder.begins, 1);
        EXPECT_EQ (recorder.ends, 1);
        EXPECT_EQ (recorder.changes, 1);
    }
}

TEST_F (WriteFixture, AnUnchangedValueWritesNothing)
{
    // 0.8 is the default, so every one of these writes, including the one 1e-7 away, counts as
    // unchanged and sends nothing.
    e.editor->setParameterFromUi ("global_master_gain", 0.8f);
    e.editor->setParameterFromUi ("global_master_gain", 0.8f + 1.0e-7f);
    e.editor->setParameterFromDisplay ("global_master_gain", 0.8f);
    EXPECT_EQ (recorder.begins + recorder.ends + recorder.changes, 0);
}

TEST_F (WriteFixture, ValuesOutsideTheRangeAreClamped)
{
    // Master gain clamps to 0..1 and the wave index to 0..17. An unknown id and a NaN leave the
    // stored value at the 0 written before.
    e.editor->setParameterFromUi ("global_master_gain", 7.0f);
    EXPECT_FLOAT_EQ (masterGain(), 1.0f);
    e.editor->setParameterFromUi ("global_master_gain", -3.0f);
    EXPECT_FLOAT_EQ (masterGain(), 0.0f);
    e.editor->setParameterFromUi ("oscA_wave_index", 40.0f);
    EXPECT_FLOAT_EQ (waveIndex(), 17.0f);
    e.editor->setParameterFromUi ("no_such_parameter", 1.0f);
    e.editor->setParameterFromUi ("global_master_gain", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (masterGain(), 0.0f);
}

TEST_F (WriteFixture, APictureDragWritesWithoutAGesture)
{
    // A display write changes the value and notifies once, with no begin or end gesture.
    e.editor->setParameterFromDisplay ("global_master_gain", 0.25f);
    EXPECT_FLOAT_EQ (masterGain(), 0.25f);
    EXPECT_EQ (recorder.changes, 1);
    EXPECT_EQ (recorder.begins + recorder.ends, 0);
}

TEST (EditorParameterWrites, WritesDuringTheStartupWindowAreDropped)
{
    // Passing false keeps the startup window open, so both writes are dropped and the defaults 0.8
    // and 2.0 remain.
    EditorOnProcessor e (false);
    ASSERT_TRUE (e.probe().startupSuppressed());
    e.editor->setParameterFromUi ("global_master_gain", 0.3f);
    e.editor->setParameterFromDisplay ("oscA_wave_index", 5.0f);
    EXPECT_FLOAT_EQ (e.processor.parameters.getRawParameterValue ("global_master_gain")->load(), 0.8f);
    EXPECT_FLOAT_EQ (e.processor.parameters.getRawParameterValue ("oscA_wave_index")->load(), 2.0f);
}

TEST (EditorParameterWrites, RebuildingTheAttachmentsResetsTheStatusLine)
{
    EditorOnProcessor e;
    // Killing the rack changes the status line, and rebuilding the attachments sets it back to the
    // default text.
    e.editor->toggleFxRackKill (true);
    e.editor->refreshParameterAttachments();
    EXPECT_EQ (e.probe().statusLabel()->getText(), "Deep Ruvona Engine");
}

TEST (EditorControlTagging, KnobRolesFollowTheParameterId)
{
    struct Case
    {
        const char* id;
        int role;
    };
    // clang-format off
    const Case cases[] = {
        { "global_master_gain", 5 }, { "global_macro_2", 4 }, { "filter_cutoff", 0 }, { "global_threshold", 0 },
        { "filter2_cutoff", 2 },     { "oscA_level", 1 },     { "fx1_mix", 1 },       { "reverb_feedback", 1 },
        { "fx2_delay_feedback_x", 1 }, { "envA_sustain", 1 }, { "envB_sustain", 2 },  { "oscB_unison_detune", 1 },
        { "oscA_semi", 3 },          { "oscC_cent", 3 },      { "key_offset", 3 },    { "pan", 3 },
        { "filtermod_amount", 3 },   { "oscA_balance", 2 },   { "", 2 },              { "OSCA_LEVEL", 2 },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (rsq::editor::knobRoleForParameter (c.id), c.role) << c.id;
}

TEST (EditorControlTagging, TaggingNamesTheParameterAndClearsDisplayOnly)
{
    juce::Component control;
    control.getProperties().set ("displayOnly", true);
    // Tagging sets the "parameterID" property and the component ID, gives the matching knob role,
    // and removes the display-only flag.
    rsq::editor::tagControlWithParameter (control, "fx1_mix");
    EXPECT_EQ (control.getProperties()["parameterID"].toString(), "fx1_mix");
    EXPECT_FALSE (control.getProperties().contains ("displayOnly"));
    EXPECT_EQ (control.getComponentID(), "fx1_mix");
    EXPECT_EQ (rsq::gui::getKnobRole (control), 1);
}
