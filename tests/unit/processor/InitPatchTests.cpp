/*
 * Checks the Init patch that a new processor starts with, the clamping of plain writes to a spec's
 * range, and which writes reach listeners as change gestures or leave undo steps. The fixture
 * creates a fresh processor for each test and reads plain values through convertFrom0to1.
 * GestureCounter is added as a listener to count gesture begins and value changes, and each test
 * removes it again before finishing.
 */
#include "processor/ChoiceLists.h"
#include "processor/ParameterSpec.h"
#include "processor/ParameterWrites.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct InitPatchTest : ::testing::Test
{
    std::unique_ptr<RuvonaSovelQelAudioProcessor> processor = std::make_unique<RuvonaSovelQelAudioProcessor>();

    float plain (const juce::String& id) const
    {
        auto* parameter = processor->parameters.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        // A missing id fails the EXPECT_NE and returns -1, a value no expectation here uses, so
        // the test goes on and reports that id.
        return parameter == nullptr ? -1.0f : parameter->convertFrom0to1 (parameter->getValue());
    }

    // Counts change gestures that reach the host.
    struct GestureCounter : juce::AudioProcessorListener
    {
        int gestures = 0, changes = 0;
        // Only gesture begins and value changes are counted; audioProcessorChanged must be
        // overridden but does nothing.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    };
};
} // namespace

TEST_F (InitPatchTest, FreshProcessorHoldsTheInitSound)
{
    struct Expected
    {
        const char* id;
        float value;
    };
    // clang-format off
    const Expected expected[] = {
        { "oscA_enabled", 1.0f }, { "oscA_level", 0.72f }, { "oscA_wave_index", 2.0f }, { "oscA_wave_category", 0.0f },
        { "oscB_enabled", 0.0f }, { "oscB_level", 0.0f },  { "oscC_enabled", 0.0f },
        { "filter_type", 55.0f }, { "filter2_type", 55.0f }, { "filter_cutoff", 20000.0f },
        { "cpu_quality", 2.0f },  { "voice_polyphony", 16.0f }, { "key_range_high", 127.0f },
        { "global_master_gain", 0.8f }, { "global_threshold", 0.5f },
        { "insert_type", 0.0f }, { "mod12_target", 0.0f }, { "seqD_step_16", 0.0f }, { "preset_category", 0.0f },
    };
    // clang-format on
    for (const auto& e : expected)
        EXPECT_NEAR (plain (e.id), e.value, 1.0e-4f) << e.id;

    // All 16 parameters of all six effect slots start at 0.
    for (int slot = 1; slot <= 6; ++slot)
        for (int p = 1; p <= 16; ++p)
        {
            const auto id = "fx" + juce::String (slot) + "_param_" + rsq::params::twoDigitIndex (p);
            EXPECT_EQ (plain (id), 0.0f) << id;
        }

    // A fresh processor must have nothing to undo.
    processor->parameters.copyState();
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (InitPatchTest, PlainWritesClampToTheRowRange)
{
    using rsq::params::setParameterValue;
    auto& state = processor->parameters;
    const auto* cutoff = rsq::params::findParameterSpec ("filter_cutoff");
    ASSERT_NE (cutoff, nullptr);

    // 50000 lands on the spec maximum and 5 on the minimum, within tolerances for the normalised
    // round trip, while 1000 lies inside the range and is kept.
    setParameterValue (state, "filter_cutoff", 50000.0f);
    EXPECT_NEAR (plain ("filter_cutoff"), cutoff->maxValue, 0.5f);
    setParameterValue (state, "filter_cutoff", 5.0f);
    EXPECT_NEAR (plain ("filter_cutoff"), cutoff->minValue, 0.05f);
    setParameterValue (state, "filter_cutoff", 1000.0f);
    EXPECT_NEAR (plain ("filter_cutoff"), 1000.0f, 0.5f);
}

TEST_F (InitPatchTest, UnknownIdsAndUnchangedValuesReachNobody)
{
    GestureCounter counter;
    processor->addListener (&counter);
    // copyState followed by clearUndoHistory sets a baseline, so the counts and the undo check
    // below start from nothing.
    processor->parameters.copyState();
    processor->undoManager.clearUndoHistory();

    // An unknown id, the 0.72 that oscA_level already holds and a NaN must send no gesture and no
    // change, and leave no undo step.
    rsq::params::setParameterValue (processor->parameters, "no_such_parameter", 1.0f);
    rsq::params::setParameterValue (processor->parameters, "oscA_level", 0.72f);
    rsq::params::setParameterValue (processor->parameters, "oscA_level", std::numeric_limits<float>::quiet_NaN());
    processor->parameters.copyState();
    EXPECT_EQ (counter.gestures, 0);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_FALSE (processor->undoManager.canUndo());

    // A real change from 0.72 to 0.5 gives exactly one gesture, and an undo step once copyState
    // runs.
    rsq::params::setParameterValue (processor->parameters, "oscA_level", 0.5f);
    processor->parameters.copyState();
    EXPECT_EQ (counter.gestures, 1);
    EXPECT_TRUE (processor->undoManager.canUndo());

    processor->removeListener (&counter);
}

TEST_F (InitPatchTest, ReapplyingInitToInitSendsNothing)
{
    GestureCounter counter;
    processor->addListener (&counter);
    // Applying Init to a processor already holding Init sends no gesture.
    processor->applyInitPatch (false);
    EXPECT_EQ (counter.gestures, 0);
    processor->removeListener (&counter);
}

TEST_F (InitPatchTest, InitWithoutClearingKeepsTheUndoHistory)
{
    processor->undoManager.beginNewTransaction();
    rsq::params::setParameterValue (processor->parameters, "oscA_level", 0.3f);
    processor->parameters.copyState();
    ASSERT_TRUE (processor->undoManager.canUndo());

    processor->setPresetUiState (3, 4, "Pad", "Bank");
    // With false the undo step made before stays, while oscA_level returns to 0.72 and the
    // selection to Init; presetManager.currentBank reads 0 even though the selection's bank reads
    // 1.
    processor->applyInitPatch (false);
    EXPECT_TRUE (processor->undoManager.canUndo());
    EXPECT_NEAR (plain ("oscA_level"), 0.72f, 1.0e-4f);
    EXPECT_EQ (processor->getPresetUiState(), (PresetUiState { 1, 0, "Init", {} }));
    EXPECT_EQ (processor->presetManager.currentBank, 0);
}
