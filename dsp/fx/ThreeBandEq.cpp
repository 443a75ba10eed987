/*
 * Runs each channel through three biquad bands in series, redesigning a band only when its
 * settings or the rate differ from what that channel's biquad last took, then applies a gain in dB
 * and clamps the result to ±1.5. prepare sets the rate and resets every band.
 */
#include "dsp/fx/ThreeBandEq.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float outputLimit = 1.5f;

// Both channels' biquads of a band get the same design: worked out once when either needs it (the
// two differ only after one has cleared itself from a non-finite state).
void designBand (EqBiquad& left, EqBiquad& right, const EqBandSettings& b, double sampleRate) noexcept
{
    const bool leftCurrent = left.designUnchanged (b.freq, b.q, b.gain, b.type, sampleRate);
    const bool rightCurrent = right.designUnchanged (b.freq, b.q, b.gain, b.type, sampleRate);
    if (leftCurrent && rightCurrent)
        return;
    // The clamped design is computed once and given to whichever channel is stale.
    const auto d = clampEqDesign (b.freq, b.q, b.gain, sampleRate);
    const auto target = designEqCoefficients (d.frequency, d.q, d.gain, b.type, sampleRate);
    if (! leftCurrent)
        left.setTargets (target, d.frequency, d.q, d.gain, b.type, sampleRate);
    if (! rightCurrent)
        right.setTargets (target, d.frequency, d.q, d.gain, b.type, sampleRate);
}

// A product that is not finite gives 0 rather than passing on.
float limitedOutput (float x, float gain) noexcept
{
    const float y = gain * x;
    return std::isfinite (y) ? std::clamp (y, -outputLimit, outputLimit) : 0.0f;
}
} // namespace

StereoSample ThreeBandEq::process (StereoSample input, const EqSettings& settings) noexcept
{
    float l = input.left;
    float r = input.right;
    for (size_t band = 0; band < 3; ++band)
    {
        designBand (left[band], right[band], settings.bands[band], sampleRate);
        l = left[band].process (l);
        r = right[band].process (r);
    }

    const float gainDb = std::clamp (settings.outputGain, -36.0f, 36.0f);
    // The pow runs only when the gain changes: -6 dB gives about 0.501.
    if (gainDb != outputGainDb)
    {
        outputGainDb = gainDb;
        outputGain = std::pow (10.0f, gainDb / 20.0f);
    }
    return { limitedOutput (l, outputGain), limitedOutput (r, outputGain) };
}

void ThreeBandEq::reset() noexcept
{
    for (auto& band : left)
        band.reset();
    for (auto& band : right)
        band.reset();
}

void ThreeBandEq::prepare (double newSampleRate) noexcept
{
    // Reset follows so no band keeps state from the old rate.
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; // NaN fails the test too
    reset();
}
} // namespace rsq::dsp
