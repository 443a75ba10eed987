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

// Lanes for `total` sub-samples: a single one runs as a float, more are padded to whole Float4s.
constexpr std::size_t laneCount (std::size_t total) { return total == 1 ? 1 : (total + 3) / 4 * 4; }

// Antiderivative anti-aliasing of tanh(k x) over the sub-samples of one sample on each of
// `channels` channels. args holds count arguments per channel, in order, then zeros up to
// laneCount; each channel's previous argument and antiderivative value precede its first one.
template <std::size_t channels, std::size_t count>
void antialiasedTanhPass (DistortionChannel* const* states, const float* args, float k, float* results) noexcept
{
    constexpr std::size_t total = channels * count;
    constexpr std::size_t lanesUsed = laneCount (total);
    const float d = std::clamp (k, 0.1f, 8.0f);
    float c[lanesUsed];
    float antiderivative[lanesUsed];
    lanes::forEachLane<lanesUsed> ([&]<typename T> (std::size_t i) {
        const T ci = lanes::clampTo (lanes::loadAs<T> (args + i), -8.0f, 8.0f);
        lanes::store (c + i, ci);
        // F = L(d c) / d, the antiderivative of tanh(d c) with respect to c.
        lanes::store (antiderivative + i, tanhAntiderivative (lanes::clampTo (ci * d, -32.0f, 32.0f)) / d);
    });

    float previousC[lanesUsed];
    float previousF[lanesUsed];
    for (std::size_t channel = 0; channel < channels; ++channel)
    {
        DistortionChannel& state = *states[channel];
        const std::size_t first = channel * count;
        // A fresh state takes the first argument as its previous one: the difference is then 0
        // and the fallback below gives tanh(d c) exactly, the direct value of a first call.
        if (! state.antiderivativeStarted)
        {
            state.antiderivativeLastInput = c[first];
            state.antiderivativeLastValue = antiderivative[first];
            state.antiderivativeStarted = true;
        }
        previousC[first] = state.antiderivativeLastInput;
        previousF[first] = state.antiderivativeLastValue;
        for (std::size_t i = first + 1; i < first + count; ++i)
        {
            previousC[i] = c[i - 1];
            previousF[i] = antiderivative[i - 1];
        }
        state.antiderivativeLastInput = c[first + count - 1];
        state.antiderivativeLastValue = antiderivative[first + count - 1];
    }
    for (std::size_t i = total; i < lanesUsed; ++i)
    {
        previousC[i] = 1.0f; // padding: keeps its lanes off the midpoint fallback
        previousF[i] = 0.0f;
    }

    lanes::forEachLane<lanesUsed> ([&]<typename T> (std::size_t i) {
        const T previous = lanes::loadAs<T> (previousC + i);
        const T current = lanes::loadAs<T> (c + i);
        const T delta = current - previous;
        // y = (F - F1) / (c - c1); near-equal arguments fall back to tanh at their midpoint,
        // which is rare enough to be worked out only when some lane needs it.
        T y = (lanes::loadAs<T> (antiderivative + i) - lanes::loadAs<T> (previousF + i)) / delta;
        const auto near = lanes::absOf (delta) <= T (0.00001f);
        if (lanes::any (near))
            y = lanes::select (near, expTanh ((previous + current) * 0.5f * d), y);
        lanes::store (results + i, lanes::select (lanes::isFinite (y), lanes::clampTo (y, -1.2f, 1.2f), T (0.0f)));
    });
}

template <DistortionType type>
constexpr bool usesAntiderivative = type == DistortionType::hardDiode || type == DistortionType::warmTape;

// The curve of one sub-sample: a is the driven input, f the follower after its update, ad the
// anti-aliased tanh of the types that use one.
template <DistortionType type, typename T>
[[gnu::always_inline]] inline T curve (T a, T f, T ad) noexcept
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

// Shapes `count` sub-samples per channel (inputs: count per channel, in order) and writes each
// channel's sum. The follower and the antiderivative state advance once per sub-sample, in order;
// the curves then run over the sub-samples of all channels side by side.
template <DistortionType type, std::size_t channels, std::size_t count>
void shapeSums (DistortionChannel* const* states, const float* inputs, float preGain, float* sums) noexcept
{
    constexpr const DistortionVoicing& voicing = distortionVoicings[static_cast<int> (type)];
    constexpr std::size_t total = channels * count;
    constexpr std::size_t lanesUsed = laneCount (total);

    float a[lanesUsed] = {};
    float f[lanesUsed] = {};
    float ad[lanesUsed] = {};
    for (std::size_t channel = 0; channel < channels; ++channel)
    {
        // f = f + (a - f) k
        float follower = states[channel]->follower;
        for (std::size_t i = channel * count; i < (channel + 1) * count; ++i)
        {
            a[i] = std::clamp (preGain * inputs[i], -12.0f, 12.0f);
            follower += (a[i] - follower) * voicing.followerCoefficient;
            f[i] = follower;
        }
        states[channel]->follower = follower;
    }

    if constexpr (usesAntiderivative<type>)
    {
        float args[lanesUsed] = {};
        for (std::size_t i = 0; i < total; ++i)
            args[i] = type == DistortionType::hardDiode ? 1.22f * a[i] + 0.05f * f[i] : 0.4f * (0.46f * a[i] + 0.64f * f[i]);
        antialiasedTanhPass<channels, count> (states, args, type == DistortionType::hardDiode ? 2.65f : 1.12f, ad);
    }

    float shaped[lanesUsed];
    lanes::forEachLane<lanesUsed> ([&]<typename T> (std::size_t i) {
        lanes::store (shaped + i, curve<type> (lanes::loadAs<T> (a + i), lanes::loadAs<T> (f + i), lanes::loadAs<T> (ad + i)));
    });

    for (std::size_t channel = 0; channel < channels; ++channel)
    {
        float sum = 0.0f;
        for (std::size_t i = channel * count; i < (channel + 1) * count; ++i)
            sum += shaped[i];
        sums[channel] = sum;
    }
}

template <DistortionType type>
float shapeAs (DistortionChannel& channel, float x, float preGain) noexcept
{
    DistortionChannel* const states[1] = { &channel };
    float sum = 0.0f;
    shapeSums<type, 1, 1> (states, &x, preGain, &sum);
    return sum;
}
} // namespace rsq::dsp::distortion
