/*
 * Runs one sample per channel through the distortion chain. A call first gets its per-call
 * constants from makeFrame, which keeps them in the processor's DistortionCoefficients and
 * rebuilds them only when a setting they depend on changes. It then calls a kernel picked from
 * constant tables by type and sub-sample count. The kernel interpolates sub-samples from the
 * channel's previous input and shapes them with the curves from DistortionCurves. finishChannel
 * then runs compensation, filters, post gain and the DC blocker, each on state kept in the
 * DistortionChannel record. prepare must run before process for the DC coefficients to match the
 * rate; before that the constructor's 44100 Hz coefficients and the 0.995 DC default apply.
 */
#include "dsp/fx/Distortion.h"

#include "dsp/fx/DistortionCurves.h"
#include "dsp/fx/DistortionVoicing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace rsq::dsp
{
namespace
{
constexpr double twoPi = 6.28318530717958647692;
constexpr double dcBlockerHz = 12.0;
constexpr float toneHz = 4200.0f;
// A mix at or below this (after the cap at 1) returns the input unchanged and moves no state.
constexpr float silentMix = 0.00001f;
constexpr float mixedLimit = 1.35f;
// Bound of each channel's chain output, before the dry/wet mix narrows it to mixedLimit.
constexpr float channelLimit = 1.5f;

using distortion::shapeAs;
using distortion::shapeSums;

using ChannelFrame = DistortionFrame;

float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }

// finiteOr first, since std::clamp passes a NaN through unchanged; a NaN drive therefore acts as
// 0.
float clampedDrive (float drive) noexcept { return std::clamp (finiteOr (drive, 0.0f), 0.0f, 1.0f); }

int clampedType (int type) noexcept { return std::clamp (type, 0, distortionTypeCount - 1); }

float decibelsToGain (float decibels) noexcept { return std::pow (10.0f, decibels / 20.0f); }

// A NaN rate fails isfinite, so any rate that is not finite or is at most 1000 Hz becomes 44100.
double guardedRate (double rate) noexcept { return std::isfinite (rate) && rate > 1000.0 ? rate : 44100.0; }

// Averaging several sub-samples already smooths; fewer sub-samples need more smoothing.
float subSampleSmoothing (int subSamples) noexcept
{
    // Only the sub-sample path reads this, and that path needs at least 2 sub-samples, so the
    // default case in practice serves a count of 8.
    switch (subSamples)
    {
        case 2: return 0.72f;
        case 4: return 0.58f;
        default: return 0.46f;
    }
}

// Used when a shaped value is not finite: with started false, the next sample is shaped directly
// instead of interpolated from a bad previous input. The DC and filter states stay.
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
    // With seed equal to x, the first output equals x exactly. The body and presence filters seed
    // with w but step toward c, so with a tone tilt they start from the untilted level.
    if (! started)
    {
        state = seed;
        started = true;
    }
    state += (x - state) * coefficient;
    return state;
}

// Everything after the curves: drive compensation, EQ, tone, voicing, post gain and DC blocker.
float finishChannel (DistortionChannel& channel, float h, const ChannelFrame& frame) noexcept
{
    // A non-finite shaped value outputs 0 for this sample and restarts the shaper state.
    float o = 0.0f;
    if (std::isfinite (h))
        o = h / frame.compensationDivisor;
    else
        clearShaperState (channel);

    // EQ: the part above the EQ frequency scaled by half the boost in dB.
    const float e = onePole (channel.eqLowpass, channel.eqStarted, o, o, frame.eqCoefficient);
    // eqBoostGain 1 passes o unchanged; an eqBoost of 12 dB becomes 6 dB, gain about 2, which
    // doubles the part above the EQ frequency.
    const float w = e + frame.eqBoostGain * (o - e);

    // Tone tilt around 4200 Hz: -1 keeps 8 % of the highs, +1 adds 52 % on top.
    const float t = frame.tone;
    const float lows = onePole (channel.toneLowpass, channel.toneStarted, w, w, frame.toneCoefficient);
    float c = t < 0.0f ? lows + (1.0f + 0.92f * t) * (w - lows) : w + 0.52f * t * (w - lows);

    // Voicing: the type's weights of the low body and the presence band.
    const float body = onePole (channel.bodyLowpass, channel.bodyStarted, w, c, frame.bodyCoefficient);
    // c minus its low-pass: the band above the presence frequency.
    const float presence = c - onePole (channel.presenceLowpass, channel.presenceStarted, w, c, frame.presenceCoefficient);
    c += frame.bodyWeight * body + frame.presenceWeight * presence;
    // Zeroing the states and their started flags makes each filter reseed from the next input
    // instead of carrying a non-finite value.
    if (! std::isfinite (c))
    {
        c = 0.0f;
        clearFilterState (channel);
    }

    // Post gain, then the DC blocker y = z - z1 + R y1.
    const float z = frame.postGain * c;
    // With R = 0.995, a step of z from 0 to 1 gives y = 1, then 0.995, then about 0.990, decaying
    // toward 0 while the step stays.
    float y = channel.dcCoefficient * channel.dcPreviousOutput + z - channel.dcPreviousInput;
    if (! std::isfinite (y))
        y = 0.0f;
    channel.dcPreviousInput = z;
    channel.dcPreviousOutput = y;
    return std::clamp (y, -channelLimit, channelLimit);
}

// Shaped values of a sample on `channels` channels. Sub-samples interpolate linearly from the
// previous input; their average is smoothed by a one-pole instead of a decimation filter. The
// first sample after a reset has no previous input and is shaped directly.
template <DistortionType type, std::size_t channels, std::size_t count>
void shapeChannels (DistortionChannel* const* states, const float* x, const ChannelFrame& frame, float* h) noexcept
{
    // One fresh channel sends every channel through the direct path, so the channels always take
    // the same branch together.
    bool started = true;
    for (std::size_t channel = 0; channel < channels; ++channel)
        started = started && states[channel]->started;

    // count is a template argument, so a one-sub-sample kernel keeps only this branch.
    if (count == 1 || ! started)
    {
        shapeSums<type, channels, 1> (states, x, frame.preGain, h);
    }
    else
    {
        constexpr float step = 1.0f / static_cast<float> (count);
        float inputs[channels * count];
        for (std::size_t channel = 0; channel < channels; ++channel)
        {
            const float last = states[channel]->lastInput;
            const float span = x[channel] - last;
            for (std::size_t i = 0; i < count; ++i)
                inputs[channel * count + i] = last + (static_cast<float> (i + 1) * step) * span;
        }
        float sums[channels];
        shapeSums<type, channels, count> (states, inputs, frame.preGain, sums);
        for (std::size_t channel = 0; channel < channels; ++channel)
        {
            const float previous = states[channel]->previousShaped;
            // sums times step is the average of the sub-samples. Example: count 2, previous 0,
            // average 1 gives h = 0.72.
            h[channel] = previous + (sums[channel] * step - previous) * frame.smoothing;
        }
    }
    // Runs on the direct path too, so the sample after a reset already has a previous input to
    // interpolate from.
    for (std::size_t channel = 0; channel < channels; ++channel)
    {
        states[channel]->started = true;
        states[channel]->lastInput = x[channel];
        states[channel]->previousShaped = h[channel];
    }
}

template <DistortionType type, std::size_t count>
float runChannel (DistortionChannel& channel, float x, const ChannelFrame& frame) noexcept
{
    // A one-entry array lets the multi-channel shaping serve a single channel.
    DistortionChannel* const states[1] = { &channel };
    const float input = finiteOr (x, 0.0f);
    float h = 0.0f;
    shapeChannels<type, 1, count> (states, &input, frame, &h);
    return finishChannel (channel, h, frame);
}

// Both channels at once, so that their sub-samples share the vector lanes. A pair whose channels
// are not both fresh or both running (only after single-channel calls) goes one channel at a time.
template <DistortionType type, std::size_t count>
StereoSample runStereo (Distortion& distortion, StereoSample in, const ChannelFrame& frame) noexcept
{
    DistortionChannel& left = distortion.left;
    DistortionChannel& right = distortion.right;
    // Mismatched flags would make the shared path shape both channels directly; one channel at a
    // time keeps each on its own branch.
    if (left.started != right.started)
        return { runChannel<type, count> (left, in.left, frame), runChannel<type, count> (right, in.right, frame) };

    DistortionChannel* const states[2] = { &left, &right };
    const float inputs[2] = { finiteOr (in.left, 0.0f), finiteOr (in.right, 0.0f) };
    float h[2] = {};
    shapeChannels<type, 2, count> (states, inputs, frame, h);
    return { finishChannel (left, h[0], frame), finishChannel (right, h[1], frame) };
}

using ChannelKernel = float (*) (DistortionChannel&, float, const ChannelFrame&) noexcept;
using StereoKernel = StereoSample (*) (Distortion&, StereoSample, const ChannelFrame&) noexcept;
using ShapeKernel = float (*) (DistortionChannel&, float, float) noexcept;

// One kernel per type and sub-sample count, chosen once per call: the sub-sample passes then run
// with a fixed length and no branch on the type.
template <DistortionType type>
constexpr std::array<ChannelKernel, 4> channelKernelsFor = {
    runChannel<type, 1>, runChannel<type, 2>, runChannel<type, 4>, runChannel<type, 8>,
};

template <DistortionType type>
constexpr std::array<StereoKernel, 4> stereoKernelsFor = {
    runStereo<type, 1>, runStereo<type, 2>, runStereo<type, 4>, runStereo<type, 8>,
};

// Rows are indexed by the clamped type number, so their order must follow the DistortionType
// values.
constexpr std::array<ChannelKernel, 4> channelKernels[distortionTypeCount] = {
    channelKernelsFor<DistortionType::softTube>,  channelKernelsFor<DistortionType::hardDiode>,
    channelKernelsFor<DistortionType::asymmetricDrive>, channelKernelsFor<DistortionType::warmTape>,
    channelKernelsFor<DistortionType::cleanClip>, channelKernelsFor<DistortionType::mathFold>,
};

constexpr std::array<StereoKernel, 4> stereoKernels[distortionTypeCount] = {
    stereoKernelsFor<DistortionType::softTube>,  stereoKernelsFor<DistortionType::hardDiode>,
    stereoKernelsFor<DistortionType::asymmetricDrive>, stereoKernelsFor<DistortionType::warmTape>,
    stereoKernelsFor<DistortionType::cleanClip>, stereoKernelsFor<DistortionType::mathFold>,
};

// Position of a sub-sample count 1, 2, 4, 8 in the kernel rows.
std::size_t countStage (int subSamples) noexcept
{
    // subSampleCount returns only 1, 2, 4 or 8, giving rows 0 to 3; any other count rounds down,
    // for example 3 gives row 1.
    return subSamples >= 8 ? 3 : (subSamples >= 4 ? 2 : (subSamples >= 2 ? 1 : 0));
}

constexpr ShapeKernel shapeKernels[distortionTypeCount] = {
    shapeAs<DistortionType::softTube>,  shapeAs<DistortionType::hardDiode>,
    shapeAs<DistortionType::asymmetricDrive>, shapeAs<DistortionType::warmTape>,
    shapeAs<DistortionType::cleanClip>, shapeAs<DistortionType::mathFold>,
};

// Setting eqFreqHz to NaN and frameKnown to false makes the next makeFrame recompute the EQ
// coefficient for this rate and rebuild the frame.
void setRateCoefficients (DistortionCoefficients& coefficients, double rate) noexcept
{
    coefficients.tone = Distortion::toneCoefficient (toneHz, rate);
    for (int type = 0; type < distortionTypeCount; ++type)
    {
        coefficients.body[static_cast<size_t> (type)] = Distortion::toneCoefficient (distortionVoicings[type].bodyHz, rate);
        coefficients.presence[static_cast<size_t> (type)] = Distortion::toneCoefficient (distortionVoicings[type].presenceHz, rate);
    }
    coefficients.eqFreqHz = DistortionCoefficients::unset;
    coefficients.frameKnown = false;
}

const ChannelFrame& makeFrame (DistortionCoefficients& coefficients, double rate, const DistortionSettings& settings,
                               int type) noexcept
{
    // The negated comparison is true when the stored value is NaN, so the first call recomputes; a
    // NaN setting recomputes on every call.
    if (! (settings.eqFreq == coefficients.eqFreqHz))
    {
        coefficients.eqFreqHz = settings.eqFreq;
        coefficients.eq = Distortion::toneCoefficient (settings.eqFreq, rate);
        coefficients.frameKnown = false;
    }
    if (! (settings.eqBoost == coefficients.eqBoostDb))
    {
        coefficients.eqBoostDb = settings.eqBoost;
        // The boost is halved before the dB conversion: 24 dB becomes 12 dB, a gain of about 3.98.
        coefficients.eqBoostGain = decibelsToGain (std::clamp (finiteOr (settings.eqBoost, 0.0f) / 2.0f, -36.0f, 36.0f));
        coefficients.frameKnown = false;
    }
    if (! (settings.postGain == coefficients.postGainDb))
    {
        coefficients.postGainDb = settings.postGain;
        coefficients.postGain = decibelsToGain (std::clamp (finiteOr (settings.postGain, 0.0f), -36.0f, 36.0f));
        coefficients.frameKnown = false;
    }

    // The rest follows from the type, drive, tone and oversampling: the same bits, the same frame.
    const auto driveBits = std::bit_cast<std::uint32_t> (settings.drive);
    const auto toneBits = std::bit_cast<std::uint32_t> (settings.tone);
    ChannelFrame& frame = coefficients.frame;
    // The reference points into coefficients, and the next rebuild overwrites it.
    if (coefficients.frameKnown && type == coefficients.frameType && driveBits == coefficients.frameDriveBits
        && toneBits == coefficients.frameToneBits && settings.oversampling == coefficients.frameOversampling)
        return frame;
    coefficients.frameKnown = true;
    coefficients.frameType = type;
    coefficients.frameDriveBits = driveBits;
    coefficients.frameToneBits = toneBits;
    coefficients.frameOversampling = settings.oversampling;

    const DistortionVoicing& voicing = distortionVoicings[type];
    const float drive = clampedDrive (settings.drive);
    // Zeroed first so that no field keeps a value from a previous type.
    frame = {};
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
    // A NaN or infinite result becomes 0 rather than being clamped.
    const float out = dry + amount * (wet - dry);
    return std::isfinite (out) ? std::clamp (out, -mixedLimit, mixedLimit) : 0.0f;
}
} // namespace

// Only the rate coefficients are set here; the DC coefficient stays at the struct default until
// prepare.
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
        // Kept across the reset because only prepare derives it from the rate.
        const float dcCoefficient = channel->dcCoefficient;
        *channel = DistortionChannel {};
        channel->dcCoefficient = dcCoefficient;
    }
}

StereoSample Distortion::process (StereoSample input, const DistortionSettings& settings) noexcept
{
    // std::min returns a NaN mix unchanged, and NaN fails the test below, so a NaN or negative mix
    // also returns the input.
    const float mix = std::min (settings.mix, 1.0f);
    if (! (mix > silentMix))
        return input;

    const int type = clampedType (settings.type);
    const ChannelFrame& frame = makeFrame (coefficients, sampleRate, settings, type);
    // The pair kernel may still fall back to one channel at a time.
    const StereoSample processed = stereoKernels[type][countStage (frame.subSamples)](*this, input, frame);
    return { mixChannel (input.left, processed.left, mix), mixChannel (input.right, processed.right, mix) };
}

float Distortion::processChannel (DistortionChannel& channel, float x, const DistortionSettings& settings) noexcept
{
    const int type = clampedType (settings.type);
    const ChannelFrame& frame = makeFrame (coefficients, sampleRate, settings, type);
    // No bypass and no mix here: even a mix of 0 in the settings runs the whole chain and moves
    // the channel's state.
    return channelKernels[type][countStage (frame.subSamples)](channel, x, frame);
}

float Distortion::shapeDriven (DistortionChannel& channel, float x, float preGain, int type) noexcept
{
    // A non-finite pre-gain becomes 1, a non-finite input 0.
    return shapeKernels[clampedType (type)](channel, finiteOr (x, 0.0f), finiteOr (preGain, 1.0f));
}

float Distortion::antialiasedTanh (DistortionChannel& channel, float x, float k) noexcept
{
    DistortionChannel* const states[1] = { &channel };
    float result = 0.0f;
    distortion::antialiasedTanhPass<1, 1> (states, &x, k, &result);
    return result;
}

float Distortion::typeGain (int type) noexcept { return distortionVoicings[clampedType (type)].typeGain; }

float Distortion::driveCompensation (float shaped, float drive, int type) noexcept
{
    if (! std::isfinite (shaped))
        return 0.0f;
    return shaped / (1.0f + clampedDrive (drive) * distortionVoicings[clampedType (type)].compensation);
}

float Distortion::toneCoefficient (float frequencyHz, double rate) noexcept
{
    const double maxHz = 0.45 * rate;
    // A frequency at or below 20 Hz, or NaN, becomes 20 Hz. Example: 4200 Hz at 44100 Hz gives 1 -
    // exp(-0.598), about 0.450.
    const double hz = frequencyHz > 20.0f ? std::min (static_cast<double> (frequencyHz), maxHz) : 20.0;
    const double c = 1.0 - std::exp (-twoPi * hz / rate);
    return static_cast<float> (std::clamp (c, 0.0001, 0.99));
}

int Distortion::subSampleCount (int type, float drive, int oversampling) noexcept
{
    const auto shape = static_cast<DistortionType> (clampedType (type));
    const float b = clampedDrive (drive);
    // The setting is a power-of-two stage: 0 to 3 give 1, 2, 4 or 8 sub-samples.
    int stage = std::clamp (oversampling, 0, 3);
    // The folding and diode curves alias hardest: force more sub-samples as drive rises.
    if ((shape == DistortionType::hardDiode || shape == DistortionType::mathFold) && b > 0.32f)
        stage = std::max (stage, b > 0.62f ? 3 : 2);
    // Example: hard diode at drive 0.5 with oversampling 0 rises to stage 2 (4 sub-samples), at
    // drive 0.7 to stage 3; soft tube at drive 0.6 rises to stage 1 (2 sub-samples).
    if ((shape == DistortionType::softTube || shape == DistortionType::warmTape) && b > 0.58f && stage < 1)
        stage = 1;
    return 1 << stage;
}
} // namespace rsq::dsp
