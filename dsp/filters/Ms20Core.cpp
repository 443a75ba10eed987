/*
 * Runs one sample of the MS20 models for one or two channels. Each channel's inputs are clamped
 * into an Ms20Lane, and core A runs on the raw input with scaled cutoff, resonance and drive. Core
 * A's three bands then pass through an offset soft clip to become core B's input. finishMs20 mixes
 * both stages' bands with a shaped cross-feedback and moves the state's three outputs toward them
 * through a one-pole. The stereo path runs the same steps but hands each core both channels in one
 * call.
 */
#include "dsp/filters/Ms20Core.h"

#include "dsp/filters/FilterModels.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
// a enters the direct part, b and c the driven band part that k weighs; both parts are soft
// clipped before being summed and clipped once more.
float ms20FeedbackShape (float a, float b, float c, float input, float resonance, float drive, float k) noexcept
{
    const float h = std::clamp (resonance, 0.0f, 1.0f);
    const float l = std::clamp (drive, 0.0f, 1.0f);
    const float m = driveSoftClipOffset ((0.52f * h + 0.42f) * b - (0.035f * h + 0.03f) * c + (0.06f * l + 0.035f) * input,
                                         0.72f * l + 0.34f * h, 0.34f * h + 0.34f);
    const float o = clipToSoftRange (((0.04f * l + 0.03f) * input + a) * 0.78f);
    return rationalSoftClipped ((rationalSoftClip (o) + k * m) * 0.76f);
}

namespace
{
// The MS20 core's per-sample values of one channel.
struct Ms20Lane
{
    bool lowpassVoicing;
    bool highpass;
    float x, g, l, m;
};

// The cutoff ceiling is min(0.4 fs, 19000): at 44100 Hz it is 17640, at 48000 Hz 19000. The
// resonance tops out at 0.88 for the lowpass voicing and 0.86 otherwise.
Ms20Lane ms20Lane (float input, float cutoffHz, float resonance, float drive, double sampleRate, int32_t kernel) noexcept
{
    const bool lowpassVoicing = kernel == FilterKernel::ms20Lowpass;
    const float fs = static_cast<float> (sampleRate);
    return { lowpassVoicing, kernel == FilterKernel::ms20Highpass, input,
             std::clamp (cutoffHz, 20.0f, std::min (0.4f * fs, 19000.0f)),
             std::clamp (resonance, 0.0f, lowpassVoicing ? 0.88f : 0.86f), std::clamp (drive, 0.0f, 1.0f) };
}

// Core A takes the input as is; with a 1000 Hz cutoff it runs at 1080 Hz for the highpass kernel
// and 820 Hz otherwise, and its drive also takes a share of the resonance.
CoreLane firstStage (const Ms20Lane& c) noexcept
{
    return { c.x, c.g * (c.highpass ? 1.08f : 0.82f), c.l * (c.highpass ? 0.98f : 0.9f), 0.62f * c.m + 0.12f * c.l };
}

// Core B's input depends on core A's bands, so this must run after core A's sample; the two
// voicings weigh the bands with opposite signs.
CoreLane secondStage (const Ms20Lane& c, const FilterBands& first) noexcept
{
    const float r = first.lowpass, t = first.bandpass, o = first.highpass;
    const float x = c.x, l = c.l, m = c.m;
    const float secondIn = driveSoftClipOffset (c.lowpassVoicing ? -0.18f * o + x - 0.13f * r + 0.2f * l * t
                                                                 : 0.24f * o + x - 0.04f * r - 0.11f * l * t,
                                                0.46f * m + 0.3f * l, 0.22f * l + 0.26f);
    return { secondIn, c.g * (c.lowpassVoicing ? 1.05f : 0.92f), l, 0.82f * m + 0.18f * l };
}

// The cross-feedback, the band mixes and their smoothing into the state's outputs.
FilterBands finishMs20 (Ms20CoreState& state, const Ms20Lane& c, const FilterBands& first, const FilterBands& second) noexcept
{
    const bool lowpassVoicing = c.lowpassVoicing;
    const float x = c.x, g = c.g, l = c.l, m = c.m;
    const float r = first.lowpass, t = first.bandpass, o = first.highpass;
    const float A = second.lowpass, B = second.bandpass, hb = second.highpass;

    // The gap between core B's highpass and core A's lowpass feeds into both of the shape's band
    // arguments, with its sign flipped for the lowpass voicing.
    const float v = (hb - r) * (lowpassVoicing ? -0.32f : 0.36f);
    const float w = ms20FeedbackShape (l * (0.7f * B + 0.44f * t + v), 0.34f * t + 1.28f * B + v, o - 0.2f * A + 0.06f * m * x,
                                       x, l, m, 0.24f * l + 0.74f);

    const float lowMix = clipToSoftRange ((0.2f * r + 0.76f * A + (0.155f * l + 0.07f) * B + (0.12f * l + 0.13f) * w) * 0.86f);
    const float bandMix = clipToSoftRange ((0.42f * t + 0.74f * B + 0.045f * A + (0.3f * l + 0.38f) * w) * 0.78f);
    const float highMix = clipToSoftRange ((0.68f * o + 0.44f * hb + (0.075f * l + 0.075f) * B + (0.095f * l + 0.12f) * w) * 0.72f);

    // The outputs follow their mixes through a one-pole whose step rises a little in the mid range.
    const float lowEdge = lowpassVoicing ? smoothstepUnit ((g - 260.0f) / 990.0f) : smoothstepUnit ((g - 220.0f) / 680.0f);
    const float highEdge = lowpassVoicing ? smoothstepUnit ((g - 5600.0f) / 8400.0f) : smoothstepUnit ((g - 4200.0f) / 7800.0f);
    // Example: with lowEdge 1, highEdge 0 and l 0.5, j = 0.0525 + 0.76 = 0.8125; with l 0.7 the
    // base drops, giving 0.0615 + 0.66 = 0.7215. The clamp keeps j within 0.58..0.82.
    const float j = std::clamp ((1.0f - highEdge) * lowEdge * (0.045f * l + 0.03f) + (l > 0.62f ? 0.66f : 0.76f), 0.58f, 0.82f);

    // Each output moves the fraction j of the way toward its clipped mix, so these fields carry
    // over from sample to sample.
    state.lowpass += j * (rationalSoftClip (lowMix) - state.lowpass);
    state.bandpass += j * (rationalSoftClip (bandMix) - state.bandpass);
    state.highpass += j * (rationalSoftClip (highMix) - state.highpass);
    // A non-finite output resets both cores and all three outputs and yields silent bands, so a
    // NaN or infinity cannot persist in the state.
    if (! (std::isfinite (state.lowpass) && std::isfinite (state.bandpass) && std::isfinite (state.highpass)))
    {
        state = {};
        return {};
    }
    return { state.lowpass, state.bandpass, state.highpass };
}
} // namespace

// The order is fixed: core A, then secondStage on its bands, then core B, then finishMs20, which
// reads both stages' bands.
FilterBands ms20Core (Ms20CoreState& state, float input, float cutoffHz, float resonance, float drive,
                      double sampleRate, int quality, int32_t kernel) noexcept
{
    const Ms20Lane c = ms20Lane (input, cutoffHz, resonance, drive, sampleRate, kernel);
    const CoreLane a = firstStage (c);
    const auto first = saturatingSvfCoreA (state.coreA, a.input, a.cutoffHz, a.resonance, a.drive, sampleRate, quality,
                                           OversamplingRule::ms20);
    const CoreLane b = secondStage (c, first);
    const auto second = saturatingSvfCoreB (state.coreB, b.input, b.cutoffHz, b.resonance, b.drive, sampleRate, quality,
                                            OversamplingRule::ms20);
    return finishMs20 (state, c, first, second);
}

// Each channel's lane supplies its own input, cutoff, resonance and drive, which are clamped per
// channel just as ms20Core clamps them.
BandsPair ms20CoreStereo (StatePair<Ms20CoreState> states, const std::array<CoreLane, 2>& lanes, double sampleRate,
                          int quality, int32_t kernel) noexcept
{
    std::array<Ms20Lane, 2> c;
    for (std::size_t ch = 0; ch < 2; ++ch)
        c[ch] = ms20Lane (lanes[ch].input, lanes[ch].cutoffHz, lanes[ch].resonance, lanes[ch].drive, sampleRate, kernel);
    const auto first = saturatingSvfCoreAStereo ({ &states[0]->coreA, &states[1]->coreA }, { firstStage (c[0]), firstStage (c[1]) },
                                                 sampleRate, quality, OversamplingRule::ms20);
    const auto second = saturatingSvfCoreBStereo ({ &states[0]->coreB, &states[1]->coreB },
                                                  { secondStage (c[0], first[0]), secondStage (c[1], first[1]) }, sampleRate,
                                                  quality, OversamplingRule::ms20);
    // The channels are finished one after the other, each writing only its own state.
    return { finishMs20 (*states[0], c[0], first[0], second[0]), finishMs20 (*states[1], c[1], first[1], second[1]) };
}
} // namespace rsq::dsp
