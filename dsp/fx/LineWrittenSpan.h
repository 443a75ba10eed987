#pragma once

// How many samples a ring line has received since its last clear. A sample older than that reads as
// 0, so clearing a line costs the same whatever it held and sounds exactly like zeroing every sample:
// a reset on the audio thread never walks megabytes of delay memory.
//
// The line keeps its own samples and write index (the position written next); it calls `noteWrite`
// after every write, `clear` (with its write index back to 0) instead of zeroing, and reads each
// sample through `sampleAt`.

#include <algorithm>

namespace rsq::dsp
{
struct LineWrittenSpan
{
    int count = 0; // 0..length of the line

    void clear() noexcept { count = 0; }

    void noteWrite (int lineLength) noexcept { count = std::min (count + 1, lineLength); }

    // Whether the sample at `index` was written since the last clear. `mask` is the line's length
    // minus 1 (a power of two minus 1); the newest sample, at writeIndex - 1, has age 0.
    bool holds (int index, int writeIndex, int mask) const noexcept { return ((writeIndex - 1 - index) & mask) < count; }

    // samples[index] when it was written since the last clear, else 0. `index` is within 0..mask.
    float sampleAt (const float* samples, int index, int writeIndex, int mask) const noexcept
    {
        return holds (index, writeIndex, mask) ? samples[index] : 0.0f;
    }
};
} // namespace rsq::dsp
