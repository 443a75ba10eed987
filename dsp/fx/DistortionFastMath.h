#pragma once

// Branch-free exp, log(1 + e) and sin for the distortion curves, for float and for four lanes at
// once (DistortionLanes.h). Each stays within a few float rounding steps of the library function.

#include "dsp/fx/DistortionLanes.h"

namespace rsq::dsp::fastmath
{
// exp(x) for x within -87..88 (clamped): x = n ln 2 + r with |r| <= ln 2 / 2, exp(r) by a
// degree-7 polynomial, 2^n from the exponent bits. Relative error below 2e-7.
template <typename T>
T exp (T x) noexcept
{
    constexpr float log2e = 1.44269504f;
    constexpr float ln2High = 0.693359375f; // ln 2 split so that n ln2High is exact
    constexpr float ln2Low = -2.12194440e-4f;
    constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to a whole number

    x = lanes::clampTo (x, -87.0f, 88.0f);
    const T n = (x * log2e + roundingShift) - T (roundingShift);
    const T r = (x - n * ln2High) - n * ln2Low;
    // exp(r) = 1 + r + r^2 (1/2 + r/6 + r^2/24 + r^3/120 + r^4/720 + r^5/5040)
    const T tail = ((((T (1.9875691500e-4f) * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r + 4.1665795894e-2f) * r
                    + 1.6666665459e-1f) * r + 5.0000001201e-1f;
    return (tail * r * r + r + 1.0f) * lanes::powerOfTwo (n);
}

// ln(1 + e) for e within 0..1, as 2 atanh(s) with s = e / (2 + e) <= 1/3. Absolute error below
// 1e-7, and accurate for tiny e, where 1 + e would round away.
template <typename T>
T log1pUnit (T e) noexcept
{
    const T s = e / (e + 2.0f);
    const T s2 = s * s;
    // 2 (s + s^3/3 + s^5/5 + ... + s^13/13)
    const T series = (((((s2 * (1.0f / 13.0f) + 1.0f / 11.0f) * s2 + 1.0f / 9.0f) * s2 + 1.0f / 7.0f) * s2 + 1.0f / 5.0f) * s2
                      + 1.0f / 3.0f) * s2 + 1.0f;
    return s * series * 2.0f;
}

// sin(x) for x within -pi..pi: folded onto -pi/2..pi/2, then an odd degree-13 polynomial.
// Absolute error below 2e-7.
template <typename T>
T sin (T x) noexcept
{
    constexpr float pi = 3.14159265358979f;
    constexpr float halfPi = 1.57079632679490f;
    x = lanes::select (x > T (halfPi), T (pi) - x, lanes::select (x < T (-halfPi), T (-pi) - x, x));
    const T x2 = x * x;
    // x - x^3/3! + x^5/5! - ... - x^11/11! + x^13/13!
    const T p = (((((x2 * 1.6059043836822e-10f - 2.5052108385442e-8f) * x2 + 2.7557319223986e-6f) * x2 - 1.9841269841270e-4f) * x2
                  + 8.3333333333333e-3f) * x2 - 1.6666666666667e-1f) * x2 + 1.0f;
    return x * p;
}
} // namespace rsq::dsp::fastmath
