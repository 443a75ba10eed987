#pragma once

#include "dsp/osc/SubOscillator.h"
#include "dsp/osc/WaveGenerators.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
// Shape types of an oscillator (`shapeType`). Stored codes above 11 act like None on the generic
// path and like the light drive of the unlisted types on the stack path.
enum class ShapeType : int
{
    none = 0,
    softDrive = 1,
    hardClip = 2,
    pulseWidth = 3,
    phaseBend = 4, // bends the read phase before the wave (VoiceOscillator), not the sample
    mirrorFold = 5,
    asymmetricClip = 6,
    ringMod = 7,
    hardSync = 8,
    formantShift = 9,
    organicDrift = 10,
    noiseBlend = 11,
};
inline constexpr int shapeTypeCount = 12;

// Generic shaping: one wave sample h of a generic-path SubOscillator shaped by the settings'
// shape type with shape amounts 1 and 2 (each clamped to 0..1). `phase` is the sub-oscillator's
// read phase before Phase Bend, `inc` its increment. Modes Pulse Width, Hard Sync and Organic
// Drift read the wave index (its table mix) and morph. Updates the sub-oscillator's
// `driveMemory`, `noiseWobble` and (Noise Blend) `rngState`. Results stay within +-1 except for
// None and Phase Bend, which return h.
float applyWaveShaping (float h, const OscillatorSettings& settings, float phase, float inc,
                        SubOscillator& sub) noexcept;

// Everything a generic shaping mode reads besides its sample and memories.
struct ShapingInput
{
    float A1, A2; // shape amounts, 0..1
    float W;      // read phase before Phase Bend
    float inc;    // phase increment
    float k;      // table mix of the wave (its saw and pulse blocks)
    float M;      // morph
    Wave wave;
};

// applyWaveShaping with its mode and settings-derived input worked out once for a run of samples
// at fixed settings; only the read phase and increment are filled in per sample. A null mode
// (None, Phase Bend and codes outside the table) returns h.
struct WaveShapingSetup
{
    using Mode = float (*) (float h, const ShapingInput& in, SubOscillator& sub);
    Mode mode = nullptr;
    ShapingInput input {};
};
WaveShapingSetup makeWaveShaping (const OscillatorSettings& settings) noexcept;

inline float applyWaveShaping (float h, WaveShapingSetup& setup, float phase, float inc, SubOscillator& sub) noexcept
{
    if (setup.mode == nullptr)
        return h;
    setup.input.W = phase;
    setup.input.inc = inc;
    return setup.mode (h, setup.input, sub);
}

// Generic tone stage: a slow one-pole adds bass (bass -1..1), a fast one-pole splits off the top
// end, which treble (-1..1) cuts or boosts. At treble 0 the top end is trimmed by 7 %. Not
// saturated; the oscillator clamps the result.
inline float genericToneStage (float h, float bass, float treble, float& toneLow, float& toneHigh) noexcept
{
    toneLow = toneLow + 0.0045f * (h - toneLow);
    const float a = h + 1.2f * bass * toneLow;
    toneHigh = toneHigh + 0.08f * (a - toneHigh);
    if (treble < 0.0f)
        return toneHigh + (1.0f + 0.88f * treble) * (a - toneHigh);
    return a + (0.72f * treble - 0.07f) * (a - toneHigh);
}
} // namespace rsq::dsp
