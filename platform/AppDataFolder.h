#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace rsq::platform
{
// The user's roaming application-data folder (on Linux the XDG config home, ~/.config by default).
// Returns nothing when no absolute folder can be found, so callers never create folders relative to
// whatever the working directory happens to be.
std::optional<juce::File> roamingAppDataFolder();
} // namespace rsq::platform
