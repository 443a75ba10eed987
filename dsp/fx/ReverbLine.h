#pragma once

// One delay line of the reverb: a power-of-two ring of samples with the position written next, read
// by linear interpolation and written through a clamp, plus the allpass built on it. A clear costs
// the same whatever the line held (the tank clears itself on the audio thread whenever its mix
// reaches 0) and sounds exactly like zeroing the ring.

#include "dsp/fx/LineWrittenSpan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace rsq::dsp
{
// Not finite gives 0, else clamped to -8..8: the bound on every sum inside the reverb.
inline float limit8 (float x) noexcept
{
    return std::isfinite (x) ? std::clamp (x, -8.0f, 8.0f) : 0.0f;
}

template <int Length, int WriteLimitThousandths>
struct ReverbLine
{
    static_assert ((Length & (Length - 1)) == 0, "line lengths are powers of two");
    static constexpr int mask = Length - 1;
    static constexpr float minDelay = 1.0f;
    static constexpr float maxDelay = static_cast<float> (Length - 3);
    static constexpr float writeLimit = static_cast<float> (WriteLimitThousandths) / 1000.0f;

    // Not initialised: nothing older than the last clear is read, so the ring's pages stay
    // untouched until the line is used.
    std::array<float, static_cast<size_t> (Length)> samples;
    int writeIndex = 0; // the position written next
    LineWrittenSpan written;

    // Sample at a whole delay (1 is the newest); older than the last clear reads 0.
    float at (int delay) const noexcept
    {
        return written.sampleAt (samples.data(), (writeIndex - delay) & mask, writeIndex, mask);
    }

    // Delay in samples, clamped to minDelay..maxDelay; a delay that is not finite reads at minDelay.
    float read (float delay) const noexcept
    {
        const float d = std::isfinite (delay) ? std::clamp (delay, minDelay, maxDelay) : minDelay;
        const int whole = static_cast<int> (d);
        const float fraction = d - static_cast<float> (whole);
        const float newer = at (whole);
        // The write clamp keeps every stored sample within +-1.5, so the result is finite and inside +-8.
        return newer + (at (whole + 1) - newer) * fraction;
    }

    void write (float x) noexcept
    {
        samples[static_cast<size_t> (writeIndex)] = std::clamp (limit8 (x), -writeLimit, writeLimit);
        writeIndex = (writeIndex + 1) & mask;
        written.noteWrite (Length);
    }

    // y = read(d); w = x + g y, written; the output is y - g w.
    float allpass (float x, float delay, float gain) noexcept
    {
        const float y = read (delay);
        const float w = limit8 (x + gain * y);
        write (w);
        return limit8 (y - gain * w);
    }

    // The old samples stay in the ring but are never read again.
    void clear() noexcept
    {
        writeIndex = 0;
        written.clear();
    }
};
} // namespace rsq::dsp
