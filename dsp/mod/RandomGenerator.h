#pragma once

#include <cstdint>

namespace rsq::dsp
{
// The engine's one random generator: a 32-bit linear congruential step. Voices, oscillators, LFOs,
// noise and the insert stage all draw from it so that a note is reproducible from its seed.
constexpr uint32_t nextRandom (uint32_t x) noexcept
{
    return x * 1664525u + 1013904223u;
}

// 0..1 from the top 24 bits of a state.
constexpr float unipolarRandom (uint32_t x) noexcept
{
    return static_cast<float> (x >> 8) / 16777215.0f;
}

// -1..1 from the top 24 bits of a state.
constexpr float bipolarRandom (uint32_t x) noexcept
{
    return unipolarRandom (x) * 2.0f - 1.0f;
}
} // namespace rsq::dsp
