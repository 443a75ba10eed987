#pragma once

#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
// Models whose cost the voice sheds under load (after resolving Lite codes, so every Lite model
// counts): "MG Ladder 24", "Sallen LP 12", "Diode SVF 24", the diode highpasses, the MS20 models,
// "Pro TPT LP 12" and "Warm TPT LP 12".
bool isVoiceHeavyFilterModel (int modelCode) noexcept;

// Enabled, resonance above 0.875 and a model that rings on silent input: such a filter must keep
// running even when no oscillator feeds it.
bool isSelfOscillatingFilter (const FilterSettings& filter) noexcept;

// Enabled and either audible or possibly opened by modulation.
bool isAudibleOscillator (const OscillatorSettings& oscillator, const ParameterSnapshot& snapshot) noexcept;
} // namespace rsq::dsp
