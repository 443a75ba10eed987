#include "dsp/fx/ThreeBandEq.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float outputLimit = 1.5f;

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
        const auto& b = settings.bands[band];
        left[band].design (b.freq, b.q, b.gain, b.type, sampleRate);
        right[band].design (b.freq, b.q, b.gain, b.type, sampleRate);
        l = left[band].process (l);
        r = right[band].process (r);
    }

    const float gainDb = std::clamp (settings.outputGain, -36.0f, 36.0f);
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
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; // NaN fails the test too
    reset();
}
} // namespace rsq::dsp
