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
    if (ax < 2.5f)
    {
        // Padé approximant [7/6]: relative error below 3e-7 up to 2.5, exact at 0.
        const float x2 = x * x;
        const float num = x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2)));
        const float den = 135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2));
        return num / den;
    }
    // (1 - e^-2|x|) / (1 + e^-2|x|): no overflow for large |x|; NaN falls through to here.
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
