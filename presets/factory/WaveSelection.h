#pragma once

#include "presets/PresetRecord.h"

#include <span>

namespace rsq::presets
{
// A non-negative 31-bit number hashed from the record's name, category and type (32-bit FNV-1a
// over their code points, bit 31 cleared): the same preset always gets the same seed.
int presetSeed (const PresetRecord& record);

// The element at number mod count; an index outside the table takes its nearest end. An empty
// table gives 0.
int pickByVariant (std::span<const int> table, int number);

// Switches the oscillator on and sets its wave, pitch, level, spread and morph.
void setOscillatorLayer (PresetRecord& record, const juce::String& prefix, int wave, int semi, float level,
                         float stereoSpread, float morph);

// Gives a recipe preset its own oscillator waves from its seed and its class (lead, pluck, pad or
// atmosphere, keys/arp/stab), a quiet third layer for some classes, floors under its cutoff, treble
// and sends, and switches on the delay and reverb slots whose sends are heard. Init, 808 and other
// bass presets keep the waves of their recipes.
void selectOscillatorWaves (PresetRecord& record);
} // namespace rsq::presets
