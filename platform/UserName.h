#pragma once

#include <juce_core/juce_core.h>

namespace rsq::platform
{
// The logged-in user's name, or an empty string when the system does not know it.
juce::String userName();
} // namespace rsq::platform
