#pragma once

#include "dsp/filters/FilterStates.h"

// Sallen LP 12: two coupled one-poles with positive feedback around them, rather than an SVF.
namespace rsq::dsp
{
FilterBands sallenKeyStep (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                           float rate) noexcept;

FilterBands sallenKeyOversampled (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                  double sampleRate, int quality) noexcept;
} // namespace rsq::dsp
