#pragma once

// One side of the dual delay: a ring of 2^19 samples (almost 11 s at 48 kHz, 2.7 s at 192 kHz) and
// the filter and colour states of its wet and feedback paths.

#include "dsp/fx/LineWrittenSpan.h"

#include <array>

namespace rsq::dsp
{
struct DelayLine
{
    static constexpr int length = 524288; // 2^19: positions wrap with the mask
    static constexpr int mask = length - 1;
    static constexpr double minimumDelaySamples = 1.0; // reads the newest sample
    static constexpr double maximumDelaySamples = 524284.0;

    // Not initialised: nothing older than the last clear is read (LineWrittenSpan), so the ring's
    // pages stay untouched until the line is used.
    std::array<float, length> samples;
    int writeIndex = 0; // the position written next; it holds the oldest sample
    LineWrittenSpan written;
    float feedbackS1 = 0.0f;
    float feedbackS2 = 0.0f;
    float wetS1 = 0.0f;
    float wetS2 = 0.0f;
    float colourEnvelope = 0.0f;
    float colourFollower = 0.0f;

    // Sounds exactly like zeroing every sample, in constant time; write index and the six filter
    // and colour states 0.
    void clear() noexcept;

    // x at the write index, which then advances.
    void write (float x) noexcept;

    // Catmull-Rom interpolation `delaySamples` before the write index: 1 reads the newest sample.
    // The delay is held within 1..524,284 samples, one that is not a number reads at 1; a result
    // that is not finite is 0.
    float readCubic (double delaySamples) const noexcept;
};
} // namespace rsq::dsp
