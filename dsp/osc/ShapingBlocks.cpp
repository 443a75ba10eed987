/*
 * Saturation and fold shapers built on rationalTanh and std::tanh. Both drive shapers keep a
 * caller-owned follower, `memory`, which each call moves a small step toward the input
 * (organicDrive) or toward the shaped value (softDriveStep). makeSoftDrive does the per-setting
 * work once so softDriveStep can run per channel, while softDriveShape redoes that work on every
 * call.
 */
#include "dsp/osc/ShapingBlocks.h"

#include "dsp/osc/RationalTanh.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
float organicDrive (float x, float amount, float bias, float& memory) noexcept
{
    const float d = std::clamp (amount, 0.0f, 1.0f);
    // The follower closes 0.22% of the gap to x per call and is held within ±1.25.
    memory = std::clamp (memory + 0.0022f * (x - memory), -1.25f, 1.25f);
    float g = (1.0f + 2.75f * d + 1.25f * d * d) * x + 0.18f * d * memory;
    // Bias adds a constant offset and a term that grows with g², which makes the curve asymmetric.
    g = g + 0.075f * d * bias + 0.02f * d * bias * g * g;
    const float y = rationalTanh (g) * (0.92f + 0.08f * d) / (1.0f + 0.42f * d) + (1.0f - 0.1f * d) * x;
    return rationalTanh (y);
}

SoftDriveSetup makeSoftDrive (float amount, float bias) noexcept
{
    SoftDriveSetup setup;
    setup.d = std::clamp (amount, 0.0f, 1.0f);
    setup.offset = std::clamp (0.18f * setup.d * bias, -0.35f, 0.35f);
    setup.gain = 1.0f + 2.2f * setup.d;
    // Dividing by tanh(gain) sends an input of 1, with zero offset and zero memory, exactly to 1.
    setup.tanhOfGain = std::tanh (setup.gain);
    return setup;
}

// g = tanh((x + e + 0.06 d mem) f) / tanh(f); mem += 0.01 (g - mem); result R(g - 0.55 e)
float softDriveStep (const SoftDriveSetup& setup, float x, float& memory) noexcept
{
    const float g = std::tanh ((x + setup.offset + 0.06f * setup.d * memory) * setup.gain) / setup.tanhOfGain;
    memory = memory + 0.01f * (g - memory);
    return rationalTanh (g - 0.55f * setup.offset);
}

float softDriveShape (float x, float amount, float bias, float& memory) noexcept
{
    return softDriveStep (makeSoftDrive (amount, bias), x, memory);
}

float softKneeWave (float x, float knee, float slope) noexcept
{
    const float magnitude = std::abs (x);
    if (magnitude <= knee)
        return x;
    return std::copysign (knee + (1.0f - knee) * std::tanh (slope * (magnitude - knee)), x);
}

float foldWave (float x, float amount) noexcept
{
    float c = (1.0f + 5.0f * amount) * x;
    if (std::abs (c) > 1.0f)
    {
        // Position on a period-4 triangle: up from -1 to 1 over 0..2, back down over 2..4.
        c = std::fmod (c + 1.0f, 4.0f);
        if (c < 0.0f)
            c += 4.0f;
        c = c <= 2.0f ? c - 1.0f : 3.0f - c;
    }
    return std::clamp (c, -1.0f, 1.0f);
}
} // namespace rsq::dsp
