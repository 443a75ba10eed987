#pragma once

// Text and value conversions of the FX editor rows.

#include <juce_core/juce_core.h>

#include <utility>

namespace rsq::editor
{
// 0..99 s: "250ms" below a second, "1.50s" below ten seconds, "12.3s" from there.
juce::String formatTimeSeconds (float seconds);

// From 1 kHz on in kilohertz, "2.50k" below 10 kHz and "12.0k" from there; below, "440Hz".
juce::String formatHertz (float hertz);

// lo * (hi / lo)^x, with x first limited to 0..1: the rack's logarithmic frequency knobs.
float mapUnitToLogRange (float x, float lo, float hi);

// A Dual Delay slot keeps a left/right pair of timing flags in one parameter: 1 both, 0.333 left
// only, 0.667 right only, 0 neither.
float encodeStereoToggle (bool left, bool right);
// (left, right) from a stored value; the midpoints between the codes decide.
std::pair<bool, bool> decodeStereoToggle (float value);
} // namespace rsq::editor
