#pragma once

// The six distortion curves and the sub-sample passes that run them. Written as templates over
// the value type: a sample's sub-samples are shaped four at a time when their count allows.

#include "dsp/fx/Distortion.h"
#include "dsp/fx/DistortionShapers.h"
#include "dsp/fx/DistortionVoicing.h"

#include <algorithm>
#include <cstddef>

namespace rsq::dsp::distortion
{
inline constexpr float distortionPi = 3.14159265358979323846f;

// Antiderivative anti-aliasing of tanh(k x) over the sub-samples of one sample. args holds the
// arguments in order; the channel's previous argument and antiderivative value come first.
template <std::size_t count>
void antialiasedTanhPass (DistortionChannel& channel, const float* args, float k, float* results) noexcept
{
    const float d = std::clamp (k, 0.1f, 8.0f);
    float c[count + 1];
    float antiderivative[count + 1];
    lanes::forEachLane<count> ([&]<typename T> (std::size_t i) {
        const T ci = lanes::clampTo (lanes::loadAs<T> (args + i), -8.0f, 8.0f);
        lanes::store (c + i + 1, ci);
        // F = L(d c) / d, the antiderivative of tanh(d c) with respect to c.
        lanes::store (antiderivative + i + 1, tanhAntiderivative (lanes::clampTo (ci * d, -32.0f, 32.0f)) / d);
    });
    // A fresh state takes the first argument as its previous one: the difference is then 0 and
    // the fallback below gives tanh(d c) exactly, the direct value of a first call.
    if (! channel.antiderivativeStarted)
    {
        channel.antiderivativeLastInput = c[1];
        channel.antiderivativeLastValue = antiderivative[1];
        channel.antiderivativeStarted = true;
    }
    c[0] = channel.antiderivativeLastInput;
    antiderivative[0] = channel.antiderivativeLastValue;

    lanes::forEachLane<count> ([&]<typename T> (std::size_t i) {
        const T previous = lanes::loadAs<T> (c + i);
        const T current = lanes::loadAs<T> (c + i + 1);
        const T delta = current - previous;
        // y = (F - F1) / (c - c1); near-equal arguments fall back to tanh at their midpoint,
        // which is rare enough to be worked out only when some lane needs it.
        T y = (lanes::loadAs<T> (antiderivative + i + 1) - lanes::loadAs<T> (antiderivative + i)) / delta;
        const auto near = lanes::absOf (delta) <= T (0.00001f);
        if (lanes::any (near))
            y = lanes::select (near, expTanh ((previous + current) * 0.5f * d), y);
        lanes::store (results + i, lanes::select (lanes::isFinite (y), lanes::clampTo (y, -1.2f, 1.2f), T (0.0f)));
    });
    channel.antiderivativeLastInput = c[count];
    channel.antiderivativeLastValue = antiderivative[count];
}

template <DistortionType type>
constexpr bool usesAntiderivative = type == DistortionType::hardDiode || type == DistortionType::warmTape;

// The curve of one sub-sample: a is the driven input, f the follower after its update, ad the
// anti-aliased tanh of the types that use one.
template <DistortionType type, typename T>
T curve (T a, T f, T ad) noexcept
{
    constexpr const DistortionVoicing& voicing = distortionVoicings[static_cast<int> (type)];
    T y;
    if constexpr (type == DistortionType::softTube)
    {
        const T c = a * 0.66f + f * 0.42f;
        y = warmSaturate (c * 0.46f + f * 0.28f, 0.44f) * 0.38f + biasedSoftClip (c * 0.88f, 0.095f, 0.88f) * 0.76f
            + c * c * 0.018f;
    }
    else if constexpr (type == DistortionType::hardDiode)
    {
        const T d = a * 1.22f + f * 0.05f;
        y = ad * 0.66f + softKnee (d * 0.98f, 0.42f, 5.4f) * 0.3f
            + fastmath::sin (lanes::clampTo (d * (0.54f * distortionPi), -distortionPi, distortionPi)) * 0.05f;
    }
    else if constexpr (type == DistortionType::asymmetricDrive)
    {
        const T c = a * 0.86f + 0.16f + f * 0.085f;
        const T positive = biasedSoftClip (c * 1.06f, 0.046f, 1.02f);
        const T negative = rationalClip (lanes::clampTo (c * -0.2912f, -2.2f, 2.2f)) * -0.78f;
        y = rationalClip (lanes::clampTo ((f + a) * 0.14f, -2.2f, 2.2f)) * 0.12f
            + lanes::select (c >= T (0.0f), positive, negative) - 0.105f;
    }
    else if constexpr (type == DistortionType::warmTape)
    {
        const T c = a * 0.46f + f * 0.64f;
        y = (a - f) * 0.008f + ad * 0.2f + rationalClip (lanes::clampTo ((a * 0.1f + f * 0.58f) * 0.48f, -2.2f, 2.2f)) * 0.3f
            + warmSaturate (c * 0.82f, 0.55f) * 0.72f;
    }
    else if constexpr (type == DistortionType::cleanClip)
    {
        const T d = a * 1.02f + f * 0.04f;
        y = softKnee (d, 0.58f, 4.1f) * 0.94f + expTanh (d * 1.6f) * 0.08f;
    }
    else
    {
        const T c = triangleFold (a * 1.92f + f * 0.24f);
        y = warmSaturate (a * 0.34f, 0.42f) * 0.18f + fastmath::sin (lanes::clampTo (c * (0.92f * distortionPi), -distortionPi, distortionPi)) * 0.22f
            + rationalClip (lanes::clampTo (c * 1.08f, -2.2f, 2.2f)) * 0.58f;
    }
    return lanes::clampTo (y, -voicing.outputLimit, voicing.outputLimit);
}

// Shapes `count` sub-samples (inputs, in order) and returns their sum. The follower and the
// antiderivative state advance once per sub-sample, in order; the curves then run over all
// sub-samples side by side.
template <DistortionType type, std::size_t count>
float shapeSum (DistortionChannel& channel, const float* inputs, float preGain) noexcept
{
    constexpr const DistortionVoicing& voicing = distortionVoicings[static_cast<int> (type)];

    float a[count];
    float f[count];
    float ad[count] = {};
    // f = f + (a - f) k
    float follower = channel.follower;
    for (std::size_t i = 0; i < count; ++i)
    {
        a[i] = std::clamp (preGain * inputs[i], -12.0f, 12.0f);
        follower += (a[i] - follower) * voicing.followerCoefficient;
        f[i] = follower;
    }
    channel.follower = follower;

    if constexpr (usesAntiderivative<type>)
    {
        float args[count];
        for (std::size_t i = 0; i < count; ++i)
            args[i] = type == DistortionType::hardDiode ? 1.22f * a[i] + 0.05f * f[i] : 0.4f * (0.46f * a[i] + 0.64f * f[i]);
        antialiasedTanhPass<count> (channel, args, type == DistortionType::hardDiode ? 2.65f : 1.12f, ad);
    }

    float shaped[count];
    lanes::forEachLane<count> ([&]<typename T> (std::size_t i) {
        lanes::store (shaped + i, curve<type> (lanes::loadAs<T> (a + i), lanes::loadAs<T> (f + i), lanes::loadAs<T> (ad + i)));
    });

    float sum = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        sum += shaped[i];
    return sum;
}

template <DistortionType type>
float shapeAs (DistortionChannel& channel, float x, float preGain) noexcept
{
    return shapeSum<type, 1> (channel, &x, preGain);
}
} // namespace rsq::dsp::distortion
