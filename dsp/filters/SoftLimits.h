#pragma once

#include "dsp/filters/FilterFastMath.h"

#include <algorithm>
#include <cmath>

// Bounded saturators for states inside feedback loops: unlike the rational clips they never flatten
// completely, so a loop keeps its gain structure while its states stay finite.
namespace rsq::dsp
{
// c tanh(x / c) with c = clamp(2 / max(k, 0.05), 3, 16); 0 for a non-finite x.
inline float softLimitTanh (float x, float damping) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    const float c = std::clamp (2.0f / std::max (damping, 0.05f), 3.0f, 16.0f);
    return c * fastTanh (x / c);
}

// 3 tanh(clamp(0.33 x, -5, 5)); 0 for a non-finite x.
inline float softLimit3 (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;
    return 3.0f * fastTanh (std::clamp (0.33f * x, -5.0f, 5.0f));
}

// y = softLimit3(y + a (x - y)); returns the new y.
inline float softLimitedOnePole (float x, float& y, float a) noexcept
{
    y = softLimit3 (y + a * (x - y));
    return y;
}
} // namespace rsq::dsp
