#pragma once

// The framed card behind every titled section of the editor (and the filter curve's background).

#include "gui/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
// The title pill and its text follow the layout scale (1 at the design size).
void drawPanelBackground (juce::Graphics& g, juce::Rectangle<float> bounds, bool focused, bool enabled,
                          const juce::String& title, float scale = 1.0f);

struct PanelTitle
{
    juce::Rectangle<float> pill;
    TextLine line;
};
// Where the title of a panel drawn in bounds goes: its pill, and its text inside the pill.
PanelTitle panelTitleLayout (juce::Rectangle<float> bounds, const juce::String& title, float scale);

// The grain tiled over every panel: built on the first call, kept for the process.
const juce::Image& panelGrainTexture();
// How many times the grain has been built in this process (it must stay 1).
int panelGrainBuildCount();
} // namespace rsq::gui
