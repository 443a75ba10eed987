#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gallery
{
// Opens the gallery window, takes and checks the screenshots, and returns the process exit code.
int runGallery (const juce::File& outputFolder);
} // namespace rsq::gallery
