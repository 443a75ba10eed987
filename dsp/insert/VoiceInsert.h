#pragma once

// The insert stage of one voice: a stereo per-voice effect on the filter-1 path with sixteen types
// (drives, bitcrush, sample hold, exciter, attack booster, ring modulator, time lag and seven
// state-variable filter shapes), a dry/wet mix, then the global distortion group as a final pass.
//
// Voice use (audio thread only, nothing allocates):
//   insert.prepare (sampleRate);          // from the voice prepare: guards the rate, clears
//   insert.reset();                       // from the voice reset: clears, keeps rate
//   out = insert.process (in, snapshot);  // once per sample on the filter-1 path
// process reads the snapshot's `insert` and `distortion` records. A disabled insert returns its
// input and changes nothing; an enabled one always returns finite values within +-1.35.

#include "dsp/engine/StereoSample.h"
#include "dsp/fx/Distortion.h"
#include "dsp/insert/InsertChannel.h"
#include "dsp/insert/InsertCoefficients.h"
#include "dsp/insert/InsertType.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
struct VoiceInsert
{
    double sampleRate = 44100.0;
    Distortion driveDistortion; // "Tube Drive", "Overdrive", "Tone Fuzz"
    Distortion postDistortion;  // the final pass with the global distortion group
    InsertChannel channels[2];  // left, right
    float ringPhase = 0.0f;     // carrier phase of "Ring Mod", 0..1
    InsertCoefficients coefficients; // derived from type, p1..p3 and the rate

    // A rate at or below 1000 Hz becomes 44100. Prepares both distortions, marks the coefficients
    // stale, then resets.
    void prepare (double newSampleRate) noexcept;

    // Clears both distortions' channel states, both channels and the ring phase.
    void reset() noexcept;

    // One stereo sample.
    StereoSample process (StereoSample input, const ParameterSnapshot& snapshot) noexcept;

    // The same with the two records the stage reads.
    StereoSample process (StereoSample input, const InsertSettings& insert, const DistortionSettings& distortion) noexcept;
};
} // namespace rsq::dsp
