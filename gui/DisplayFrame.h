#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rsq::gui
{
// The raised dark frame of the envelope and LFO displays, w x h at (1, 1); k scales its alphas
// (1 enabled, 0.42 disabled).
void drawDisplayFrame (juce::Graphics& g, float w, float h, float k);
} // namespace rsq::gui
