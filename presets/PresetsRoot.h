#pragma once

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// <application data>/RuvonaSovelQelPelto/Presets, or an empty juce::File when the user has no
// application-data folder. Callers must treat the empty file as "no preset folders", never as a
// relative path.
juce::File presetsRootFolder();
} // namespace rsq::presets
