#pragma once

// The lane constants of the kernel colour and the lowpass colour (ColourConstant's slots, from `k`
// on), each the expression the scalar colour stages evaluate: those that follow the cutoff fc and the
// clamped resonance w, and those that follow the settings alone.
namespace rsq::dsp
{
struct FilterStageWeights;

void putColourCutoffConstants (float* k, const FilterStageWeights& sw, float fc, float w) noexcept;
void putColourSettingsConstants (float* k, const FilterStageWeights& sw) noexcept;
} // namespace rsq::dsp
