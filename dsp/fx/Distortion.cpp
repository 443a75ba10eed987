#include "dsp/fx/Distortion.h"

#include "dsp/fx/DistortionShapers.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float pi = 3.14159265358979323846f;
constexpr double twoPi = 6.28318530717958647692;
constexpr double dcBlockerHz = 12.0;
constexpr float toneHz = 4200.0f;
constexpr float silentMix = 0.00001f;
constexpr float mixedLimit = 1.35f;
constexpr float channelLimit = 1.5f;

// The character of each distortion type beyond its curve.
struct DistortionVoicing
{
    float typeGain;            // factor on the drive pre-gain
    float compensation;        // c of h / (1 + drive c)
    float followerCoefficient; // per sub-sample, independent of the rate
    float outputLimit;         // clamp of the curve's output
    float bodyHz;              // low band added back as body
    float presenceHz;          // above this the presence band starts
    float bodyBase;            // body weight = base + perDrive * drive
    float bodyPerDrive;
    float presenceBase;        // presence weight = base + perDrive * drive
    float presencePerDrive;
};

// "Hard Diode" and "Math Fold" add a low rumble 0.018 drive body: it sits in their body weight.
// clang-format off
constexpr DistortionVoicing voicings[distortionTypeCount] = {
    //                     gain   comp   follower limit  bodyHz  presHz   body    body/drv pres    pres/drv
    /* Soft Tube */        {1.00f, 0.98f, 0.0022f, 1.10f, 240.0f, 6200.0f, 0.082f, 0.092f,  0.0f,   -0.062f},
    /* Hard Diode */       {1.56f, 1.12f, 0.0009f, 1.18f, 240.0f, 6200.0f, 0.0f,   0.018f,  0.026f,  0.052f},
    /* Asymmetric Drive */ {1.16f, 0.98f, 0.0012f, 1.12f, 240.0f, 6200.0f, 0.056f, 0.06f,   0.0f,   -0.032f},
    /* Warm Tape */        {0.98f, 0.86f, 0.0052f, 1.06f, 180.0f, 6200.0f, 0.135f, 0.11f,  -0.07f,  -0.11f},
    /* Clean Clip */       {1.12f, 0.76f, 0.0006f, 1.04f, 240.0f, 6200.0f, 0.0f,   0.0f,    0.018f,  0.035f},
    /* Math Fold */        {1.70f, 1.30f, 0.0018f, 1.16f, 240.0f, 7600.0f, 0.0f,   0.018f,  0.055f,  0.095f},
};
// clang-format on

// Everything of one call that does not depend on the channel: computed once per stereo sample.
struct ChannelFrame
{
    float preGain;
    int subSamples;
    float smoothing;
    float compensationDivisor;
    float eqCoefficient;
    float eqBoostGain;
    float toneCoefficient;
    float tone;
    float bodyCoefficient;
    float presenceCoefficient;
    float bodyWeight;
    float presenceWeight;
    float postGain;
};

float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }

float clampedDrive (float drive) noexcept { return std::clamp (finiteOr (drive, 0.0f), 0.0f, 1.0f); }

int clampedType (int type) noexcept { return std::clamp (type, 0, distortionTypeCount - 1); }

float decibelsToGain (float decibels) noexcept { return std::pow (10.0f, decibels / 20.0f); }

double guardedRate (double rate) noexcept { return std::isfinite (rate) && rate > 1000.0 ? rate : 44100.0; }

// Averaging several sub-samples already smooths; fewer sub-samples need more smoothing.
float subSampleSmoothing (int subSamples) noexcept
{
    switch (subSamples)
    {
        case 2: return 0.72f;
        case 4: return 0.58f;
        default: return 0.46f;
    }
}

inline float antialiasedTanhOn (DistortionChannel& channel, float x, float k) noexcept
{
    const float c = std::clamp (x, -8.0f, 8.0f);
    const float d = std::clamp (k, 0.1f, 8.0f);
    // F = L(d c) / d, the antiderivative of tanh(d c) with respect to c.
    float antiderivative = tanhAntiderivative (std::clamp (d * c, -32.0f, 32.0f)) / d;
    if (! std::isfinite (antiderivative))
        antiderivative = 0.0f;

    float result = 0.0f;
    if (channel.antiderivativeStarted)
    {
        const float delta = c - channel.antiderivativeLastInput;
        // y = (F - F1) / (c - c1); near-equal arguments fall back to tanh at their midpoint.
        const float y = std::abs (delta) > 0.00001f ? (antiderivative - channel.antiderivativeLastValue) / delta
                                                    : expTanh (0.5f * (channel.antiderivativeLastInput + c) * d);
        result = std::isfinite (y) ? std::clamp (y, -1.2f, 1.2f) : 0.0f;
    }
    else
    {
        result = expTanh (d * c);
        channel.antiderivativeStarted = true;
    }
    channel.antiderivativeLastInput = c;
    channel.antiderivativeLastValue = antiderivative;
    return result;
}

template <DistortionType type>
float shapeAs (DistortionChannel& channel, float x, float preGain) noexcept
{
    constexpr const DistortionVoicing& voicing = voicings[static_cast<int> (type)];

    const float a = std::clamp (preGain * x, -12.0f, 12.0f);
    channel.follower += (a - channel.follower) * voicing.followerCoefficient;
    const float f = channel.follower;

    float y = 0.0f;
    if constexpr (type == DistortionType::softTube)
    {
        const float c = 0.66f * a + 0.42f * f;
        y = 0.38f * warmSaturate (0.46f * c + 0.28f * f, 0.44f)
            + 0.76f * biasedSoftClip (0.88f * c, 0.095f, 0.88f) + 0.018f * c * c;
    }
    else if constexpr (type == DistortionType::hardDiode)
    {
        const float d = 1.22f * a + 0.05f * f;
        y = 0.66f * antialiasedTanhOn (channel, d, 2.65f) + 0.3f * softKnee (0.98f * d, 0.42f, 5.4f)
            + 0.05f * std::sin (std::clamp (0.54f * pi * d, -pi, pi));
    }
    else if constexpr (type == DistortionType::asymmetricDrive)
    {
        const float c = 0.86f * a + 0.16f + 0.085f * f;
        const float positive = c >= 0.0f ? biasedSoftClip (1.06f * c, 0.046f, 1.02f) : 0.0f;
        const float negative = c < 0.0f ? -0.78f * rationalClip (std::clamp (-0.2912f * c, -2.2f, 2.2f)) : 0.0f;
        y = 0.12f * rationalClip (std::clamp (0.14f * (f + a), -2.2f, 2.2f)) + positive + negative - 0.105f;
    }
    else if constexpr (type == DistortionType::warmTape)
    {
        const float c = 0.46f * a + 0.64f * f;
        y = 0.008f * (a - f) + 0.2f * antialiasedTanhOn (channel, 0.4f * c, 1.12f)
            + 0.3f * rationalClip (std::clamp (0.48f * (0.1f * a + 0.58f * f), -2.2f, 2.2f))
            + 0.72f * warmSaturate (0.82f * c, 0.55f);
    }
    else if constexpr (type == DistortionType::cleanClip)
    {
        const float d = 1.02f * a + 0.04f * f;
        y = 0.94f * softKnee (d, 0.58f, 4.1f) + 0.08f * expTanh (1.6f * d);
    }
    else
    {
        const float c = triangleFold (1.92f * a + 0.24f * f);
        y = 0.18f * warmSaturate (0.34f * a, 0.42f) + 0.22f * std::sin (std::clamp (0.92f * pi * c, -pi, pi))
            + 0.58f * rationalClip (std::clamp (1.08f * c, -2.2f, 2.2f));
    }
    return std::clamp (y, -voicing.outputLimit, voicing.outputLimit);
}

void clearShaperState (DistortionChannel& channel) noexcept
{
    channel.lastInput = 0.0f;
    channel.previousShaped = 0.0f;
    channel.started = false;
    channel.follower = 0.0f;
    channel.antiderivativeLastInput = 0.0f;
    channel.antiderivativeLastValue = 0.0f;
    channel.antiderivativeStarted = false;
}

void clearFilterState (DistortionChannel& channel) noexcept
{
    channel.eqLowpass = channel.toneLowpass = channel.bodyLowpass = channel.presenceLowpass = 0.0f;
    channel.eqStarted = channel.toneStarted = channel.bodyStarted = channel.presenceStarted = false;
}

// A one-pole that takes `seed` as its state on first use, then steps toward x.
float onePole (float& state, bool& started, float seed, float x, float coefficient) noexcept
{
    if (! started)
    {
        state = seed;
        started = true;
    }
    state += (x - state) * coefficient;
    return state;
}

template <DistortionType type>
float runChannel (DistortionChannel& channel, float x, const ChannelFrame& frame) noexcept
{
    if (! std::isfinite (x))
        x = 0.0f;

    // Sub-samples interpolate linearly from the previous input; their average is smoothed by a
    // one-pole instead of a decimation filter. The first sample after a reset has no previous
    // input and is shaped directly.
    float h = 0.0f;
    if (! channel.started || frame.subSamples == 1)
    {
        h = shapeAs<type> (channel, x, frame.preGain);
        channel.started = true;
    }
    else
    {
        const float count = static_cast<float> (frame.subSamples);
        const float span = x - channel.lastInput;
        float sum = 0.0f;
        for (int i = 1; i <= frame.subSamples; ++i)
            sum += shapeAs<type> (channel, channel.lastInput + (static_cast<float> (i) / count) * span, frame.preGain);
        h = channel.previousShaped + (sum / count - channel.previousShaped) * frame.smoothing;
    }
    channel.lastInput = x;
    channel.previousShaped = h;

    float o = 0.0f;
    if (std::isfinite (h))
        o = h / frame.compensationDivisor;
    else
        clearShaperState (channel);

    // EQ: the part above the EQ frequency scaled by half the boost in dB.
    const float e = onePole (channel.eqLowpass, channel.eqStarted, o, o, frame.eqCoefficient);
    const float w = e + frame.eqBoostGain * (o - e);

    // Tone tilt around 4200 Hz: -1 keeps 8 % of the highs, +1 adds 52 % on top.
    const float t = frame.tone;
    const float lows = onePole (channel.toneLowpass, channel.toneStarted, w, w, frame.toneCoefficient);
    float c = t < 0.0f ? lows + (1.0f + 0.92f * t) * (w - lows) : w + 0.52f * t * (w - lows);

    // Voicing: the type's weights of the low body and the presence band.
    const float body = onePole (channel.bodyLowpass, channel.bodyStarted, w, c, frame.bodyCoefficient);
    const float presence = c - onePole (channel.presenceLowpass, channel.presenceStarted, w, c, frame.presenceCoefficient);
    c += frame.bodyWeight * body + frame.presenceWeight * presence;
    if (! std::isfinite (c))
    {
        c = 0.0f;
        clearFilterState (channel);
    }

    // Post gain, then the DC blocker y = z - z1 + R y1.
    const float z = frame.postGain * c;
    float y = channel.dcCoefficient * channel.dcPreviousOutput + z - channel.dcPreviousInput;
    if (! std::isfinite (y))
        y = 0.0f;
    channel.dcPreviousInput = z;
    channel.dcPreviousOutput = y;
    return std::clamp (y, -channelLimit, channelLimit);
}

using ChannelKernel = float (*) (DistortionChannel&, float, const ChannelFrame&) noexcept;
using ShapeKernel = float (*) (DistortionChannel&, float, float) noexcept;

// Dispatch on the type once per call; the per-sub-sample loop then runs without a branch on it.
constexpr ChannelKernel channelKernels[distortionTypeCount] = {
    runChannel<DistortionType::softTube>,  runChannel<DistortionType::hardDiode>,
    runChannel<DistortionType::asymmetricDrive>, runChannel<DistortionType::warmTape>,
    runChannel<DistortionType::cleanClip>, runChannel<DistortionType::mathFold>,
};

constexpr ShapeKernel shapeKernels[distortionTypeCount] = {
    shapeAs<DistortionType::softTube>,  shapeAs<DistortionType::hardDiode>,
    shapeAs<DistortionType::asymmetricDrive>, shapeAs<DistortionType::warmTape>,
    shapeAs<DistortionType::cleanClip>, shapeAs<DistortionType::mathFold>,
};

void setRateCoefficients (DistortionCoefficients& coefficients, double rate) noexcept
{
    coefficients.tone = Distortion::toneCoefficient (toneHz, rate);
    for (int type = 0; type < distortionTypeCount; ++type)
    {
        coefficients.body[static_cast<size_t> (type)] = Distortion::toneCoefficient (voicings[type].bodyHz, rate);
        coefficients.presence[static_cast<size_t> (type)] = Distortion::toneCoefficient (voicings[type].presenceHz, rate);
    }
    coefficients.eqFreqHz = DistortionCoefficients::unset;
}

ChannelFrame makeFrame (DistortionCoefficients& coefficients, double rate, const DistortionSettings& settings,
                        int type) noexcept
{
    const DistortionVoicing& voicing = voicings[type];
    const float drive = clampedDrive (settings.drive);

    if (! (settings.eqFreq == coefficients.eqFreqHz))
    {
        coefficients.eqFreqHz = settings.eqFreq;
        coefficients.eq = Distortion::toneCoefficient (settings.eqFreq, rate);
    }
    if (! (settings.eqBoost == coefficients.eqBoostDb))
    {
        coefficients.eqBoostDb = settings.eqBoost;
        coefficients.eqBoostGain = decibelsToGain (std::clamp (finiteOr (settings.eqBoost, 0.0f) / 2.0f, -36.0f, 36.0f));
    }
    if (! (settings.postGain == coefficients.postGainDb))
    {
        coefficients.postGainDb = settings.postGain;
        coefficients.postGain = decibelsToGain (std::clamp (finiteOr (settings.postGain, 0.0f), -36.0f, 36.0f));
    }

    ChannelFrame frame {};
    // p = (1 + 3.55 b + 8.3 b^2) * type gain
    frame.preGain = (1.0f + 3.55f * drive + 8.3f * drive * drive) * voicing.typeGain;
    frame.subSamples = Distortion::subSampleCount (type, drive, settings.oversampling);
    frame.smoothing = subSampleSmoothing (frame.subSamples);
    frame.compensationDivisor = 1.0f + drive * voicing.compensation;
    frame.eqCoefficient = coefficients.eq;
    frame.eqBoostGain = coefficients.eqBoostGain;
    frame.toneCoefficient = coefficients.tone;
    frame.tone = std::clamp (finiteOr (settings.tone, 0.0f), -1.0f, 1.0f);
    frame.bodyCoefficient = coefficients.body[static_cast<size_t> (type)];
    frame.presenceCoefficient = coefficients.presence[static_cast<size_t> (type)];
    frame.bodyWeight = voicing.bodyBase + voicing.bodyPerDrive * drive;
    frame.presenceWeight = voicing.presenceBase + voicing.presencePerDrive * drive;
    frame.postGain = coefficients.postGain;
    return frame;
}

float mixChannel (float dry, float wet, float amount) noexcept
{
    const float out = dry + amount * (wet - dry);
    return std::isfinite (out) ? std::clamp (out, -mixedLimit, mixedLimit) : 0.0f;
}
} // namespace

Distortion::Distortion() noexcept { setRateCoefficients (coefficients, sampleRate); }

void Distortion::prepare (double newSampleRate) noexcept
{
    sampleRate = guardedRate (newSampleRate);
    setRateCoefficients (coefficients, sampleRate);
    // R = exp(-2 pi 12 / rate)
    const auto dcCoefficient = static_cast<float> (std::exp (-twoPi * dcBlockerHz / sampleRate));
    for (DistortionChannel* channel : { &left, &right })
    {
        *channel = DistortionChannel {};
        channel->dcCoefficient = dcCoefficient;
    }
}

void Distortion::reset() noexcept
{
    for (DistortionChannel* channel : { &left, &right })
    {
        const float dcCoefficient = channel->dcCoefficient;
        *channel = DistortionChannel {};
        channel->dcCoefficient = dcCoefficient;
    }
}

StereoSample Distortion::process (StereoSample input, const DistortionSettings& settings) noexcept
{
    const float mix = std::min (settings.mix, 1.0f);
    if (! (mix > silentMix))
        return input;

    const int type = clampedType (settings.type);
    const ChannelFrame frame = makeFrame (coefficients, sampleRate, settings, type);
    const ChannelKernel kernel = channelKernels[type];
    const float processedLeft = kernel (left, input.left, frame);
    const float processedRight = kernel (right, input.right, frame);
    return { mixChannel (input.left, processedLeft, mix), mixChannel (input.right, processedRight, mix) };
}

float Distortion::processChannel (DistortionChannel& channel, float x, const DistortionSettings& settings) noexcept
{
    const int type = clampedType (settings.type);
    const ChannelFrame frame = makeFrame (coefficients, sampleRate, settings, type);
    return channelKernels[type](channel, x, frame);
}

float Distortion::shapeDriven (DistortionChannel& channel, float x, float preGain, int type) noexcept
{
    return shapeKernels[clampedType (type)](channel, finiteOr (x, 0.0f), finiteOr (preGain, 1.0f));
}

float Distortion::antialiasedTanh (DistortionChannel& channel, float x, float k) noexcept
{
    return antialiasedTanhOn (channel, x, k);
}

float Distortion::typeGain (int type) noexcept { return voicings[clampedType (type)].typeGain; }

float Distortion::driveCompensation (float shaped, float drive, int type) noexcept
{
    if (! std::isfinite (shaped))
        return 0.0f;
    return shaped / (1.0f + clampedDrive (drive) * voicings[clampedType (type)].compensation);
}

float Distortion::toneCoefficient (float frequencyHz, double rate) noexcept
{
    const double maxHz = 0.45 * rate;
    const double hz = frequencyHz > 20.0f ? std::min (static_cast<double> (frequencyHz), maxHz) : 20.0;
    const double c = 1.0 - std::exp (-twoPi * hz / rate);
    return static_cast<float> (std::clamp (c, 0.0001, 0.99));
}

int Distortion::subSampleCount (int type, float drive, int oversampling) noexcept
{
    const auto shape = static_cast<DistortionType> (clampedType (type));
    const float b = clampedDrive (drive);
    int stage = std::clamp (oversampling, 0, 3);
    // The folding and diode curves alias hardest: force more sub-samples as drive rises.
    if ((shape == DistortionType::hardDiode || shape == DistortionType::mathFold) && b > 0.32f)
        stage = std::max (stage, b > 0.62f ? 3 : 2);
    if ((shape == DistortionType::softTube || shape == DistortionType::warmTape) && b > 0.58f && stage < 1)
        stage = 1;
    return 1 << stage;
}
} // namespace rsq::dsp
