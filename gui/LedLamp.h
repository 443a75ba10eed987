#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rsq::gui
{
// The round lamp of an LED-pill button: lit with a halo when on, a dark ringed dot when off; f
// scales its alphas (1 enabled, 0.4 disabled).
void drawLedLamp (juce::Graphics& g, juce::Rectangle<float> lamp, bool on, float f);
} // namespace rsq::gui
