#include "dsp/engine/OutputStage.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
float sanitizeSample (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

float softClipThreshold (float t) noexcept
{
    return 0.52f + (0.92f - 0.52f) * t;
}

float softClip (float x, float threshold) noexcept
{
    x = sanitizeSample (x);
    const float c = std::clamp (threshold, 0.35f, 0.98f);
    const float knee = 0.8f * c;
    const float magnitude = std::abs (x);
    if (magnitude <= knee)
        return x;

    // sign(x) (k + m tanh((|x| - k) / m))
    const float m = std::max (c - knee, 0.0001f);
    const float shaped = knee + m * std::tanh ((magnitude - knee) / m);
    return std::clamp (std::copysign (shaped, x), -0.965f, 0.965f);
}

float outputStage (float x, float& level, float& low, float& high, float lowSmoothing, float highSmoothing) noexcept
{
    x = sanitizeSample (x);
    low += (x - low) * lowSmoothing;
    high += (x - high) * highSmoothing;
    const float magnitude = std::abs (x);
    // Fast attack, slow release follower.
    level += (magnitude - level) * (magnitude > level ? 0.01f : 0.0014f);

    // Loud passages are pressed down a little; a touch of low band and of presence is added.
    float y = (x / (1.0f + 0.42f * std::max (level - 0.34f, 0.0f)) + 0.02f * low + 0.028f * (x - high)) * 1.025f;
    y = std::clamp (y, -2.6f, 2.6f);
    y = y * (27.0f + y * y) / (27.0f + 9.0f * y * y);
    return sanitizeSample (y);
}

float dcBlock (float x, DcBlockerState& state) noexcept
{
    const float y = x - state.lastInput + 0.995f * state.lastOutput;
    state.lastInput = x;
    state.lastOutput = y;
    return y;
}

float oscillatorLoadOf (const OscillatorSettings& osc) noexcept
{
    if (! osc.enabled || osc.level <= 0.00001f)
        return 0.0f;

    // (1 + log2(u) w) level (1 + 0.1 a); the stacked saws count heavier per unison voice.
    const float unison = static_cast<float> (std::clamp (osc.unisonVoices, 1, 8));
    const float weight = (osc.waveIndex == 6 || osc.waveIndex == 7) ? 0.32f : 0.22f;
    const float shape = std::clamp (osc.shapeAmount1, 0.0f, 1.0f);
    return (1.0f + std::log2 (unison) * weight) * osc.level * (1.0f + 0.1f * shape);
}

float oscillatorLoad (const ParameterSnapshot& s) noexcept
{
    float sum = 0.0f;
    for (const auto& osc : s.oscillators)
        sum += oscillatorLoadOf (osc);
    return std::clamp (sum, 0.35f, 4.0f);
}

PolyphonyGains polyphonyGain (const ParameterSnapshot& s, int voiceCount) noexcept
{
    // clang-format off
    constexpr float spreadPerQuality[3] { 0.072f,   // Eco
                                          0.056f,   // Normal
                                          0.044f }; // Rich
    // clang-format on
    const float k = spreadPerQuality[std::clamp (s.cpuQuality, 0, 2)];
    const float load = oscillatorLoad (s);
    const float n = static_cast<float> (std::max (voiceCount, 1));

    // g1 = 1.12 / sqrt(1 + k (max(L N 0.72, 1) - 1)), at least 0.72
    const float g1 = 1.12f / std::sqrt (1.0f + k * (std::max (load * n * 0.72f, 1.0f) - 1.0f));
    // g2 = 1.02 / sqrt(1 + 0.01 (N - 1) + 0.06 max(L - 1.8, 0)), within 0.84..1.02
    const float g2 = 1.02f / std::sqrt (1.0f + 0.01f * (n - 1.0f) + 0.06f * std::max (load - 1.8f, 0.0f));
    return { std::max (g1, 0.72f), std::clamp (g2, 0.84f, 1.02f) };
}
} // namespace rsq::dsp
