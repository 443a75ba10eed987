#pragma once

namespace rsq::dsp
{
// One trapezoidal state-variable filter of the insert's filter types.
struct InsertSvfState
{
    float ic1 = 0.0f; // integrator states
    float ic2 = 0.0f;
    float low = 0.0f; // outputs of the last sample
    float band = 0.0f;
    float high = 0.0f;
};

// Coefficients of one filter step; both channels share them, so they are worked out once per
// stereo sample.
struct InsertSvfCoefficients
{
    float g = 0.0f; // tan(pi cutoff / rate)
    float k = 2.0f; // damping, 2 - 1.7 resonance within 0.22..2
};

// Cutoff is limited to 20 Hz .. 0.45 rate.
InsertSvfCoefficients insertSvfCoefficients (float cutoffHz, float resonance, double sampleRate) noexcept;

// One sample through the filter; the state's low, band and high hold the results. A state that
// turns non-finite is cleared.
void insertSvfStep (InsertSvfState& state, float x, const InsertSvfCoefficients& coefficients) noexcept;
} // namespace rsq::dsp
