/*
 * Checks the processor's fixed answers to the host, the output layouts it accepts, its starting
 * status and preset selection, and how its editor flags itself open. Each test builds its own
 * processor with makeProcessor, so no setting or flag carries over from one test to the next.
 */
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<RuvonaSovelQelAudioProcessor> makeProcessor()
{
    return std::make_unique<RuvonaSovelQelAudioProcessor>();
}
} // namespace

TEST (Processor, FixedAnswersToTheHost)
{
    auto processor = makeProcessor();
    EXPECT_EQ (processor->getName(), "Ruvona Sovel Qel Pelto");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getNumPrograms(), 1);
    // With a single program, asking for program 3 must leave the current program at 0.
    processor->setCurrentProgram (3);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    // An index past the only program still gets the name "Init".
    EXPECT_EQ (processor->getProgramName (7), "Init");
    EXPECT_EQ (processor->getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
}

TEST (Processor, AcceptsMonoOrStereoOutputWhateverTheInput)
{
    auto processor = makeProcessor();
    using juce::AudioChannelSet;
    struct Case
    {
        AudioChannelSet input, output;
        bool supported;
    };
    // Mono or stereo output is accepted whether the input is disabled or stereo; 5.1 and
    // quadraphonic output are refused.
    const Case cases[] = {
        { AudioChannelSet::disabled(), AudioChannelSet::stereo(), true },
        { AudioChannelSet::disabled(), AudioChannelSet::mono(), true },
        { AudioChannelSet::stereo(), AudioChannelSet::mono(), true },
        { AudioChannelSet::disabled(), AudioChannelSet::create5point1(), false },
        { AudioChannelSet::stereo(), AudioChannelSet::quadraphonic(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        // The output's description names the failing case.
        EXPECT_EQ (processor->isBusesLayoutSupported (layout), c.supported) << c.output.getDescription();
    }
}

TEST (Processor, StartsWithStatusFieldsClearAndInitSelection)
{
    auto processor = makeProcessor();
    EXPECT_EQ (processor->cpuLoadPercent.load(), 0.0f);
    EXPECT_EQ (processor->activeVoiceCount.load(), 0);
    EXPECT_FALSE (processor->fxRackKilled.load());
    EXPECT_FALSE (processor->editorOpen.load());
    EXPECT_EQ (processor->getPresetUiState(), (PresetUiState { 1, 0, "Init", {} }));
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST (Processor, EditorMarksItselfOpenWhileItExists)
{
    auto processor = makeProcessor();
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (processor->editorOpen.load());
        // The editor opens at a fixed 1440 by 768.
        EXPECT_EQ (editor->getWidth(), 1440);
        EXPECT_EQ (editor->getHeight(), 768);
    }
    EXPECT_FALSE (processor->editorOpen.load());
}
