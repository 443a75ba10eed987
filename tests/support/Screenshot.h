#pragma once

// Screenshots of the whole X screen (xwd and ImageMagick's convert), and the measures the window tests
// check on them.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::test
{
// Writes an area of the screen to a PNG file and reads it back; an invalid image when either step
// failed. Positions in the image are relative to the area.
juce::Image takeScreenshot (const juce::File& png, juce::Rectangle<int> area);

int countDistinctColours (const juce::Image& image);
// Mean of (r + g + b) / 3 over the area.
double meanBrightness (const juce::Image& image, juce::Rectangle<int> area);
} // namespace rsq::test
