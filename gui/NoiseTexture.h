#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace rsq::gui
{
// A square of faint black and white dots (the grain of knobs and panels). The whitest three percent
// are slightly more opaque; equal arguments give equal images.
juce::Image makeNoiseTexture (int size, float baseAlpha, std::int64_t seed);
} // namespace rsq::gui
