#pragma once

// The "Saturator" effect: each channel is split into five bands by cascaded one-pole low-passes at
// 180, 680, 3200 and 7800 Hz, every band is driven through the type's curve at the quality's
// pre-gain, the bands are weighted and summed, voiced by three more one-poles and leveled, and the
// result is mixed with the dry input.
//
// The "bands" setting is carried but changes nothing: the split is always five bands. With every
// drive at 0 the bands still pass the type's curve, so the saturator colours even then.

#include "dsp/engine/StereoSample.h"
#include "processor/ParameterSnapshot.h"

#include <array>

namespace rsq::dsp
{
// Positions in the "mbsat_type" choice list.
enum class SaturatorType : int
{
    warmTube = 0,
    analogDrive = 1,
    tubeDensity = 2,
    tubeStack = 3,
    foldWarmth = 4,
    airSatin = 5,
};

// Positions in the "mbsat_quality" choice list.
enum class SaturatorQuality : int
{
    eco = 0,
    normal = 1,
    high = 2,
};

// One channel's one-pole states.
struct SaturatorBandState
{
    float split180a = 0.0f;
    float split180b = 0.0f;
    float split680a = 0.0f;
    float split680b = 0.0f;
    float split3200a = 0.0f;
    float split3200b = 0.0f;
    float split7800a = 0.0f;
    float split7800b = 0.0f;
    float presence = 0.0f;
    float body = 0.0f;
    float drive = 0.0f;
};

// The one-pole coefficients that depend only on the rate (and the drive low-pass on the global
// drive): worked out in prepare and on a drive change, not per sample.
struct SaturatorCoefficients
{
    std::array<float, 4> split {};      // 180, 680, 3200, 7800 Hz
    std::array<float, 2> body {};       // 135 Hz, 90 Hz for "Tube Density"
    std::array<float, 2> presence {};   // 980 Hz, 760 Hz for "Tube Density"
    float driveGlobal = -1.0f;          // the global drive the drive coefficient is for
    float drive = 0.0f;                 // 260 + 180 g Hz
    float outputGainDb = 1000.0f;       // the clamped dB value the factor is for; none yet
    float outputGain = 1.0f;
};

struct MultibandSaturator
{
    double sampleRate = 44100.0;
    SaturatorBandState left;
    SaturatorBandState right;
    SaturatorCoefficients coefficients;

    MultibandSaturator() noexcept;

    // Mix <= 0.00001 (or below 0) passes the input and moves no state.
    StereoSample process (StereoSample input, const SaturatorSettings& settings) noexcept;
    float processChannel (float x, SaturatorBandState& state, const SaturatorSettings& settings) noexcept;
    void reset() noexcept;
    void prepare (double newSampleRate) noexcept; // rate <= 1000 Hz (or not a number) becomes 44100

    // 1 - exp(-2 pi f / rate), f within 20 Hz .. 0.45 rate, result within 0.0001 .. 0.99.
    float bandCoefficient (float frequencyHz) const noexcept;

    // sc(clamp(k x, -2.4, 2.4)), sc(x) = x (27 + x^2) / (27 + 9 x^2).
    static float softClip (float x, float k) noexcept;
    // clamp(x + c x^2 (0.018 + 0.056 clamp(e, 0, 1)), -3.5, 3.5).
    static float squareBoost (float x, float e, float c) noexcept;
    static float warmCurve (float x, float e) noexcept;
    // Up to three reflections at +-1, then a clamp to -1..1.
    static float fold (float x) noexcept;
    static float driveBand (float x, float bandDrive, float globalAmount, int quality, int type) noexcept;
};

// The rational soft clipper sc(x) = x (27 + x^2) / (27 + 9 x^2) that every curve is built from.
inline float saturatorSoftCurve (float x) noexcept
{
    const float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}
} // namespace rsq::dsp
