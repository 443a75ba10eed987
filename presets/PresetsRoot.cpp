#include "presets/PresetsRoot.h"

#include "platform/AppDataFolder.h"

namespace rsq::presets
{
juce::File presetsRootFolder()
{
    if (const auto appData = platform::roamingAppDataFolder())
        return appData->getChildFile ("RuvonaSovelQelPelto").getChildFile ("Presets");

    return {};
}
} // namespace rsq::presets
