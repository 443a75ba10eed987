#pragma once

// STAND-IN until the insert stage lands in dsp/insert/: its call interface as a pass-through.
// Delete this file when it lands.

#include "dsp/engine/StereoSample.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
struct VoiceInsert
{
    double sampleRate = 44100.0;

    void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; }
    void reset() noexcept {}
    StereoSample process (StereoSample in, const ParameterSnapshot&) noexcept { return in; }
};
} // namespace rsq::dsp
