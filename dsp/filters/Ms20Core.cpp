#include "dsp/filters/Ms20Core.h"

#include "dsp/filters/FilterModels.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
float ms20FeedbackShape (float a, float b, float c, float input, float resonance, float drive, float k) noexcept
{
    const float h = std::clamp (resonance, 0.0f, 1.0f);
    const float l = std::clamp (drive, 0.0f, 1.0f);
    const float m = driveSoftClipOffset ((0.52f * h + 0.42f) * b - (0.035f * h + 0.03f) * c + (0.06f * l + 0.035f) * input,
                                         0.72f * l + 0.34f * h, 0.34f * h + 0.34f);
    const float o = clipToSoftRange (((0.04f * l + 0.03f) * input + a) * 0.78f);
    return rationalSoftClipped ((rationalSoftClip (o) + k * m) * 0.76f);
}

FilterBands ms20Core (Ms20CoreState& state, float input, float cutoffHz, float resonance, float drive,
                      double sampleRate, int quality, int32_t kernel) noexcept
{
    const bool lowpassVoicing = kernel == FilterKernel::ms20Lowpass;
    const bool highpass = kernel == FilterKernel::ms20Highpass;
    const float fs = static_cast<float> (sampleRate);
    const float g = std::clamp (cutoffHz, 20.0f, std::min (0.4f * fs, 19000.0f));
    const float l = std::clamp (resonance, 0.0f, lowpassVoicing ? 0.88f : 0.86f);
    const float m = std::clamp (drive, 0.0f, 1.0f);
    const float x = input;

    const auto first = saturatingSvfCoreA (state.coreA, x, g * (highpass ? 1.08f : 0.82f), l * (highpass ? 0.98f : 0.9f),
                                           0.62f * m + 0.12f * l, sampleRate, quality, OversamplingRule::ms20);
    const float r = first.lowpass, t = first.bandpass, o = first.highpass;

    const float secondIn = driveSoftClipOffset (lowpassVoicing ? -0.18f * o + x - 0.13f * r + 0.2f * l * t
                                                               : 0.24f * o + x - 0.04f * r - 0.11f * l * t,
                                                0.46f * m + 0.3f * l, 0.22f * l + 0.26f);
    const auto second = saturatingSvfCoreB (state.coreB, secondIn, g * (lowpassVoicing ? 1.05f : 0.92f), l,
                                            0.82f * m + 0.18f * l, sampleRate, quality, OversamplingRule::ms20);
    const float A = second.lowpass, B = second.bandpass, hb = second.highpass;

    const float v = (hb - r) * (lowpassVoicing ? -0.32f : 0.36f);
    const float w = ms20FeedbackShape (l * (0.7f * B + 0.44f * t + v), 0.34f * t + 1.28f * B + v, o - 0.2f * A + 0.06f * m * x,
                                       x, l, m, 0.24f * l + 0.74f);

    const float lowMix = clipToSoftRange ((0.2f * r + 0.76f * A + (0.155f * l + 0.07f) * B + (0.12f * l + 0.13f) * w) * 0.86f);
    const float bandMix = clipToSoftRange ((0.42f * t + 0.74f * B + 0.045f * A + (0.3f * l + 0.38f) * w) * 0.78f);
    const float highMix = clipToSoftRange ((0.68f * o + 0.44f * hb + (0.075f * l + 0.075f) * B + (0.095f * l + 0.12f) * w) * 0.72f);

    // The outputs follow their mixes through a one-pole whose step rises a little in the mid range.
    const float lowEdge = lowpassVoicing ? smoothstepUnit ((g - 260.0f) / 990.0f) : smoothstepUnit ((g - 220.0f) / 680.0f);
    const float highEdge = lowpassVoicing ? smoothstepUnit ((g - 5600.0f) / 8400.0f) : smoothstepUnit ((g - 4200.0f) / 7800.0f);
    const float j = std::clamp ((1.0f - highEdge) * lowEdge * (0.045f * l + 0.03f) + (l > 0.62f ? 0.66f : 0.76f), 0.58f, 0.82f);

    state.lowpass += j * (rationalSoftClip (lowMix) - state.lowpass);
    state.bandpass += j * (rationalSoftClip (bandMix) - state.bandpass);
    state.highpass += j * (rationalSoftClip (highMix) - state.highpass);
    if (! (std::isfinite (state.lowpass) && std::isfinite (state.bandpass) && std::isfinite (state.highpass)))
    {
        state = {};
        return {};
    }
    return { state.lowpass, state.bandpass, state.highpass };
}
} // namespace rsq::dsp
