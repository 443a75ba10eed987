#pragma once

#include "dsp/filters/FilterOversampling.h"
#include "dsp/filters/FilterStates.h"
#include "dsp/filters/ZeroDelaySvf.h"

#include <array>
#include <cstdint>

// The saturating state-variable cores of the full filter models. Every core takes one input sample, a
// cutoff in Hz, a resonance and a drive (0..1) and returns (lowpass, bandpass, highpass), updating its
// state block; a state that turns non-finite is cleared and that sample's bands are 0. The oversampled
// forms run their step 1..4 times per sample as filterOversamplingFactor decides.
namespace rsq::dsp
{
// Plain trapezoidal step with light input drive; the building block of the Peak Warm core.
FilterBands tptSvfStep (float input, float cutoffHz, float resonance, float drive, float rate, float& s1,
                        float& s2) noexcept;

// Peak Warm: two tptSvfSteps side by side (the second 1.28 times higher) folded into a peak (lowpass
// slot), a band and a highpass.
FilterBands tptSvfOversampled (TwinSvfState& state, float input, float cutoffHz, float resonance, float drive,
                               double sampleRate, int quality) noexcept;
// The Peak Warm core's sub-step count and its two stages' coefficients, as tptSvfOversampled works
// them out.
struct PeakSvfCoefficients
{
    int subSteps;
    ZeroDelaySvfCoefficients first, second;
};
PeakSvfCoefficients peakSvfCoefficients (float cutoffHz, float resonance, float drive, double sampleRate, int quality) noexcept;

// Core A (OTA character): even-order drive on the input and the band.
FilterBands saturatingSvfStepA (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                float rate) noexcept;
FilterBands saturatingSvfCoreA (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                double sampleRate, int quality, OversamplingRule rule) noexcept;

// Core B (warm character): rational clips throughout, band fed back into the highpass.
FilterBands saturatingSvfStepB (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                float rate) noexcept;
FilterBands saturatingSvfCoreB (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                double sampleRate, int quality, OversamplingRule rule) noexcept;

// Core C (diode character): asymmetric clips; voicingFlag 1 is the gentler second stage.
FilterBands saturatingSvfStageC (float input, float cutoffHz, float resonance, float drive, float rate, float& s1,
                                 float& s2, int voicingFlag) noexcept;
// Two stages in series when oversampled; at quality 0 with one sub-step, one stage and two one-poles.
FilterBands saturatingSvfCoreC (TwinSvfState& state, float input, float cutoffHz, float resonance, float drive,
                                double sampleRate, int quality) noexcept;

// Clean, lightly driven step of the Pro TPT models.
FilterBands proTptSvfStep (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                           float rate) noexcept;
// The Pro TPT step's coefficients for a sample of subSteps sub-steps, as proTptSvfOversampled works
// them out.
ZeroDelaySvfCoefficients proTptSvfCoefficients (float cutoffHz, float resonance, int subSteps, double sampleRate) noexcept;
FilterBands proTptSvfOversampled (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                  double sampleRate, int quality) noexcept;

// Unshaped input, clipped outputs, never oversampled: the band, notch, multi-output and Lite models.
// The bands are also left in the state's output fields.
FilterBands multiOutputSvfStep (SvfState& state, float input, float cutoffHz, float resonance,
                                double sampleRate) noexcept;
// The multi-output step's coefficients, as multiOutputSvfStep works them out.
ZeroDelaySvfCoefficients multiOutputSvfCoefficients (float cutoffHz, float resonance, double sampleRate) noexcept;

// One channel's arguments of a core call, for the two-channel forms below.
struct CoreLane
{
    float input = 0.0f;
    float cutoffHz = 0.0f;
    float resonance = 0.0f;
    float drive = 0.0f;
};

template <typename State>
using StatePair = std::array<State*, 2>;

using BandsPair = std::array<FilterBands, 2>;

// Core C's coefficients for one channel's sample at n sub-steps: its two stages' solves, the clamped
// drive and the resonance. The single-rate path runs on the first at n = 1, with the one-pole
// coefficient of its second stage's stand-in from coreCSingleRatePole.
struct CoreCCoefficients
{
    ZeroDelaySvfCoefficients first, second;
    float drive;
    float resonance;
};

CoreCCoefficients coreCCoefficients (const CoreLane& lane, double sampleRate, int n) noexcept;

// Core A's solve for one channel's sample at n sub-steps, as saturatingSvfCoreA works it out.
ZeroDelaySvfCoefficients coreACoefficients (const CoreLane& lane, double sampleRate, int n) noexcept;
// Core B's, as saturatingSvfCoreB works it out.
ZeroDelaySvfCoefficients coreBCoefficients (const CoreLane& lane, double sampleRate, int n) noexcept;
float coreCSingleRatePole (float cutoffHz, double sampleRate) noexcept;

// Both channels of a core at once (left, right): bit for bit the two single-channel calls. When the
// channels agree on the sub-step count they run side by side.
BandsPair saturatingSvfCoreAStereo (StatePair<SvfCoreState> states, const std::array<CoreLane, 2>& lanes,
                                    double sampleRate, int quality, OversamplingRule rule) noexcept;
BandsPair saturatingSvfCoreBStereo (StatePair<SvfCoreState> states, const std::array<CoreLane, 2>& lanes,
                                    double sampleRate, int quality, OversamplingRule rule) noexcept;
BandsPair saturatingSvfCoreCStereo (StatePair<TwinSvfState> states, const std::array<CoreLane, 2>& lanes,
                                    double sampleRate, int quality) noexcept;
BandsPair proTptSvfOversampledStereo (StatePair<SvfCoreState> states, const std::array<CoreLane, 2>& lanes,
                                      double sampleRate, int quality) noexcept;
} // namespace rsq::dsp
