/*
 * Computes one channel's sample of a Lite model. The caller owns both stage states and the tilt
 * state, which are advanced in place, so each channel must keep its own set across calls.
 */
#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/SvfCores.h"
#include "dsp/filters/VoiceFilter.h"

#include <algorithm>
#include <cmath>

// The Lite models: one or two plain state-variable stages with a model's input drive, cutoff ratio and
// output blend standing in for the full model's core and voicing chain, at a fraction of the cost.
namespace rsq::dsp
{
float VoiceFilter::processLiteSample (float input, SvfState& stageA, SvfState& stageB, float& tiltState,
                                      const FilterSettings& working, float cutoffHz, int modelCode) noexcept
{
    // A non-finite input clears both stages and returns silence before anything advances, and the
    // tilt state keeps its value.
    if (! std::isfinite (input))
    {
        stageA = {};
        stageB = {};
        return 0.0f;
    }

    const double fs = sampleRate;
    const float c = std::clamp (working.resonance, 0.0f, 0.92f);
    const float e = std::clamp (working.drive, 0.0f, 1.0f);
    // The cutoff ceiling is 40% of the rate, capped at 19 kHz: 44.1 kHz gives 17640 Hz and 48 kHz
    // gives 19000 Hz. limit holds every scaled stage cutoff to the same 20 Hz floor and ceiling.
    const float top = std::min (static_cast<float> (0.4 * fs), 19000.0f);
    const float f = std::clamp (cutoffHz, 20.0f, top);
    const auto limit = [top] (float hz) { return std::clamp (hz, 20.0f, top); };

    // Input gain runs from 0.92 at zero drive to about 1.58 at full drive before the rational
    // clip.
    const float w = rationalSoftClipped (0.92f * (0.72f * e + 1.0f) * input);
    // With resonance capped at 0.92, rA reaches at most 0.7058 and rB 0.57.
    const float rA = std::clamp (0.74f * c + 0.025f, 0.0f, 0.82f);
    const float rB = std::clamp (0.6f * c + 0.018f, 0.0f, 0.76f);

    float p = 0.0f;
    switch (modelCode)
    {
        case FilterModelCode::diodeSvf24Lite:
        {
            // Stage B tracks stage A's cutoff: at f = 1000 Hz, A runs at 940 Hz and B at 770.8 Hz.
            const float fA = limit (0.94f * f);
            const auto a = multiOutputSvfStep (stageA, asymmetricSoftClip (w, 0.55f * e + 0.28f * c), fA, rA, fs);
            const auto b = multiOutputSvfStep (stageB, a.lowpass + 0.12f * a.bandpass, limit (0.82f * fA), rB, fs);
            p = rationalSoftClipped (0.86f * (0.78f * b.lowpass + 0.24f * a.lowpass + (0.12f * c + 0.1f) * a.bandpass
                                              + (0.03f * e + 0.03f) * w));
            break;
        }
        case FilterModelCode::mgLadder24Lite:
        {
            const auto a = multiOutputSvfStep (stageA, softClipResonant (w, 0.64f * e, 0.28f * c), f, rA, fs);
            const auto b = multiOutputSvfStep (stageB, a.lowpass, limit (0.88f * f), rB, fs);
            p = rationalSoftClipped (0.88f * (0.82f * b.lowpass + 0.2f * a.lowpass + (0.1f * c + 0.09f) * a.bandpass
                                              + 0.04f * w));
            break;
        }
        case FilterModelCode::ms20LowpassLite:
        {
            const auto a = multiOutputSvfStep (stageA, driveSoftClipOffset (w, 0.56f * e + 0.1f * c, 0.34f), f, rA, fs);
            const auto b = multiOutputSvfStep (stageB, a.lowpass + 0.18f * a.bandpass, limit (0.72f * f), rB, fs);
            // The output goes through a second offset clip rather than the rational clip used by
            // the other two-stage models.
            p = driveSoftClipOffset (0.7f * b.lowpass + 0.34f * a.lowpass + (0.14f * c + 0.16f) * a.bandpass,
                                     0.38f * e + 0.18f * c, 0.42f);
            break;
        }
        case FilterModelCode::ms20HighpassLite:
        {
            const auto a = multiOutputSvfStep (stageA, driveSoftClipOffset (w, 0.12f * c + 0.52f * e, 0.38f), f, rA, fs);
            // Stage B sits above f at 1.2 f and is fed A's highpass less a little of its bandpass.
            const auto b = multiOutputSvfStep (stageB, a.highpass - 0.08f * a.bandpass, limit (1.2f * f), rB, fs);
            p = rationalSoftClipped (0.82f * (0.76f * b.highpass + 0.28f * a.highpass + (0.18f * c + 0.1f) * a.bandpass));
            break;
        }
        case FilterModelCode::sallenLp12Lite:
        {
            const auto a = multiOutputSvfStep (stageA, rationalSoftClipped (0.9f * w), limit (0.96f * f), rA, fs);
            const auto b = multiOutputSvfStep (stageB, a.lowpass, limit (1.08f * f), 0.82f * rB, fs);
            p = rationalSoftClipped (0.92f * ((0.1f * c + 0.08f) * a.bandpass + 0.76f * b.lowpass + 0.3f * a.lowpass));
            break;
        }
        case FilterModelCode::proTptLp12Lite:
        {
            // This is a single stage, so stageB is neither read nor changed for this model.
            const auto a = multiOutputSvfStep (stageA, driveSoftClipEven (w, 0.42f * e, 0.28f * c), f, 0.84f * rA, fs);
            p = rationalSoftClipped (0.96f * (0.1f * c * a.bandpass + 0.94f * a.lowpass + 0.025f * w));
            break;
        }
        case FilterModelCode::warmTptLp12Lite:
        {
            const auto a = multiOutputSvfStep (stageA, rationalSoftClipped (0.78f * (0.36f * e + 1.0f) * w),
                                               limit (0.9f * f), 0.86f * rA, fs);
            p = rationalSoftClipped (0.76f * ((0.08f * c + 0.07f) * a.bandpass + 0.92f * a.lowpass + 0.03f * w));
            break;
        }
        // An unknown model code returns silence without touching any state, the tilt included.
        default:
            return 0.0f;
    }

    // Treble tilt around a slow one-pole, then one clip.
    tiltState += 0.06f * (p - tiltState);
    // tiltState moves 6% of the way to p on each sample. With treble 1, zero drive, p = 0.5 and a
    // stored tilt of 0.2, the tilt becomes 0.218 and t = 0.5 + 0.68 × 0.282 ≈ 0.692.
    const float t = (p + 0.68f * std::clamp (working.treble, -1.0f, 1.0f) * (p - tiltState)) * (1.0f + 0.1f * e);
    // A non-finite result resets only the tilt state, and the stages keep what this step wrote.
    if (! std::isfinite (t))
    {
        tiltState = 0.0f;
        return 0.0f;
    }
    return std::clamp (softClip27 (t), -1.12f, 1.12f);
}
} // namespace rsq::dsp
