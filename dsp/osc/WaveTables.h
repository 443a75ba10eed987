#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace rsq::dsp
{
// Three read-only tables shared by every oscillator of every voice. Each is built once on first
// use (a function-local static, so concurrent first users wait for the one build) and only read
// afterwards. VoiceOscillator::prepare touches all three so the audio thread never builds them.
// None depends on the sample rate.

inline constexpr int waveTableSize = 2048;
inline constexpr int waveTableMask = waveTableSize - 1;

// Ramp: entry i = 2 i / 2048 - 1, from -1 up to 0.9990234. Feeds the saws of the unison stack.
using RampTable = std::array<float, waveTableSize>;
RampTable buildRampTable();
inline const RampTable& rampTable()
{
    static const RampTable table = buildRampTable();
    return table;
}

// Four 2048-entry single-cycle shapes laid out back to back, x = i / 2048.
enum class AuxWave : int
{
    sine = 0,     // sin(2 pi x)
    saw = 1,      // 2x - 1
    square = 2,   // +1 below x = 0.5, -1 from there on
    triangle = 3, // 1 - 4 |x - 0.5|: -1 at x = 0, +1 at x = 0.5
};
inline constexpr int auxWaveCount = 4;
using AuxWaveTables = std::array<float, auxWaveCount * waveTableSize>;
AuxWaveTables buildAuxWaveTables();
inline const AuxWaveTables& auxWaveTable()
{
    static const AuxWaveTables tables = buildAuxWaveTables();
    return tables;
}

// Copies of the ramp and of the auxiliary sine, saw and triangle with entry 0 repeated at entry 2048, so the
// run kernels fetch an interpolation pair with one load; they read exactly what readRamp and
// readAux read.
struct GuardedCycles
{
    using Cycle = std::array<float, waveTableSize + 1>;
    Cycle ramp {}, sine {}, saw {}, triangle {};
};
GuardedCycles buildGuardedCycles();
inline const GuardedCycles& guardedCycles()
{
    static const GuardedCycles cycles = buildGuardedCycles();
    return cycles;
}

// Mip-mapped band-limited single cycles: four sets of eight levels of 2049 floats, set after set,
// level after level. Entry 2048 repeats entry 0 so interpolation never wraps. Every level is
// normalised to a peak of exactly 1 over entries 0..2047.
enum class BandLimitedSet : int
{
    saw = 0,
    square = 1,
    pulse = 2, // fixed width 0.36
    stack = 3, // a thicker saw of three detuned copies
};
inline constexpr int bandLimitedSetCount = 4;
inline constexpr int bandLimitedLevelCount = 8;
inline constexpr int bandLimitedLevelSize = waveTableSize + 1;
using BandLimitedTables =
    std::array<float, bandLimitedSetCount * bandLimitedLevelCount * bandLimitedLevelSize>;
// Built on the heap (256 KB would strain the building thread's stack) and kept until exit.
std::unique_ptr<const BandLimitedTables> buildBandLimitedTables();
inline const BandLimitedTables& bandLimitedTables()
{
    static const std::unique_ptr<const BandLimitedTables> tables = buildBandLimitedTables();
    return *tables;
}

// Highest harmonic held by each level: 768 at level 0, halving down to 6 at level 7.
// clang-format off
//                                                              level:  0    1    2    3   4   5   6  7
inline constexpr std::array<int, bandLimitedLevelCount> bandLimitedHarmonics { 768, 384, 192, 96, 48, 24, 12, 6 };
// clang-format on

// First entry of one level of one set.
inline const float* bandLimitedLevel (BandLimitedSet set, int level) noexcept
{
    return bandLimitedTables().data()
           + (static_cast<int> (set) * bandLimitedLevelCount + level) * bandLimitedLevelSize;
}

// The level whose harmonics fit an oscillator running at `increment` cycles per sample:
// r = 0.5 / inc harmonics fit below Nyquist; level 0 from r >= 512, one level up per halving of r,
// level 7 below r = 8. A level thus holds up to 1.5 times what fits at the top of its range.
int mipLevelForIncrement (float increment) noexcept;

// frac(x) = x - floor(x), in 0..1; all oscillator phases wrap with it.
inline float wrapPhase (float x) noexcept
{
    return x - std::floor (x);
}

// wrapPhase (phase + inc) with a short dependency chain for the phase walks of the oscillators:
// for a sum in 0..2 the floor is 0 or 1, so a compare replaces the float-to-int round trip; any
// other sum (negative, 2 or more, NaN) takes wrapPhase itself. Same result bit for bit.
inline float advancePhase (float phase, float inc) noexcept
{
    const float x = phase + inc;
    if (x >= 0.0f && x < 2.0f)
        return x >= 1.0f ? x - 1.0f : x;
    return wrapPhase (x);
}

// Linear interpolation in a 2048-entry cycle that wraps from the last entry back to the first.
inline float readWrappedCycle (const float* table, float phase) noexcept
{
    const float x = wrapPhase (phase) * static_cast<float> (waveTableSize);
    const int i = static_cast<int> (x);
    const float f = x - static_cast<float> (i);
    const float a = table[i & waveTableMask];
    const float b = table[(i + 1) & waveTableMask];
    return a + (b - a) * f;
}

inline float readRamp (float phase) noexcept
{
    return readWrappedCycle (rampTable().data(), phase);
}

inline float readAux (AuxWave wave, float phase) noexcept
{
    return readWrappedCycle (auxWaveTable().data() + static_cast<int> (wave) * waveTableSize, phase);
}

// Linear interpolation in one band-limited level, using its guard entry instead of wrapping.
inline float readBandLimited (BandLimitedSet set, int level, float phase) noexcept
{
    const float* table = bandLimitedLevel (set, level);
    const float x = wrapPhase (phase) * static_cast<float> (waveTableSize);
    const int whole = static_cast<int> (x);
    const float f = x - static_cast<float> (whole);
    const int i = whole & waveTableMask;
    return table[i] + (table[i + 1] - table[i]) * f;
}
} // namespace rsq::dsp
