#pragma once

// The stateless waveshaping curves of the distortion processor. They sit inline in this header
// because the processor evaluates up to eight of them per channel and sample.

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
// tanh from a single exp, (1 - e) / (1 + e) with e = exp(-2 |x|): within 2e-7 of std::tanh and
// about three times faster, which matters at eight curve evaluations per channel and sample.
// Beyond |x| = 9 tanh is 1 in float; stopping there keeps exp out of its slow underflow path.
inline float expTanh (float x) noexcept
{
    const float e = std::exp (-2.0f * std::min (std::abs (x), 9.0f));
    return std::copysign ((1.0f - e) / (1.0f + e), x);
}

// Rational saturation x (27 + x^2) / (27 + 9 x^2): follows tanh closely up to |x| = 3, where it
// reaches 1 with zero slope. Callers clamp the argument to the range their curve is voiced for.
inline float rationalClip (float x) noexcept
{
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// A rounded saturation: mostly the rational curve with a softer tanh blended in. k (0..1) raises
// the gain into both parts, so higher values bend the curve earlier.
inline float warmSaturate (float x, float k) noexcept
{
    const float c = std::clamp (k, 0.0f, 1.0f);
    const float d = std::clamp ((0.84f + 0.24f * c) * x, -3.0f, 3.0f);
    const float f = std::clamp ((0.68f + 0.18f * c) * d, -2.2f, 2.2f);
    return 0.14f * expTanh ((0.34f + 0.14f * c) * d) + 0.86f * rationalClip (f);
}

// Soft clip of a biased input with a small square term, which gives even harmonics. The bias's own
// output is subtracted, so an input of 0 gives exactly 0.
inline float biasedSoftClip (float x, float b, float k) noexcept
{
    const auto curve = [k] (float v) noexcept
    { return rationalClip (std::clamp (k * (v + 0.055f * v * v), -2.2f, 2.2f)); };
    const float d = std::clamp (x + b, -2.6f, 2.6f);
    return curve (d) - curve (b);
}

// Untouched up to the threshold t, then a tanh knee of steepness k that approaches 1.
inline float softKnee (float x, float t, float k) noexcept
{
    const float magnitude = std::abs (x);
    if (magnitude <= t)
        return x;
    return std::copysign (t + (1.0f - t) * expTanh ((magnitude - t) * k), x);
}

// ln(cosh y), the antiderivative of tanh, written as |y| - ln 2 + ln(1 + exp(-2 |y|)): one exp and
// one log instead of cosh and log. Beyond |y| = 12 the last term is below float resolution.
inline float tanhAntiderivative (float y) noexcept
{
    constexpr float ln2 = 0.69314718f;
    const float magnitude = std::abs (y);
    if (magnitude > 12.0f)
        return magnitude - ln2;
    return magnitude - ln2 + std::log (1.0f + std::exp (-2.0f * magnitude));
}

// Triangle wavefolder: up to three reflections at +-1, then a hard limit for inputs so large that
// three reflections do not bring them back.
inline float triangleFold (float x) noexcept
{
    for (int reflection = 0; reflection < 3; ++reflection)
    {
        if (x > 1.0f)
            x = 2.0f - x;
        else if (x < -1.0f)
            x = -2.0f - x;
    }
    return std::clamp (x, -1.0f, 1.0f);
}
} // namespace rsq::dsp
