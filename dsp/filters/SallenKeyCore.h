#pragma once

#include "dsp/filters/FilterStates.h"
#include "dsp/filters/SvfCores.h"

// Sallen LP 12: two coupled one-poles with positive feedback around them, rather than an SVF.
namespace rsq::dsp
{
// What a step needs of cutoff, resonance, drive and rate; the same for every sub-step of a sample.
struct SallenKeyCoefficients
{
    float r;
    float d;
    float a;  // first pole
    float a2; // second pole
};

SallenKeyCoefficients sallenKeyCoefficients (float cutoffHz, float resonance, float drive, float rate) noexcept;

FilterBands sallenKeyStep (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                           float rate) noexcept;

FilterBands sallenKeyOversampled (SvfCoreState& state, float input, float cutoffHz, float resonance, float drive,
                                  double sampleRate, int quality) noexcept;

// Both channels at once (see the two-channel cores): bit for bit two sallenKeyOversampled calls.
BandsPair sallenKeyOversampledStereo (StatePair<SvfCoreState> states, const std::array<CoreLane, 2>& lanes,
                                      double sampleRate, int quality) noexcept;
} // namespace rsq::dsp
