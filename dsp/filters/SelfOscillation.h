#pragma once

#include <cstdint>

// The models that can ring on their own: which they are, how far a resonant pair of channels is pushed
// apart, and the quiet sine that keeps the loop excited once the input has fallen silent.
namespace rsq::dsp
{
// MG Ladder 12/18/24, Diode SVF 24, Diode HP 18/24 and the four MS20 models.
bool canSelfOscillate (int32_t kernel, int model) noexcept;

// 0 .. 0.0046: rises with resonance above 0.38 and a little with drive; 0 outside the set.
float selfOscillationSeed (int32_t kernel, int model, float resonance, float drive) noexcept;

// One exciter sample for one channel. phase (0..1) and gate (the smoothed level) are the channel's
// state; side is -1 for the left channel and +1 for the right. Returns 0 while the gate is closed.
float selfOscillationExciter (float& phase, float& gate, int32_t kernel, int model, float cutoffHz,
                              float resonance, float drive, float side, double sampleRate) noexcept;

// The gate's per-sample smoothing step at a rate: it needs an exp, so a caller running sample after
// sample at one rate works it out once and hands it to the form below.
float exciterGateStep (double sampleRate) noexcept;

// The same with the gate's smoothing step ready-made (exciterGateStep of this sampleRate).
float selfOscillationExciter (float& phase, float& gate, int32_t kernel, int model, float cutoffHz,
                              float resonance, float drive, float side, double sampleRate, float gateStep) noexcept;
} // namespace rsq::dsp
