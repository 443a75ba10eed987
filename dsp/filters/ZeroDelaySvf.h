#pragma once

#include "dsp/filters/FilterFastMath.h"
#include "dsp/filters/FilterStates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

// The zero-delay state-variable step that every state-variable core shares, and the sub-step loop of
// the oversampled cores. Each core supplies its own constants (ZeroDelaySvfShape) and its own input
// and output shaping around the solve.
namespace rsq::dsp
{
struct ZeroDelaySvfShape
{
    float gMax;          // ceiling of the normalised cutoff, keeps tan() well away from its pole
    float gCap;          // ceiling of the prewarped gain
    float resonanceMax;
    float dampingAtZero; // k = clamp(dampingAtZero - dampingSlope r, dampingMin, dampingMax)
    float dampingSlope;
    float dampingMin;
    float dampingMax;
    float ceilingMin;    // state ceiling c = clamp(2 / k, ceilingMin, ceilingMax)
    float ceilingMax;
};

struct ZeroDelaySvfCoefficients
{
    float resonance; // after the core's clamp
    float g;
    float k;
    float ceiling;
    float inverseCeiling;
};

// tan(pi fn) with fn = clamp(clamp(cutoff, 20, min(0.4 rate, 19000)) / rate, 0.0001, gMax), at most gCap.
inline float prewarpedGain (float cutoffHz, float rate, float gMax, float gCap) noexcept
{
    const float top = std::min (0.4f * rate, 19000.0f);
    const float fn = std::clamp (std::clamp (cutoffHz, 20.0f, top) / rate, 0.0001f, gMax);
    return std::min (fastTan (std::numbers::pi_v<float> * fn), gCap);
}

inline ZeroDelaySvfCoefficients zeroDelaySvfCoefficients (const ZeroDelaySvfShape& shape, float cutoffHz,
                                                          float resonance, float rate) noexcept
{
    ZeroDelaySvfCoefficients c;
    c.resonance = std::clamp (resonance, 0.0f, shape.resonanceMax);
    c.g = prewarpedGain (cutoffHz, rate, shape.gMax, shape.gCap);
    c.k = std::clamp (shape.dampingAtZero - shape.dampingSlope * c.resonance, shape.dampingMin, shape.dampingMax);
    c.ceiling = std::clamp (2.0f / c.k, shape.ceilingMin, shape.ceilingMax);
    c.inverseCeiling = 1.0f / c.ceiling;
    return c;
}

// L(v) = c tanh(v / c); a non-finite value becomes 0 so one bad sample cannot latch the loop.
inline float limitSvfState (float v, float ceiling, float inverseCeiling) noexcept
{
    if (! std::isfinite (v))
        return 0.0f;
    return ceiling * fastTanh (v * inverseCeiling);
}

// One solve of the trapezoidal SVF:
//   hp = (in - (k + g) s1 - s2) / (1 + g (g + k));  bp = g hp + s1;  lp = g bp + s2
//   s1 = L(2 bp - s1);  s2 = L(2 lp - s2)
// The (k + g) s1 term is what makes this the implicit solve: it keeps the loop stable up to gCap.
// Returns false, with both states cleared and zero bands, when anything became non-finite.
inline bool solveZeroDelaySvf (float in, const ZeroDelaySvfCoefficients& c, float& s1, float& s2,
                               FilterBands& bands) noexcept
{
    const float hp = (in - (c.k + c.g) * s1 - s2) / (1.0f + c.g * (c.g + c.k));
    const float bp = c.g * hp + s1;
    const float lp = c.g * bp + s2;
    s1 = limitSvfState (2.0f * bp - s1, c.ceiling, c.inverseCeiling);
    s2 = limitSvfState (2.0f * lp - s2, c.ceiling, c.inverseCeiling);
    if (! (std::isfinite (lp) && std::isfinite (bp) && std::isfinite (hp)))
    {
        s1 = s2 = 0.0f;
        bands = {};
        return false;
    }
    bands = { lp, bp, hp };
    return true;
}

// The previous input an oversampled core keeps: a non-finite sample must not be carried into the next
// sample's interpolation, or the core would stay silent one sample longer than the fault.
inline float storablePreviousInput (float input) noexcept { return std::isfinite (input) ? input : 0.0f; }

// Runs `step` (float subStepInput -> FilterBands) count times across one sample: the sub-step inputs
// interpolate from the stored previous input to this one. The result blends the mean of the sub-steps
// with the last one by meanWeight.
template <typename Step>
FilterBands runOversampled (float& previousInput, float input, int count, float meanWeight, Step&& step) noexcept
{
    const float p = storablePreviousInput (previousInput);
    previousInput = storablePreviousInput (input);
    FilterBands sum, last;
    const float invCount = 1.0f / static_cast<float> (count);
    for (int i = 1; i <= count; ++i)
    {
        last = step (p + (input - p) * (static_cast<float> (i) * invCount));
        sum.lowpass += last.lowpass;
        sum.bandpass += last.bandpass;
        sum.highpass += last.highpass;
    }
    const float lastWeight = 1.0f - meanWeight;
    const float meanScale = meanWeight * invCount;
    return { meanScale * sum.lowpass + lastWeight * last.lowpass,
             meanScale * sum.bandpass + lastWeight * last.bandpass,
             meanScale * sum.highpass + lastWeight * last.highpass };
}

// runOversampled for two channels that run the same number of sub-steps: each channel's steps and
// sums are exactly those of its own runOversampled, but the two run side by side, so the CPU can
// overlap their serial chains.
template <typename StepLeft, typename StepRight>
std::array<FilterBands, 2> runOversampledStereo (float& previousLeft, float& previousRight, float inputLeft,
                                                 float inputRight, int count, float meanWeight, StepLeft&& stepLeft,
                                                 StepRight&& stepRight) noexcept
{
    const float pl = storablePreviousInput (previousLeft);
    const float pr = storablePreviousInput (previousRight);
    previousLeft = storablePreviousInput (inputLeft);
    previousRight = storablePreviousInput (inputRight);
    FilterBands sumLeft, lastLeft, sumRight, lastRight;
    const float invCount = 1.0f / static_cast<float> (count);
    for (int i = 1; i <= count; ++i)
    {
        const float t = static_cast<float> (i) * invCount;
        lastLeft = stepLeft (pl + (inputLeft - pl) * t);
        lastRight = stepRight (pr + (inputRight - pr) * t);
        sumLeft.lowpass += lastLeft.lowpass;
        sumLeft.bandpass += lastLeft.bandpass;
        sumLeft.highpass += lastLeft.highpass;
        sumRight.lowpass += lastRight.lowpass;
        sumRight.bandpass += lastRight.bandpass;
        sumRight.highpass += lastRight.highpass;
    }
    const float lastWeight = 1.0f - meanWeight;
    const float meanScale = meanWeight * invCount;
    return { FilterBands { meanScale * sumLeft.lowpass + lastWeight * lastLeft.lowpass,
                           meanScale * sumLeft.bandpass + lastWeight * lastLeft.bandpass,
                           meanScale * sumLeft.highpass + lastWeight * lastLeft.highpass },
             FilterBands { meanScale * sumRight.lowpass + lastWeight * lastRight.lowpass,
                           meanScale * sumRight.bandpass + lastWeight * lastRight.bandpass,
                           meanScale * sumRight.highpass + lastWeight * lastRight.highpass } };
}
} // namespace rsq::dsp
