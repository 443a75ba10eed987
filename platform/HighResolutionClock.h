#pragma once

#include <cstdint>

namespace rsq::platform
{
// A monotonic high-resolution tick source for block timing. Plain function pointers so that tests
// can substitute a scripted clock without a virtual call on the audio thread.
struct TickSource
{
    int64_t (*now)() = nullptr;
    int64_t ticksPerSecond = 1;
};

int64_t highResolutionTicks() noexcept;
int64_t highResolutionTicksPerSecond() noexcept;

// The system clock as a tick source.
TickSource systemTickSource() noexcept;
} // namespace rsq::platform
