#pragma once

// The stateless waveshaping curves of the distortion processor. Each is a template over the value
// type, so that the processor can shape four sub-samples at once (lanes::Float4) and callers with
// a single value use it as a plain float function. They sit inline in this header because the
// processor evaluates up to eight of them per channel and sample.

#include "dsp/fx/DistortionFastMath.h"
#include "dsp/fx/DistortionLanes.h"

namespace rsq::dsp
{
// tanh from a single exp, (1 - e) / (1 + e) with e = exp(-2 |x|): within 3e-7 of std::tanh.
// Beyond |x| = 9 tanh is 1 in float; stopping there keeps exp away from its underflow.
template <typename T>
[[gnu::always_inline]] inline T expTanh (T x) noexcept
{
    const T e = fastmath::exp (lanes::minOf (lanes::absOf (x), T (9.0f)) * -2.0f);
    return lanes::copySign ((T (1.0f) - e) / (e + 1.0f), x);
}

// Rational saturation x (27 + x^2) / (27 + 9 x^2): follows tanh closely up to |x| = 3, where it
// reaches 1 with zero slope. Callers clamp the argument to the range their curve is voiced for.
template <typename T>
T rationalClip (T x) noexcept
{
    const T x2 = x * x;
    return x * (x2 + 27.0f) / (x2 * 9.0f + 27.0f);
}

// A rounded saturation: mostly the rational curve with a softer tanh blended in. k (0..1) raises
// the gain into both parts, so higher values bend the curve earlier.
template <typename T>
T warmSaturate (T x, float k) noexcept
{
    const float c = std::clamp (k, 0.0f, 1.0f);
    const T d = lanes::clampTo (x * (0.84f + 0.24f * c), -3.0f, 3.0f);
    const T f = lanes::clampTo (d * (0.68f + 0.18f * c), -2.2f, 2.2f);
    return expTanh (d * (0.34f + 0.14f * c)) * 0.14f + rationalClip (f) * 0.86f;
}

// Soft clip of a biased input with a small square term, which gives even harmonics. The bias's own
// output is subtracted, so an input of 0 gives exactly 0.
template <typename T>
T biasedSoftClip (T x, float b, float k) noexcept
{
    const auto curve = [k] (auto v) noexcept { return rationalClip (lanes::clampTo ((v + v * v * 0.055f) * k, -2.2f, 2.2f)); };
    const T d = lanes::clampTo (x + b, -2.6f, 2.6f);
    return curve (d) - curve (b);
}

// Untouched up to the threshold t, then a tanh knee of steepness k that approaches 1.
template <typename T>
T softKnee (T x, float t, float k) noexcept
{
    const T magnitude = lanes::absOf (x);
    const T knee = lanes::copySign (expTanh ((magnitude - t) * k) * (1.0f - t) + t, x);
    return lanes::select (magnitude <= T (t), x, knee);
}

// ln(cosh y), the antiderivative of tanh, written as |y| - ln 2 + ln(1 + exp(-2 |y|)), which needs
// no cosh and cannot overflow. Beyond |y| = 12 the last term is below float resolution.
template <typename T>
[[gnu::always_inline]] inline T tanhAntiderivative (T y) noexcept
{
    constexpr float ln2 = 0.69314718f;
    const T magnitude = lanes::absOf (y);
    const T tail = fastmath::log1pUnit (fastmath::exp (lanes::minOf (magnitude, T (12.0f)) * -2.0f));
    return magnitude - ln2 + lanes::select (magnitude > T (12.0f), T (0.0f), tail);
}

// Triangle wavefolder: up to three reflections at +-1, then a hard limit for inputs so large that
// three reflections do not bring them back.
template <typename T>
T triangleFold (T x) noexcept
{
    for (int reflection = 0; reflection < 3; ++reflection)
        x = lanes::select (x > T (1.0f), T (2.0f) - x, lanes::select (x < T (-1.0f), T (-2.0f) - x, x));
    return lanes::clampTo (x, -1.0f, 1.0f);
}
} // namespace rsq::dsp
