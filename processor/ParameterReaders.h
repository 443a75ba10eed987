#pragma once

// Readers of one live parameter value, as the snapshot fill uses them on the audio thread: one
// relaxed load each, no lock, no allocation.
//
// A null pointer (parameter not bound) and a non-finite value both read as the caller's fallback.
// The parameter state accepts whatever a host state block or automation hands it, and "nan" or
// "inf" must never reach the engine, least of all through a float-to-int conversion of NaN.

#include <atomic>
#include <cmath>

namespace rsq::dsp
{
using RawParameterValue = std::atomic<float>;

// The audio thread may never wait on a value another thread is writing.
static_assert (RawParameterValue::is_always_lock_free);

// On at 0.5 and above.
inline bool readBoolParameter (const RawParameterValue* value, bool fallback) noexcept
{
    if (value == nullptr)
        return fallback;

    const float plain = value->load (std::memory_order_relaxed);
    return std::isfinite (plain) ? plain >= 0.5f : fallback;
}

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). No clamp: the caller clamps to
// the field's range.
inline int readIntParameter (const RawParameterValue* value, int fallback) noexcept
{
    if (value == nullptr)
        return fallback;

    const float plain = value->load (std::memory_order_relaxed);
    if (! std::isfinite (plain))
        return fallback;

    // Far beyond every field's range, and inside int's, so the conversion is always defined and
    // the caller's clamp gives the same answer as it would for the unbounded value.
    constexpr float limit = 1.0e9f;
    return static_cast<int> (std::round (std::fmin (std::fmax (plain, -limit), limit)));
}

inline float readFloatParameter (const RawParameterValue* value, float fallback) noexcept
{
    if (value == nullptr)
        return fallback;

    const float plain = value->load (std::memory_order_relaxed);
    return std::isfinite (plain) ? plain : fallback;
}
} // namespace rsq::dsp
