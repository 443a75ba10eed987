#include "dsp/filters/HighpassCore.h"

#include "dsp/filters/FilterModels.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
FilterBands highpassCore (HighpassCoreState& state, float input, float cutoffHz, float resonance, float drive,
                          double sampleRate, int model, int quality) noexcept
{
    const float h = std::clamp (resonance, 0.0f, 0.97f);
    const float l = std::clamp (drive, 0.0f, 1.0f);
    const float x = input;
    const bool diode = model == FilterModelCode::diodeHp18 || model == FilterModelCode::diodeHp24;

    FilterBands core;
    float a;
    if (diode)
    {
        core = saturatingSvfCoreC (state.coreC, x, 0.96f * cutoffHz, 0.98f * h, 0.68f * l + 0.08f * h, sampleRate, quality);
        a = asymmetricSoftClip ((0.82f * h + 0.58f) * core.bandpass + (0.16f * h + 1.12f) * core.highpass
                                    - (0.16f * h + 0.18f) * core.lowpass + (0.032f * l + 0.035f) * x,
                                0.34f * h + 0.62f * l);
    }
    else
    {
        const bool ota = model == FilterModelCode::otaHp12;
        // w: highpass weight, v: band weight, u: lowpass subtraction, k: clip scale
        float w, v, u, k;
        if (ota)
        {
            core = saturatingSvfCoreA (state.coreA, x, 0.98f * cutoffHz, h, 0.6f * l + 0.08f * h, sampleRate, quality,
                                       OversamplingRule::otaSvf);
            w = 0.86f, v = 0.38f * h + 0.26f, u = 0.034f * h + 0.055f, k = 0.94f;
        }
        else
        {
            core = saturatingSvfCoreB (state.coreB, x, cutoffHz, h, 0.48f * l + 0.08f * h, sampleRate, quality,
                                       OversamplingRule::warmSvf);
            w = 0.76f, v = 0.62f * h + 0.38f, u = 0.07f * h + 0.1f, k = 0.86f;
        }
        a = rationalSoftClipped (((1.0f - w) * (0.04f * l + 0.14f) * x + w * core.highpass + v * core.bandpass
                                  - u * core.lowpass) * k);
    }

    if (! std::isfinite (a))
    {
        state.split = 0.0f;
        return {};
    }

    // One-pole split: what lies below it is kept at full weight, the rest scaled by e.
    const float c = std::clamp (0.24f * cutoffHz / static_cast<float> (std::max (sampleRate, 1000.0)) + 0.05f, 0.035f, 0.24f);
    state.split += c * (a - state.split);
    if (! std::isfinite (state.split))
        state.split = 0.0f;

    const float e = diode ? 0.985f - 0.03f * h : 0.99f - 0.02f * h;
    const float f = diode ? 0.84f : 0.9f;
    const float band = core.bandpass * (diode ? 0.48f * h + 1.12f : 0.3f * h + 1.0f);
    return { core.lowpass, band, rationalSoftClipped (((a - state.split) * e + state.split) * f) };
}
} // namespace rsq::dsp
