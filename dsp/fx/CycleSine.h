#pragma once

// sin(2 pi cycles) for any finite number of cycles, for the effects' slow oscillators: folded onto
// one cycle, then the polynomial sine (absolute error below 3e-7).

#include "dsp/fx/DistortionFastMath.h"

#include <cmath>

namespace rsq::dsp
{
inline float fractionOf (float x) noexcept
{
    return x - std::floor (x);
}

inline float sineOfCycles (float cycles) noexcept
{
    constexpr float twoPi = 6.28318530717958647692f;
    constexpr float pi = 3.14159265358979323846f;
    // sin(a) = -sin(a - pi), with a - pi within -pi..pi.
    return -fastmath::sin (twoPi * fractionOf (cycles) - pi);
}
} // namespace rsq::dsp
