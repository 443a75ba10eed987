/*
 * Forwards to JUCE's high-resolution timer and bundles it into a TickSource, whose rate is read
 * once, when the source is made.
 */
#include "platform/HighResolutionClock.h"

#include <juce_core/juce_core.h>

namespace rsq::platform
{
int64_t highResolutionTicks() noexcept
{
    return juce::Time::getHighResolutionTicks();
}

int64_t highResolutionTicksPerSecond() noexcept
{
    return juce::Time::getHighResolutionTicksPerSecond();
}

TickSource systemTickSource() noexcept
{
    return { &highResolutionTicks, highResolutionTicksPerSecond() };
}
} // namespace rsq::platform
