/*
 * Out-of-line versions of the voice's per-sample conversions (pitch, soft saturation, equal-power
 * pan, detune ratio, seeded randomness) and of how often slow modulation is recomputed, using the
 * same formulas as the inline header.
 */
#include "dsp/voice/SynthVoice.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
float noteToFrequency (float note) noexcept
{
    return 440.0f * std::exp2 ((note - 69.0f) / 12.0f);
}

float voiceSaturate (float x) noexcept
{
    const float c = std::clamp (x, -3.2f, 3.2f);
    const float c2 = c * c;
    // Reaches exactly 1 at c = 3 (3 x 36 / 108) and only slightly above that at the clamp, so the
    // output stays close to the range -1..1.
    return c * (27.0f + c2) / (27.0f + 9.0f * c2);
}

float panGainLeft (float pan) noexcept
{
    return std::sqrt ((1.0f - pan) * 0.5f);
}

float panGainRight (float pan) noexcept
{
    return std::sqrt ((1.0f + pan) * 0.5f);
}

float centsToRatio (float cents) noexcept
{
    return std::exp2 (cents / 1200.0f);
}

float voiceRandomFromSeed (std::uint32_t x) noexcept
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // The top 24 bits are divided by 2^24 - 1, so the result covers 0 to 1 inclusive.
    return static_cast<float> (x >> 8) / 16777215.0f;
}

int modulationUpdateInterval (int cpuQuality, bool relieved) noexcept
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
