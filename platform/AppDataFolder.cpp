#include "platform/AppDataFolder.h"

namespace rsq::platform
{
std::optional<juce::File> roamingAppDataFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto path = folder.getFullPathName();

    // juce::File keeps only absolute paths; an unresolved "~" or an empty home gives nothing usable.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || path == "/")
        return std::nullopt;

    return folder;
}
} // namespace rsq::platform
