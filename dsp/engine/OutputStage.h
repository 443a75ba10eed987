#pragma once

#include "dsp/engine/StereoSample.h"
#include "processor/ParameterSnapshot.h"

#include <array>

namespace rsq::dsp
{
struct DcBlockerState
{
    float lastInput = 0.0f;
    float lastOutput = 0.0f;
};

// State of the stage after the effects rack; index 0 is left, 1 right.
struct OutputStageState
{
    std::array<DcBlockerState, 2> dcBlockers {};
    std::array<float, 2> level {}; // level follower
    std::array<float, 2> low {};   // 190 Hz one-pole
    std::array<float, 2> high {};  // 7200 Hz one-pole
};

struct PolyphonyGains
{
    float g1 = 1.0f; // voice sum, before the rack
    float g2 = 1.0f; // after the DC blocker, with the master gain
};

// A sample that is not finite becomes 0.
float sanitizeSample (float x) noexcept;

// Tanh knee above 0.8 × threshold; output bounded to ±0.965.
float softClip (float x, float threshold) noexcept;

// The soft-clip threshold for the "global_threshold" value t: 0.52 at 0, 0.92 at 1.
float softClipThreshold (float t) noexcept;

// Level-dependent colouring of one channel with its own follower and one-pole states.
float outputStage (float x, float& level, float& low, float& high, float lowSmoothing, float highSmoothing) noexcept;

// y = x - x1 + 0.995 y1
float dcBlock (float x, DcBlockerState& state) noexcept;

// How much one oscillator adds to the loudness of a voice (0 when silent or off).
float oscillatorLoadOf (const OscillatorSettings& osc) noexcept;

// The three oscillators' load summed and clamped to 0.35..4.
float oscillatorLoad (const ParameterSnapshot& s) noexcept;

// Gains that keep the voice sum and the output level steady as voices and unison pile up.
PolyphonyGains polyphonyGain (const ParameterSnapshot& s, int voiceCount) noexcept;
} // namespace rsq::dsp
