#pragma once

#include <cstdint>

namespace rsq::dsp
{
// The engine's one random generator (32-bit linear congruential, wrapping). Every seed and noise
// value of the oscillators comes from it, so a note renders the same way from the same seed.
// x' = x * 1664525 + 1013904223
inline std::uint32_t randomStep (std::uint32_t x) noexcept
{
    return x * 1664525u + 1013904223u;
}

// 0..1 from the top 24 bits of a generator state.
inline float randomUnipolar (std::uint32_t x) noexcept
{
    return static_cast<float> (x >> 8) / 16777215.0f;
}

// -1..1 from a generator state.
inline float randomBipolar (std::uint32_t x) noexcept
{
    return 2.0f * randomUnipolar (x) - 1.0f;
}

// Advances the state one step and returns its unipolar value ("a draw").
inline float drawUnipolar (std::uint32_t& state) noexcept
{
    state = randomStep (state);
    return randomUnipolar (state);
}

inline float drawBipolar (std::uint32_t& state) noexcept
{
    state = randomStep (state);
    return randomBipolar (state);
}
} // namespace rsq::dsp
