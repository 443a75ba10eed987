#pragma once

// What the FX editor rows show for each effect type (0 None, 1 Dual Delay, 2 Reverb, 3 Equalizer,
// 4 Saturator, 5 Distortion, 6 Qel Chorus, 7 Compressor, 8 Hyper/Dimension): the captions of the
// sixteen slot-parameter knobs, the algorithm names of the MODE combo and the effect preset names
// of the PRESET combo. Pure lookups; a type outside 1..8 has none of them.

#include <juce_core/juce_core.h>

#include <array>

namespace rsq::editor
{
// Caption of the knob of slot parameter k at index k - 1; empty where the type has no knob.
std::array<juce::String, 16> fxParamLabelsForType (int fxType);
// Item id = index + 1.
juce::StringArray fxModeNamesForType (int fxType);
// Item id = index + 1 = effect preset index + 1.
juce::StringArray fxPresetNamesForType (int fxType);
} // namespace rsq::editor
