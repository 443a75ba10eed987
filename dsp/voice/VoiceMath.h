#pragma once

// Small conversions of the voice, inline because they run for every sample of every voice.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rsq::dsp
{
// 440 x 2^((n - 69) / 12)
inline float noteToFrequency (float note) noexcept
{
    return 440.0f * std::exp2 ((note - 69.0f) / 12.0f);
}

// x' (27 + x'^2) / (27 + 9 x'^2), x' = x clamped to +-3.2
inline float voiceSaturate (float x) noexcept
{
    const float c = std::clamp (x, -3.2f, 3.2f);
    const float c2 = c * c;
    return c * (27.0f + c2) / (27.0f + 9.0f * c2);
}

// Equal-power pan: sqrt((1 -+ p) / 2).
inline float panGainLeft (float pan) noexcept
{
    return std::sqrt ((1.0f - pan) * 0.5f);
}

inline float panGainRight (float pan) noexcept
{
    return std::sqrt ((1.0f + pan) * 0.5f);
}

// 2^(cents / 1200)
inline float centsToRatio (float cents) noexcept
{
    return std::exp2 (cents / 1200.0f);
}

// Unit value 0..1 of the seed hash of x.
inline float voiceRandomFromSeed (std::uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float> (x >> 8) / 16777215.0f;
}

// Samples between recomputes of a voice's slow values (drift, pitch ratios, sequences).
inline int modulationUpdateInterval (int cpuQuality, bool relieved) noexcept
{
    // clang-format off
    constexpr int intervals[3][2] = {
        // normal, relieved
        {  8, 24 }, // Eco
        {  6, 16 }, // Normal
        {  4,  8 }, // Rich
    };
    // clang-format on
    return intervals[std::clamp (cpuQuality, 0, 2)][relieved ? 1 : 0];
}
} // namespace rsq::dsp
