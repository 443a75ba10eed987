#pragma once

// STAND-IN until the filter bank lands in dsp/filters/: the voice filter's call interface as a
// pass-through, and the Lite-model mapping. Delete this file when the filter bank lands.

#include "dsp/engine/StereoSample.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
struct VoiceFilter
{
    double sampleRate = 44100.0;
};

inline int resolveFilterModel (int modelCode) noexcept
{
    constexpr int fullModels[] = { 7, 3, 18, 19, 5, 38, 43 };
    return modelCode >= 48 && modelCode <= 54 ? fullModels[modelCode - 48] : modelCode;
}

inline StereoSample processSample (VoiceFilter&, StereoSample in, const FilterSettings&, float, float, int) noexcept { return in; }
inline void noteOn (VoiceFilter&, const FilterSettings&) noexcept {}
inline void reset (VoiceFilter&) noexcept {}
inline void prepare (VoiceFilter& filter, double sampleRate) noexcept { filter.sampleRate = sampleRate > 1000.0 ? sampleRate : 44100.0; }
} // namespace rsq::dsp
