#pragma once

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// Recipes pick waves by plain numbers and may run past either end of the wave list; a number
// wraps onto the list (-1 is the last wave, 18 the first). An empty list gives 0.
int wrapWaveIndex (int wave);

// The oscillator category that holds the wrapped wave: six analog waves, six club saws, then the
// digital textures.
juce::String waveCategoryForIndex (int wave);
} // namespace rsq::presets
