#pragma once

namespace rsq::dsp
{
// Saturation and fold blocks shared by the wave generators and the shaping modes. `memory` is a
// per-voice one-float follower owned by the caller; the functions update it in place.

// Drive with a slow DC-ish follower and a bias for even harmonics. Even at amount 0 it is not
// transparent: it returns rationalTanh(0.92 rationalTanh(x) + x).
float organicDrive (float x, float amount, float bias, float& memory) noexcept;

// tanh drive normalised to reach +-1 at full input, with a bias offset and a slow follower.
float softDriveShape (float x, float amount, float bias, float& memory) noexcept;

// softDriveShape split in two, so the part that depends only on amount and bias (among it one
// tanh) is worked out once for both channels of a stereo pair.
struct SoftDriveSetup
{
    float d = 0.0f;         // amount clamped to 0..1
    float offset = 0.0f;    // e = clamp(0.18 d bias, -0.35, 0.35)
    float gain = 1.0f;      // f = 1 + 2.2 d
    float tanhOfGain = 0.0f;
};
SoftDriveSetup makeSoftDrive (float amount, float bias) noexcept;
float softDriveStep (const SoftDriveSetup& setup, float x, float& memory) noexcept;

// Identity inside +-knee, a tanh knee of the given slope above it.
float softKneeWave (float x, float knee, float slope) noexcept;

// Triangle fold of (1 + 5 amount) x back into -1..1.
float foldWave (float x, float amount) noexcept;
} // namespace rsq::dsp
