#pragma once

#include <cmath>

// tanh and tan for the filter cores, which call them several times per sub-step of every voice's
// filters. The C library's float versions cost 30-40 ns each; these stay within a few float ulps
// over the ranges the cores use and cost a fraction of that.
namespace rsq::dsp
{
// tanh(x), relative error below 1e-6 everywhere; NaN stays NaN, ±inf gives ±1.
inline float fastTanh (float x) noexcept
{
    const float ax = std::abs (x);
    if (ax < 0.125f)
    {
        // Taylor series: x - x³/3 + 2x⁵/15 - 17x⁷/315; the next term is below 1e-9 here.
        const float x2 = x * x;
        return x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f))));
    }
    // (1 - e^-2|x|) / (1 + e^-2|x|): no cancellation for |x| >= 0.125, no overflow for large |x|.
    const float t = std::exp (-2.0f * ax);
    return std::copysign ((1.0f - t) / (1.0f + t), x);
}

// tan(x) for 0 <= x <= 1.2 (the prewarp of a cutoff up to 0.38 of the rate): Padé approximant of
// order [7/6], relative error below 2e-10 before float rounding.
inline float fastTan (float x) noexcept
{
    const float x2 = x * x;
    const float num = x * (135135.0f + x2 * (-17325.0f + x2 * (378.0f - x2)));
    const float den = 135135.0f + x2 * (-62370.0f + x2 * (3150.0f - 28.0f * x2));
    return num / den;
}
} // namespace rsq::dsp
