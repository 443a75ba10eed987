#pragma once

// Weights of the dry input in the MG Ladder models' mix. They fall toward a per-model floor b as the
// cutoff closes below about 1.3 kHz, so a closed ladder does not leak its input, and reach 1 above.
// The longer the ladder, the lower the floor.
namespace rsq::dsp
{
// smoothstep(clamp((v - lo) / max(hi - lo, 0.0001), 0, 1))
float normalizedPosition (float lo, float hi, float v) noexcept;

// s (1 - b) + b with s = normalizedPosition(120, 1450, cutoff), b = 0.44, 0.22, 0.13, 0.085 for
// MG Ladder 6, 12, 18, 24 (models 0..3); 1 for every other model.
float cutoffWeight (int model, float cutoffHz) noexcept;

// As cutoffWeight over 95..1250 Hz with b = 0.24, 0.1, 0.06, 0.035.
float lowCutoffWeight (int model, float cutoffHz) noexcept;
} // namespace rsq::dsp
