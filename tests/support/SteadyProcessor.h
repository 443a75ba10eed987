#pragma once

#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <memory>

namespace rsq::test
{
// A block timer that never advances: every block measures as free, so the load meter, the
// adaptive step's load thresholds and the overload rule never depend on how busy the test
// machine happens to be.
inline int64_t frozenTicks() noexcept
{
    return 0;
}

// The synthesizer as the given build (plug-in unless told otherwise), with the frozen timer.
inline std::unique_ptr<RuvonaSovelQelAudioProcessor>
    makeSteadyProcessor (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setTickSource ({ &frozenTicks, 1000000 });
    return processor;
}
} // namespace rsq::test
