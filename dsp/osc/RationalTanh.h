#pragma once

#include <algorithm>

namespace rsq::dsp
{
// A cheap tanh substitute that most oscillator paths end with. The clamp keeps it on its rising
// branch, so the result stays within about +-0.997 for any input.
// R(x) = x (27 + x^2) / (27 + 9 x^2), x limited to -2.4..2.4
inline float rationalTanh (float x) noexcept
{
    x = std::clamp (x, -2.4f, 2.4f);
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}
} // namespace rsq::dsp
