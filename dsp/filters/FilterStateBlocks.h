#pragma once

#include <cstdint>

// Which of a VoiceFilter's state blocks a family owns and a kernel runs on, as bit sets, so clearing
// and the silence test read from tables instead of chains of model tests.
namespace rsq::dsp
{
struct VoiceFilter;

using StateBlockMask = uint32_t;

namespace StateBlock
{
    inline constexpr StateBlockMask svf = 1u << 0;
    inline constexpr StateBlockMask proTpt = 1u << 1;
    inline constexpr StateBlockMask warm = 1u << 2;
    inline constexpr StateBlockMask ladder = 1u << 3;
    inline constexpr StateBlockMask diodeLadder = 1u << 4;
    inline constexpr StateBlockMask ota = 1u << 5;
    inline constexpr StateBlockMask diode = 1u << 6;
    inline constexpr StateBlockMask highpass = 1u << 7;
    inline constexpr StateBlockMask sallen = 1u << 8;
    inline constexpr StateBlockMask ms20 = 1u << 9;
    inline constexpr StateBlockMask peak = 1u << 10;
} // namespace StateBlock

// The Lite models run on the two state-variable stages of each channel.
inline constexpr StateBlockMask liteStateBlocks = StateBlock::svf;

// Blocks a family owns: what selecting one of its models clears.
StateBlockMask familyStateBlocks (int32_t family) noexcept;

// Blocks a kernel reads and writes (some lie outside its family's own).
StateBlockMask kernelStateBlocks (int32_t kernel) noexcept;

// Zeroes the blocks of both channels.
void clearStateBlocks (VoiceFilter& filter, StateBlockMask blocks) noexcept;

// Sum of |value| over every float of the blocks, both channels.
float stateBlockMagnitude (const VoiceFilter& filter, StateBlockMask blocks) noexcept;
} // namespace rsq::dsp
