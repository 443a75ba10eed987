#include "dsp/fx/EqBiquad.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
struct ClampedDesign
{
    float frequency;
    float q;
    float gain;
};

ClampedDesign clampDesign (float frequencyHz, float q, float gainDb, double sampleRate) noexcept
{
    const float f = frequencyHz < 20.0f ? 20.0f : std::min (frequencyHz, static_cast<float> (0.45 * sampleRate));
    return { f, std::clamp (q, 0.1f, 18.0f), std::clamp (gainDb, -24.0f, 24.0f) };
}

float finiteOrZero (double x) noexcept
{
    return std::isfinite (x) ? static_cast<float> (x) : 0.0f;
}
} // namespace

EqCoefficients designEqCoefficients (float frequencyHz, float q, float gainDb, int type, double sampleRate) noexcept
{
    const double w = 2.0 * 3.14159265358979323846 * frequencyHz / sampleRate;
    const double cs = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    const double A = std::pow (10.0, gainDb / 20.0);
    const double sA = std::sqrt (A);

    double b0, b1, b2, a0, a1, a2;
    switch (static_cast<EqBandType> (type))
    {
        case EqBandType::lowShelf:
            b0 = A * ((A + 1) - (A - 1) * cs + 2 * sA * alpha);
            b1 = 2 * A * ((A - 1) - (A + 1) * cs);
            b2 = A * ((A + 1) - (A - 1) * cs - 2 * sA * alpha);
            a0 = (A + 1) + (A - 1) * cs + 2 * sA * alpha;
            a1 = -2 * ((A - 1) + (A + 1) * cs);
            a2 = (A + 1) + (A - 1) * cs - 2 * sA * alpha;
            break;
        case EqBandType::highShelf:
            b0 = A * ((A + 1) + (A - 1) * cs + 2 * sA * alpha);
            b1 = -2 * A * ((A - 1) + (A + 1) * cs);
            b2 = A * ((A + 1) + (A - 1) * cs - 2 * sA * alpha);
            a0 = (A + 1) - (A - 1) * cs + 2 * sA * alpha;
            a1 = 2 * ((A - 1) - (A + 1) * cs);
            a2 = (A + 1) - (A - 1) * cs - 2 * sA * alpha;
            break;
        case EqBandType::lowpass:
            b0 = (1 - cs) / 2;
            b1 = 1 - cs;
            b2 = (1 - cs) / 2;
            a0 = 1 + alpha;
            a1 = -2 * cs;
            a2 = 1 - alpha;
            break;
        case EqBandType::highpass:
            b0 = (1 + cs) / 2;
            b1 = -(1 + cs);
            b2 = (1 + cs) / 2;
            a0 = 1 + alpha;
            a1 = -2 * cs;
            a2 = 1 - alpha;
            break;
        case EqBandType::notch:
            b0 = 1;
            b1 = -2 * cs;
            b2 = 1;
            a0 = 1 + alpha;
            a1 = -2 * cs;
            a2 = 1 - alpha;
            break;
        case EqBandType::bell:
        default: // an unknown type designs a bell
            b0 = 1 + alpha * A;
            b1 = -2 * cs;
            b2 = 1 - alpha * A;
            a0 = 1 + alpha / A;
            a1 = -2 * cs;
            a2 = 1 - alpha / A;
            break;
    }

    const double norm = std::max (a0, 0.00001);
    return { finiteOrZero (b0 / norm), finiteOrZero (b1 / norm), finiteOrZero (b2 / norm), finiteOrZero (a1 / norm),
             finiteOrZero (a2 / norm) };
}

bool EqBiquad::designUnchanged (float frequencyHz, float q, float gainDb, int type, double sampleRate) const noexcept
{
    const auto d = clampDesign (frequencyHz, q, gainDb, sampleRate);
    return type == lastType && sampleRate == lastSampleRate && std::abs (d.frequency - lastFrequency) <= 0.01f
           && std::abs (d.q - lastQ) <= 0.0005f && std::abs (d.gain - lastGain) <= 0.001f;
}

void EqBiquad::design (float frequencyHz, float q, float gainDb, int type, double sampleRate) noexcept
{
    if (designUnchanged (frequencyHz, q, gainDb, type, sampleRate))
        return;
    const auto d = clampDesign (frequencyHz, q, gainDb, sampleRate);
    setTargets (designEqCoefficients (d.frequency, d.q, d.gain, type, sampleRate), d.frequency, d.q, d.gain, type,
                sampleRate);
}

void EqBiquad::setTargets (const EqCoefficients& newTarget, float frequencyHz, float q, float gainDb, int type,
                           double sampleRate) noexcept
{
    constexpr float step = 1.0f / static_cast<float> (glideSamples);
    target = newTarget;
    increment = { (target.b0 - current.b0) * step, (target.b1 - current.b1) * step, (target.b2 - current.b2) * step,
                  (target.a1 - current.a1) * step, (target.a2 - current.a2) * step };
    rampCountdown = glideSamples;
    lastFrequency = frequencyHz;
    lastQ = q;
    lastGain = gainDb;
    lastSampleRate = sampleRate;
    lastType = type;
}

float EqBiquad::process (float x) noexcept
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

void EqBiquad::invalidateDesign() noexcept
{
    lastFrequency = -1.0f;
    lastQ = -1.0f;
    lastGain = 999.0f;
    lastSampleRate = -1.0;
    lastType = -999;
}

void EqBiquad::reset() noexcept
{
    s1 = s2 = 0.0f;
    invalidateDesign();
    rampCountdown = 0;
}
} // namespace rsq::dsp
