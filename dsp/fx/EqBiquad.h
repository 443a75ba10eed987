#pragma once

// One equaliser band: a transposed direct-form II biquad whose coefficients glide linearly to each
// new design over 64 samples, so that moving a band does not click.
//
// The gain of the shelving and bell designs uses A = 10^(g / 20), so the realised boost or cut in
// dB is twice the gain asked for (a +6 dB bell peaks at +12 dB). Stored presets are voiced for it.

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
// Positions in the "eq_band<n>_type" choice list.
enum class EqBandType : int
{
    bell = 0,
    lowShelf = 1,
    highShelf = 2,
    lowpass = 3,
    highpass = 4,
    notch = 5,
};

// b0, b1, b2, a1, a2 with a0 normalised to 1.
struct EqCoefficients
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

// A design's frequency within 20 Hz .. 0.45 x rate, Q within 0.1..18, gain within -24..24 dB.
struct EqDesign
{
    float frequency;
    float q;
    float gain;
};

inline EqDesign clampEqDesign (float frequencyHz, float q, float gainDb, double sampleRate) noexcept
{
    const float f = frequencyHz < 20.0f ? 20.0f : std::min (frequencyHz, static_cast<float> (0.45 * sampleRate));
    return { f, std::clamp (q, 0.1f, 18.0f), std::clamp (gainDb, -24.0f, 24.0f) };
}

struct EqBiquad
{
    static constexpr int glideSamples = 64;

    EqCoefficients current;
    float s1 = 0.0f;
    float s2 = 0.0f;
    EqCoefficients target;
    EqCoefficients increment { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };

    // The design the targets came from; the invalid marker never matches a real design.
    float lastFrequency = -1.0f;
    float lastQ = -1.0f;
    float lastGain = 999.0f;
    double lastSampleRate = -1.0;
    int lastType = -999;
    int rampCountdown = 0; // 0..64

    // New targets when the clamped design moved beyond the tolerances; otherwise nothing changes.
    void design (float frequencyHz, float q, float gainDb, int type, double sampleRate) noexcept;

    // Same type and rate, and frequency within 0.01 Hz, Q within 0.0005, gain within 0.001 dB.
    bool designUnchanged (float frequencyHz, float q, float gainDb, int type, double sampleRate) const noexcept;

    // Starts the 64-sample glide from the current coefficients and remembers the design.
    void setTargets (const EqCoefficients& newTarget, float frequencyHz, float q, float gainDb, int type,
                     double sampleRate) noexcept;

    // One sample; a state that is no longer finite clears the band, which redesigns on its next design.
    float process (float x) noexcept;

    // States 0, design marked invalid, no glide; the current and target coefficients stay.
    void reset() noexcept;

    void invalidateDesign() noexcept;
};

// The normalised coefficients of one design (frequency, Q and gain already clamped); a coefficient
// that is not finite is 0.
EqCoefficients designEqCoefficients (float frequencyHz, float q, float gainDb, int type, double sampleRate) noexcept;

// Both run on every sample of every band: defined here so that they inline into the equaliser.
inline bool EqBiquad::designUnchanged (float frequencyHz, float q, float gainDb, int type, double sampleRate) const noexcept
{
    const auto d = clampEqDesign (frequencyHz, q, gainDb, sampleRate);
    return type == lastType && sampleRate == lastSampleRate && std::abs (d.frequency - lastFrequency) <= 0.01f
           && std::abs (d.q - lastQ) <= 0.0005f && std::abs (d.gain - lastGain) <= 0.001f;
}

inline float EqBiquad::process (float x) noexcept
{
    if (rampCountdown > 0)
    {
        current.b0 += increment.b0;
        current.b1 += increment.b1;
        current.b2 += increment.b2;
        current.a1 += increment.a1;
        current.a2 += increment.a2;
        if (--rampCountdown == 0)
            current = target; // land exactly, whatever the rounding of 64 steps
    }

    // y = b0 x + s1;  s1 = b1 x - a1 y + s2;  s2 = b2 x - a2 y
    const float y = current.b0 * x + s1;
    s1 = current.b1 * x - current.a1 * y + s2;
    s2 = current.b2 * x - current.a2 * y;

    if (! std::isfinite (s1) || ! std::isfinite (s2))
    {
        s1 = s2 = 0.0f;
        invalidateDesign();
        rampCountdown = 0;
    }
    return std::isfinite (y) ? y : 0.0f;
}
} // namespace rsq::dsp
