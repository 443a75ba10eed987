#pragma once

// The framed card behind every titled section of the editor (and the filter curve's background).

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
void drawPanelBackground (juce::Graphics& g, juce::Rectangle<float> bounds, bool focused, bool enabled,
                          const juce::String& title);

// The grain tiled over every panel: built on the first call, kept for the process.
const juce::Image& panelGrainTexture();
// How many times the grain has been built in this process (it must stay 1).
int panelGrainBuildCount();
} // namespace rsq::gui
