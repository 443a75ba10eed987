#pragma once

// A filter coefficient worked out again only when its frequency or the sample rate changes: the
// exponential behind it costs more than the filter it feeds, and settings change rarely.

namespace rsq::dsp
{
template <float (*coefficientOf) (float frequencyHz, double sampleRate)>
struct CoefficientCache
{
    float frequency = -1.0f; // no frequency asked yet
    double rate = 0.0;
    float coefficient = 0.0f;

    float at (float frequencyHz, double sampleRate) noexcept
    {
        if (frequencyHz != frequency || sampleRate != rate) // a frequency that is not a number misses every time
        {
            frequency = frequencyHz;
            rate = sampleRate;
            coefficient = coefficientOf (frequencyHz, sampleRate);
        }
        return coefficient;
    }
};
} // namespace rsq::dsp
