#pragma once

#include <algorithm>
#include <cmath>

// Small shapes every filter core and voicing stage builds on. They stay inline: they run several
// times per sub-step of every voice's filters.
namespace rsq::dsp
{
// R(x) = x (27 + x²) / (27 + 9 x²): a cheap tanh-like curve, exact at 0, slope 1, reaching ±1 at ±3.
inline float rationalSoftClip (float x) noexcept
{
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// The ±2.6 window the rational curve is fed through almost everywhere in the filter bank.
// A NaN passes unchanged so that the dispatcher's guard can still see it.
inline float clipToSoftRange (float x) noexcept { return std::clamp (x, -2.6f, 2.6f); }

// R(clip(x))
inline float rationalSoftClipped (float x) noexcept { return rationalSoftClip (clipToSoftRange (x)); }

// smoothstep(u) = u² (3 - 2u), with u clamped to 0..1 first.
inline float smoothstepUnit (float u) noexcept
{
    const float t = std::clamp (u, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline bool isNonFinite (float x) noexcept { return ! std::isfinite (x); }
} // namespace rsq::dsp
