#pragma once

// Per-channel state blocks of the filter cores. Each is a plain record of a few floats kept inline in
// VoiceFilter; zero-initialisation is the cleared state of every one of them.

namespace rsq::dsp
{
// Zero-delay state-variable step with its last outputs, so a caller can read the three bands after
// the step has run.
struct SvfState
{
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    float lowpass = 0.0f;
    float bandpass = 0.0f;
    float highpass = 0.0f;
};

// One oversampled state-variable core: saturating cores A and B, Sallen-Key, Pro TPT.
struct SvfCoreState
{
    float s1 = 0.0f;
    float s2 = 0.0f;
    float previousInput = 0.0f;
};

// Two state-variable stages plus the oversampler's previous input: core C (whose single-rate path keeps
// its two one-pole states in the second pair) and the Peak Warm core.
struct TwinSvfState
{
    float stage1S1 = 0.0f;
    float stage1S2 = 0.0f;
    float stage2S1 = 0.0f;
    float stage2S2 = 0.0f;
    float previousInput = 0.0f;
};

// Cascaded one-pole ladder: up to four stage values and the oversampler's previous input.
struct LadderState
{
    float stage[4] {};
    float previousInput = 0.0f;
};

// Highpass core of Warm HP 6, OTA HP 12 and Diode HP 18/24: each model runs one of the three inner
// cores, followed by a one-pole split.
struct HighpassCoreState
{
    SvfCoreState coreB;
    SvfCoreState coreA;
    TwinSvfState coreC;
    float split = 0.0f;
};

// MS20 core: a core A stage feeding a core B stage, and the three smoothed outputs.
struct Ms20CoreState
{
    SvfCoreState coreB;
    SvfCoreState coreA;
    float lowpass = 0.0f;
    float bandpass = 0.0f;
    float highpass = 0.0f;
};

// Three outputs of one core step, in the order lowpass, bandpass, highpass.
struct FilterBands
{
    float lowpass = 0.0f;
    float bandpass = 0.0f;
    float highpass = 0.0f;
};
} // namespace rsq::dsp
