#pragma once

#include "dsp/osc/SubOscillator.h"

namespace rsq::dsp
{
// The eighteen oscillator waves and their building blocks. Every function is a pure function of
// phase p (0..1), increment inc (cycles per sample, 0..0.45) and its own arguments, apart from the
// noise waves, which advance the calling SubOscillator's noise fields. Outputs: the saturated
// waves stay within +-1 (they end in rationalTanh); Noise stays within +-1.08.

enum class Wave : int
{
    sine = 0,
    triangle = 1,
    saw = 2,
    square = 3,
    pulse = 4,
    noise = 5,
    superSaw = 6, // rendered by the oscillator's unison stack, never by renderWave
    hyperSaw = 7, // likewise
    brightSaw = 8,
    softWideSaw = 9,
    reeceSaw = 10,
    pluckSaw = 11,
    glass = 12,
    metallic = 13,
    formant = 14,
    air = 15,
    fold = 16,
    noiseTexture = 17,
};
inline constexpr int waveCount = 18;

// Per-wave constant k: above 0 the saw and pulse blocks read the band-limited tables (and k sets
// the saws' partial mix), at 0 they use the PolyBLEP forms. Out-of-range indices give 0.
float waveTableMix (int waveIndex) noexcept;

// Gain of partial h at increment inc: 1 while inc h <= 0.30, 0 from 0.46, a smoothstep between.
float partialFade (float inc, float partial) noexcept;

// Partial h (any positive real multiple) with phase offset o, faded toward Nyquist; exactly 0
// once faded out, without reading the table.
float sinePartial (float p, float inc, float partial, float offset) noexcept;

// PolyBLEP correction of a unit step at phase t for increment inc; 0 when inc <= 0.
float polyBlepResidual (float t, float inc) noexcept;

// Rising saw from the auxiliary table minus its PolyBLEP step, within +-1.12.
float polyBlepTableSaw (float p, float inc) noexcept;

// +1 below width w (clamped to 0.05..0.95), -1 above, PolyBLEP-corrected, within +-1.12.
float polyBlepPulse (float p, float inc, float width) noexcept;

// Saw from the band-limited saw set (k > 0) blended toward the stack set as brightness c rises
// past 0.35; the PolyBLEP saw for k <= 0.
float mipSaw (float p, float inc, float k, float brightness) noexcept;

// Square or 0.36 pulse table chosen by width w (the width only selects the set); the PolyBLEP
// pulse for k <= 0 or a width outside both table ranges.
float mipSquareOrPulse (float p, float inc, float width, float k) noexcept;

// Saw with a warped phase, an octave, a half-rate sine and a few sine partials; brightness c 0..1.
float analogSaw (float p, float inc, float brightness, float k) noexcept;

// Three slightly offset saws with a pulse and an octave layered in.
float layeredSaw (float p, float inc, float brightness, float k) noexcept;

// Pulse of width w with a slight phase warp and sine partials.
float analogPulse (float p, float inc, float width, float brightness, float k) noexcept;

// Sine plus two sines at non-integer multiples, restarted every cycle (a hard-synced formant).
float sineStackFold (float p, float morph) noexcept;

// Triangle and sine with four fading partials.
float partialBlend (float p, float inc, float morph) noexcept;

// The generator behind renderWave for one wave, so a caller rendering many samples of one wave
// picks it once: SuperSaw, HyperSaw and indices outside 0..17 get one that returns 0.
using WaveFunction = float (*) (float p, float inc, float morph, SubOscillator& sub);
WaveFunction waveFunction (int waveIndex) noexcept;

// Run form of a wave whose samples depend on the phase alone (no noise state): out[i] is exactly
// renderWave's sample at phase p[i], for i in 0..n, n at most waveRunMaxSamples. Null for the
// waves without one.
inline constexpr int waveRunMaxSamples = 512;
using WaveRunFunction = void (*) (const float* p, float* out, int n, float inc, float morph);
WaveRunFunction waveRunFunction (int waveIndex) noexcept;

// One sample of wave `waveIndex` (0..17) at phase p. SuperSaw and HyperSaw (and indices outside
// 0..17) give 0: the stack path renders them.
float renderWave (int waveIndex, float p, float inc, float morph, SubOscillator& sub) noexcept;
} // namespace rsq::dsp
