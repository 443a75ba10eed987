/*
 * Checks the processor's fixed answers: its name, no tail, MIDI in but not out, an editor, and a
 * single program that ignores requests for any other index.
 */
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, FixedAnswers)
{
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    EXPECT_EQ (processor->getName(), "Ruvona Sovel Qel Pelto");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getNumPrograms(), 1);
    processor->setCurrentProgram (3);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (7), "Init");
}
