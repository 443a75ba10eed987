/*
 * Runs the highpass models on one of three inner state-variable cores and folds the core's bands
 * into a clipped highpass. highpassVoicing picks the core from the model code, innerLane rescales
 * the channel's cutoff, resonance and drive for it, the chosen saturating core steps its own
 * sub-state of HighpassCoreState, and finishHighpass mixes and clips the bands, then smooths the
 * result with a one-pole split kept in state.split. Only the chosen core's sub-state is stepped;
 * the other two keep whatever they held. The stereo entry point steps both channels' cores in one
 * stereo call and finishes each channel on its own.
 */
#include "dsp/filters/HighpassCore.h"

#include "dsp/filters/FilterModels.h"
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
enum class HighpassVoicing
{
    warm, // core B
    ota,  // core A
    diode // core C
};

HighpassVoicing highpassVoicing (int model) noexcept
{
    // Diode HP 18 and 24 use core C and OTA HP 12 core A; every other model code, including ones
    // that are not highpass models, falls through to the warm voicing on core B.
    if (model == FilterModelCode::diodeHp18 || model == FilterModelCode::diodeHp24)
        return HighpassVoicing::diode;
    return model == FilterModelCode::otaHp12 ? HighpassVoicing::ota : HighpassVoicing::warm;
}

// The inner core's arguments for one channel.
CoreLane innerLane (HighpassVoicing voicing, float input, float cutoffHz, float resonance, float drive) noexcept
{
    // Resonance is capped at 0.97 before reaching the core. Example, diode at resonance 0.5 and
    // drive 1: cutoff × 0.96, resonance 0.49, drive 0.68 + 0.04 = 0.72.
    const float h = std::clamp (resonance, 0.0f, 0.97f);
    const float l = std::clamp (drive, 0.0f, 1.0f);
    switch (voicing)
    {
        case HighpassVoicing::diode: return { input, 0.96f * cutoffHz, 0.98f * h, 0.68f * l + 0.08f * h };
        case HighpassVoicing::ota:   return { input, 0.98f * cutoffHz, h, 0.6f * l + 0.08f * h };
        case HighpassVoicing::warm:  break;
    }
    // The warm voicing passes the cutoff and capped resonance through unchanged and scales only
    // the drive.
    return { input, cutoffHz, h, 0.48f * l + 0.08f * h };
}

// The fold of the inner core's bands into the highpass and its one-pole split.
FilterBands finishHighpass (HighpassCoreState& state, HighpassVoicing voicing, const FilterBands& core, float input,
                            float cutoffHz, float resonance, float drive, double sampleRate) noexcept
{
    // h and l are recomputed from the raw arguments, so the fold sees the knob values and not the
    // rescaled ones the core ran with.
    const float h = std::clamp (resonance, 0.0f, 0.97f);
    const float l = std::clamp (drive, 0.0f, 1.0f);
    const float x = input;
    const bool diode = voicing == HighpassVoicing::diode;

    float a;
    if (diode)
    {
        // The diode fold mixes band, highpass and a little dry input, subtracts some lowpass, and
        // clips asymmetrically by an amount rising with resonance and drive.
        a = asymmetricSoftClip ((0.82f * h + 0.58f) * core.bandpass + (0.16f * h + 1.12f) * core.highpass
                                    - (0.16f * h + 0.18f) * core.lowpass + (0.032f * l + 0.035f) * x,
                                0.34f * h + 0.62f * l);
    }
    else
    {
        // w: highpass weight, v: band weight, u: lowpass subtraction, k: clip scale
        float w, v, u, k;
        // Example, OTA at h = 0.5: band weight 0.45, lowpass subtraction 0.072, dry weight 0.14 ×
        // (0.04 l + 0.14).
        if (voicing == HighpassVoicing::ota)
            w = 0.86f, v = 0.38f * h + 0.26f, u = 0.034f * h + 0.055f, k = 0.94f;
        else
            w = 0.76f, v = 0.62f * h + 0.38f, u = 0.07f * h + 0.1f, k = 0.86f;
        a = rationalSoftClipped (((1.0f - w) * (0.04f * l + 0.14f) * x + w * core.highpass + v * core.bandpass
                                  - u * core.lowpass) * k);
    }

    // A non-finite fold resets the split and returns all-zero bands, so the NaN or infinity never
    // reaches state.split; the inner core's state is left as the core left it.
    if (! std::isfinite (a))
    {
        state.split = 0.0f;
        return {};
    }

    // One-pole split: what lies below it is kept at full weight, the rest scaled by e.
    const float c = std::clamp (0.24f * cutoffHz / static_cast<float> (std::max (sampleRate, 1000.0)) + 0.05f, 0.035f, 0.24f);
    // state.split follows a slowly, so a - split is the part above the split that e scales.
    state.split += c * (a - state.split);
    if (! std::isfinite (state.split))
        state.split = 0.0f;

    const float e = diode ? 0.985f - 0.03f * h : 0.99f - 0.02f * h;
    const float f = diode ? 0.84f : 0.9f;
    const float band = core.bandpass * (diode ? 0.48f * h + 1.12f : 0.3f * h + 1.0f);
    // The output highpass is clip(((a - split) e + split) f); the lowpass passes through from the
    // core and the band is boosted with resonance.
    return { core.lowpass, band, rationalSoftClipped (((a - state.split) * e + state.split) * f) };
}
} // namespace

FilterBands highpassCore (HighpassCoreState& state, float input, float cutoffHz, float resonance, float drive,
                          double sampleRate, int model, int quality) noexcept
{
    const HighpassVoicing voicing = highpassVoicing (model);
    const CoreLane lane = innerLane (voicing, input, cutoffHz, resonance, drive);
    FilterBands core;
    switch (voicing)
    {
        case HighpassVoicing::diode:
            core = saturatingSvfCoreC (state.coreC, lane.input, lane.cutoffHz, lane.resonance, lane.drive, sampleRate, quality);
            break;
        case HighpassVoicing::ota:
            core = saturatingSvfCoreA (state.coreA, lane.input, lane.cutoffHz, lane.resonance, lane.drive, sampleRate, quality,
                                       OversamplingRule::otaSvf);
            break;
        case HighpassVoicing::warm:
            core = saturatingSvfCoreB (state.coreB, lane.input, lane.cutoffHz, lane.resonance, lane.drive, sampleRate, quality,
                                       OversamplingRule::warmSvf);
            break;
    }
    return finishHighpass (state, voicing, core, input, cutoffHz, resonance, drive, sampleRate);
}

// Both channels run with the one model and quality given; each lane carries its own input, cutoff,
// resonance and drive, and the fold gets the raw lane values, as the mono path does.
BandsPair highpassCoreStereo (StatePair<HighpassCoreState> states, const std::array<CoreLane, 2>& lanes, double sampleRate,
                              int model, int quality) noexcept
{
    const HighpassVoicing voicing = highpassVoicing (model);
    const auto& [l, r] = lanes;
    const std::array<CoreLane, 2> inner { innerLane (voicing, l.input, l.cutoffHz, l.resonance, l.drive),
                                          innerLane (voicing, r.input, r.cutoffHz, r.resonance, r.drive) };
    BandsPair core;
    switch (voicing)
    {
        case HighpassVoicing::diode:
            core = saturatingSvfCoreCStereo ({ &states[0]->coreC, &states[1]->coreC }, inner, sampleRate, quality);
            break;
        case HighpassVoicing::ota:
            core = saturatingSvfCoreAStereo ({ &states[0]->coreA, &states[1]->coreA }, inner, sampleRate, quality,
                                             OversamplingRule::otaSvf);
            break;
        case HighpassVoicing::warm:
            core = saturatingSvfCoreBStereo ({ &states[0]->coreB, &states[1]->coreB }, inner, sampleRate, quality,
                                             OversamplingRule::warmSvf);
            break;
    }
    return { finishHighpass (*states[0], voicing, core[0], l.input, l.cutoffHz, l.resonance, l.drive, sampleRate),
             finishHighpass (*states[1], voicing, core[1], r.input, r.cutoffHz, r.resonance, r.drive, sampleRate) };
}
} // namespace rsq::dsp
