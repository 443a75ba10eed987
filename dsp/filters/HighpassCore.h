#pragma once

#include "dsp/filters/FilterStates.h"
#include "dsp/filters/SvfCores.h"

// The highpass models: one of cores B (Warm HP 6), A (OTA HP 12) or C (Diode HP 18, 24), whose bands
// are folded into a highpass and split against a slow one-pole.
namespace rsq::dsp
{
FilterBands highpassCore (HighpassCoreState& state, float input, float cutoffHz, float resonance, float drive,
                          double sampleRate, int model, int quality) noexcept;

// Both channels at once (see the two-channel cores): bit for bit two highpassCore calls.
BandsPair highpassCoreStereo (StatePair<HighpassCoreState> states, const std::array<CoreLane, 2>& lanes, double sampleRate,
                              int model, int quality) noexcept;
} // namespace rsq::dsp
