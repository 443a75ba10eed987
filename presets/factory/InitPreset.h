#pragma once

#include "presets/PresetRecord.h"
#include "presets/factory/FactoryPresetRecipe.h"

namespace rsq::presets
{
// The recipe of "Init Basic Saw Qel".
FactoryPresetRecipe initPresetRecipe();

// The Init preset: one plain saw on oscillator A with filters, insert, effects, modulation,
// sequences and arpeggiator off, master gain 0.8.
PresetRecord makeInitPreset (int presetIndex);
} // namespace rsq::presets
