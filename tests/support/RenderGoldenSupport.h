#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reduces a render to a hash of its float bit patterns, so a rework meant to leave the sound alone
// can prove that not one output bit moved.
namespace rsq::dsp::render_golden
{
inline std::uint32_t floatBits (float v) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return bits;
}

// FNV-1a over 32-bit words.
inline std::uint64_t hashWord (std::uint64_t h, std::uint32_t word) noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        h ^= (word >> (8 * i)) & 0xffu;
        h *= 0x100000001b3ull;
    }
    return h;
}

inline constexpr std::uint64_t hashStart = 0xcbf29ce484222325ull;

// Hashes a render sample by sample into `digest` and keeps the bit patterns of the samples at the
// probe positions: left probes first, then right probes.
template <typename Digest, std::size_t ProbeCount>
struct DigestWriter
{
    Digest& digest;
    const std::array<int, ProbeCount>& probeIndices;
    std::uint64_t hash = hashStart;
    std::size_t probe = 0;

    void add (int index, float left, float right) noexcept
    {
        const std::uint32_t l = floatBits (left), r = floatBits (right);
        hash = hashWord (hashWord (hash, l), r);
        if (probe < ProbeCount && index == probeIndices[probe])
        {
            digest.probes[probe] = l;
            digest.probes[probe + ProbeCount] = r;
            ++probe;
        }
    }

    void finish() noexcept { digest.hash = hash; }
};
} // namespace rsq::dsp::render_golden
