#pragma once

#include "dsp/filters/FilterMath.h"

// The saturators that the filter cores, mixes and voicing stages share. Each is a variation of the
// rational curve R: a drive-dependent pre-gain, a small even (u²) or offset term that adds the
// asymmetric colour of analog stages, then R behind a hard window so it never folds back.
namespace rsq::dsp
{
// R(clamp(v k, -2.6, 2.6))
inline float softClip27Scaled (float v, float k) noexcept { return rationalSoftClipped (v * k); }

// 0 for a non-finite value, else R(clamp(x, -2.4, 2.4)); |result| <= R(2.4) ~ 0.997.
inline float softClip27 (float x) noexcept
{
    if (isNonFinite (x))
        return 0.0f;
    return rationalSoftClip (std::clamp (x, -2.4f, 2.4f));
}

// Symmetric drive with a touch of even harmonics scaled by c.
inline float driveSoftClipEven (float v, float drive, float c) noexcept
{
    const float d = std::clamp (drive, 0.0f, 1.0f);
    const float u = (1.0f + 0.95f * d) * v;
    // w = (u + (u² - 0.18) d (0.018 + 0.012 c)) (0.78 + 0.1 d)
    const float w = (u + (u * u - 0.18f) * d * (0.018f + 0.012f * c)) * (0.78f + 0.1f * d);
    return rationalSoftClipped (w);
}

// driveSoftClipOffset's factors for one drive and offset, for a caller that clips many values with
// the same two (the products come out bit for bit as the inline form computes them).
struct OffsetClipShape
{
    float preGain = 1.0f;  // 1 + 1.15 d
    float offset = 0.0f;   // (0.018 + 0.035 d) c
    float curve = 0.0f;    // 0.022 c
    float postGain = 1.0f; // 0.88 + 0.2 d
    float removal = 0.0f;  // 0.018 c
};

inline OffsetClipShape offsetClipShape (float drive, float c) noexcept
{
    const float d = std::clamp (drive, 0.0f, 1.0f);
    return { 1.0f + 1.15f * d, (0.018f + 0.035f * d) * c, 0.022f * c, 0.88f + 0.2f * d, 0.018f * c };
}

inline float driveSoftClipOffset (float v, const OffsetClipShape& k) noexcept
{
    const float u = k.preGain * v;
    return rationalSoftClipped ((u + k.offset + k.curve * u * u) * k.postGain) - k.removal;
}

// Drive with a DC-like offset c that biases the curve, removed again after the clip.
// w = (u + (0.018 + 0.035 d) c + 0.022 c u²) (0.88 + 0.2 d), u = (1 + 1.15 d) v
inline float driveSoftClipOffset (float v, float drive, float c) noexcept
{
    return driveSoftClipOffset (v, offsetClipShape (drive, c));
}

// A pre-gain that grows quadratically with b, for inputs that feed a resonant loop.
inline float softClipResonant (float v, float b, float c) noexcept
{
    const float u = (1.0f + 1.8f * b + 3.6f * b * b) * v;
    // w = (u + 0.012 u² + 0.035 c) (0.92 + 0.32 b)
    const float w = (u + 0.012f * u * u + 0.035f * c) * (0.92f + 0.32f * b);
    return rationalSoftClipped (w) * (0.96f + 0.05f * b);
}

// asymmetricSoftClip with its pre-gain 1 + 0.85 b ready-made.
inline float asymmetricSoftClipGained (float v, float preGain) noexcept
{
    const float c = std::clamp (preGain * v, -2.8f, 2.8f);
    const float a = c >= 0.0f ? c / (1.0f + 0.42f * c) : c / (1.0f - 0.18f * c);
    return rationalSoftClipped (0.94f * (a + 0.018f * c * c));
}

// Positive half compressed harder than the negative half, like a single-ended transistor stage.
inline float asymmetricSoftClip (float v, float b) noexcept { return asymmetricSoftClipGained (v, 1.0f + 0.85f * b); }

// c / (1 + 0.26 |c|): the soft knee of a diode pair; never exceeds 3.2 / 1.832 ~ 1.747.
inline float diodeSoftClip (float v, float b) noexcept
{
    const float c = std::clamp ((1.0f + 0.34f * std::clamp (b, 0.0f, 1.0f)) * v, -3.2f, 3.2f);
    return c / (1.0f + 0.26f * std::abs (c));
}
} // namespace rsq::dsp
