/*
 * Designs and runs one equaliser band. design clamps the request and skips it when designUnchanged
 * finds it within tolerance of the remembered design. Otherwise designEqCoefficients computes
 * normalised coefficients, and setTargets turns them into a 64-step linear glide from the current
 * set. The last* fields are the state these share: setTargets writes them, while invalidateDesign
 * and reset overwrite them with a marker so that the next design call always redesigns.
 */
#include "dsp/fx/EqBiquad.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
// Narrows a double coefficient to float; a NaN or infinite result becomes 0 rather than reaching
// the filter.
float finiteOrZero (double x) noexcept
{
    return std::isfinite (x) ? static_cast<float> (x) : 0.0f;
}
} // namespace

EqCoefficients designEqCoefficients (float frequencyHz, float q, float gainDb, int type, double sampleRate) noexcept
{
    // Example: 1000 Hz at 48000 Hz gives w ≈ 0.1309, cs ≈ 0.9914, and with q = 0.7071 alpha ≈
    // 0.0923; a gain of 6 dB gives A ≈ 1.995.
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

    // Every coefficient is divided by a0, so a0 becomes the implied 1 of EqCoefficients; the floor
    // keeps the divisor at least 0.00001 if a0 comes out zero or negative.
    const double norm = std::max (a0, 0.00001);
    return { finiteOrZero (b0 / norm), finiteOrZero (b1 / norm), finiteOrZero (b2 / norm), finiteOrZero (a1 / norm),
             finiteOrZero (a2 / norm) };
}

void EqBiquad::design (float frequencyHz, float q, float gainDb, int type, double sampleRate) noexcept
{
    // designUnchanged clamps internally, so clamped designs are compared: at 48000 Hz, moving a
    // request from 25000 to 30000 Hz leaves both at 21600 Hz and starts no glide.
    if (designUnchanged (frequencyHz, q, gainDb, type, sampleRate))
        return;
    const auto d = clampEqDesign (frequencyHz, q, gainDb, sampleRate);
    setTargets (designEqCoefficients (d.frequency, d.q, d.gain, type, sampleRate), d.frequency, d.q, d.gain, type,
                sampleRate);
}

void EqBiquad::setTargets (const EqCoefficients& newTarget, float frequencyHz, float q, float gainDb, int type,
                           double sampleRate) noexcept
{
    // step is 1/64, so moving b0 from 1.0 to 1.32 adds 0.005 per sample.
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

void EqBiquad::invalidateDesign() noexcept
{
    // The frequency, Q and gain markers lie outside the ranges clampEqDesign returns (at least 20
    // Hz, at least 0.1, at most 24 dB), so designUnchanged fails on them whatever is asked.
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
    // A glide in progress stops where it is, and the next design glides from those partial
    // coefficients.
    rampCountdown = 0;
}
} // namespace rsq::dsp
