#pragma once

#include "dsp/filters/FilterSoftClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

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

// What one channel's exciter makes of its kernel, model, resonance, drive, side and rate: everything
// but the cutoff, so a caller whose settings hold works it out once.
struct ExciterShape
{
    bool canRing = false;       // the kernel and model self-oscillate
    float gateThreshold = 0.0f; // the resonance at which the gate starts to open
    float target = 0.0f;        // the level the gate moves to
    float ratio = 1.0f;         // exciter frequency over the cutoff
    float spread = 1.0f;        // 1 + side (0.0016 + 0.0018 r): the channel's detune
    float topFrequency = 0.0f;  // 0.3 fs
    float rate = 44100.0f;      // fs, at least 1 kHz
    float startPhase = 0.0f;    // where a non-finite phase restarts
    float sineGain = 0.0f;      // 0.24 r + 0.72
    OffsetClipShape clip;
    float amplitude = 0.0f;
    float level = 0.0f;         // 0.38 r + 0.82
};

ExciterShape exciterShape (int32_t kernel, int model, float resonance, float drive, float side, double sampleRate) noexcept;

// Its parts: what the kernel, model, side and rate decide, then (on a shape made that way with the
// same side) what the resonance and drive decide.
ExciterShape exciterModel (int32_t kernel, int model, float side, double sampleRate) noexcept;
void setExciterControls (ExciterShape& k, float resonance, float drive, float side) noexcept;

// The gate level below which a closing exciter counts as closed.
inline constexpr float exciterGateFloor = 1.0e-6f;

// One exciter sample from a ready-made shape: bit for bit the forms above. Inline, so a caller's two
// channels overlap.
inline float selfOscillationExciter (float& phase, float& gate, const ExciterShape& k, float cutoffHz, float gateStep) noexcept
{
    // A gate below audibility with nothing to open it is closed for good: skip the smoothing's exp.
    if (k.target == 0.0f && gate < exciterGateFloor)
    {
        gate = 0.0f;
        return 0.0f;
    }

    gate += gateStep * (k.target - gate);
    if (! (gate >= 0.0f)) // also catches a non-finite gate
    {
        gate = 0.0f;
        return 0.0f;
    }
    gate = std::min (gate, 1.0f);
    if (gate < exciterGateFloor || ! k.canRing)
        return 0.0f;

    const float freq = std::clamp (k.ratio * cutoffHz * k.spread, 28.0f, k.topFrequency);
    if (! std::isfinite (phase))
        phase = k.startPhase;
    phase += freq / k.rate;
    phase -= std::floor (phase);

    const float sine = std::sin (2.0f * std::numbers::pi_v<float> * phase);
    const float e = driveSoftClipOffset (sine * k.sineGain, k.clip);
    return rationalSoftClipped (e * gate * k.amplitude * k.level * 0.92f);
}
} // namespace rsq::dsp
