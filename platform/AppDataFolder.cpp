#include "platform/AppDataFolder.h"

#include <cstdlib>

namespace rsq::platform
{
namespace
{
std::optional<juce::File> absoluteFolder (const juce::String& path)
{
    // An unresolved "~", an empty home or the bare root would scatter folders where they don't belong.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || path == "/")
        return std::nullopt;
    return juce::File (path);
}
} // namespace

std::optional<juce::File> roamingAppDataFolder()
{
    // The XDG base-directory rule: $XDG_CONFIG_HOME when it is an absolute path. JUCE itself only
    // consults ~/.config/user-dirs.dirs, so the variable is honoured here.
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        if (auto folder = absoluteFolder (juce::String::fromUTF8 (xdg)))
            return folder;

    // An empty HOME would make JUCE resolve "~/.config" to "/.config".
    if (const char* home = std::getenv ("HOME"); home != nullptr && *home == '\0')
        return std::nullopt;

    return absoluteFolder (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName());
}
} // namespace rsq::platform
