#pragma once

// The distortion processor: drive pre-gain, one of six waveshapers on 1 to 8 interpolated
// sub-samples, drive compensation, a high-frequency EQ boost, a tone tilt, the type's body and
// presence voicing, post gain and a 12 Hz DC blocker, then a dry/wet mix.
//
// Used once by every effect slot ("Distortion" type) and twice by every voice's insert stage (the
// drive types and the final pass). A record holds all of its state; nothing allocates.
//
// Usage (audio thread):
//   Distortion d;            // DC blockers at 0.995 until the first prepare
//   d.prepare (sampleRate);  // rate <= 1000 Hz (or not finite) becomes 44100; clears the state
//   out = d.process (in, settings);  // mix <= 0.00001 passes the input and moves no state
//   d.reset();               // clears the channel state, keeps rate and DC coefficients

#include "dsp/engine/StereoSample.h"
#include "processor/ParameterSnapshot.h"

#include <array>
#include <cstdint>
#include <limits>

namespace rsq::dsp
{
// Positions in the "dist_type" choice list.
enum class DistortionType : int
{
    softTube = 0,
    hardDiode = 1,
    asymmetricDrive = 2,
    warmTape = 3,
    cleanClip = 4,
    mathFold = 5,
};

inline constexpr int distortionTypeCount = 6;

// The running state of one channel.
struct DistortionChannel
{
    // DC blocker: y = x - x1 + R y1.
    float dcPreviousInput = 0.0f;
    float dcPreviousOutput = 0.0f;
    float dcCoefficient = 0.995f;

    // Sub-sample interpolation runs from the previous input to the current one.
    float lastInput = 0.0f;
    float previousShaped = 0.0f;
    bool started = false;

    // One-pole states.
    float eqLowpass = 0.0f;
    float toneLowpass = 0.0f;
    float bodyLowpass = 0.0f;
    float presenceLowpass = 0.0f;

    // Slow follower of the driven input; gives each curve a signal-dependent bias.
    float follower = 0.0f;

    // Antiderivative anti-aliasing of tanh: previous argument and antiderivative value.
    float antiderivativeLastInput = 0.0f;
    float antiderivativeLastValue = 0.0f;

    // A one-pole is seeded with its input on first use, so a fresh processor starts without a
    // transient.
    bool eqStarted = false;
    bool toneStarted = false;
    bool bodyStarted = false;
    bool presenceStarted = false;
    bool antiderivativeStarted = false;
};

// Everything of one call that does not depend on the channel.
struct DistortionFrame
{
    float preGain;
    int subSamples;
    float smoothing;
    float compensationDivisor;
    float eqCoefficient;
    float eqBoostGain;
    float toneCoefficient;
    float tone;
    float bodyCoefficient;
    float presenceCoefficient;
    float bodyWeight;
    float presenceWeight;
    float postGain;
};

// Coefficients that depend only on the rate, or on settings that rarely move. Kept here so that
// the per-sample path calls exp and pow only when a setting changes.
struct DistortionCoefficients
{
    static constexpr float unset = std::numeric_limits<float>::quiet_NaN();

    float tone = 0.0f;                                // 4200 Hz
    std::array<float, distortionTypeCount> body {};     // per type, 180 or 240 Hz
    std::array<float, distortionTypeCount> presence {}; // per type, 6200 or 7600 Hz

    // Derived from the settings; NaN never compares equal, so the first call computes them.
    float eqFreqHz = unset;
    float eq = 0.0f;
    float eqBoostDb = unset;
    float eqBoostGain = 1.0f;
    float postGainDb = unset;
    float postGain = 1.0f;

    // The last frame and the type, drive, tone (bit for bit) and oversampling it was made from;
    // any change of the values above makes a new one.
    bool frameKnown = false;
    int frameType = 0;
    int frameOversampling = 0;
    std::uint32_t frameDriveBits = 0;
    std::uint32_t frameToneBits = 0;
    DistortionFrame frame {};
};

struct Distortion
{
    double sampleRate = 44100.0;
    DistortionChannel left;
    DistortionChannel right;
    DistortionCoefficients coefficients;

    Distortion() noexcept;

    // Stores the guarded rate, sets each channel's DC coefficient exp(-2 pi 12 / rate) and clears
    // every other channel field.
    void prepare (double newSampleRate) noexcept;

    // Clears every channel field except the DC coefficients; the rate stays.
    void reset() noexcept;

    // One stereo sample. Mix (clamped to at most 1) <= 0.00001 returns the input untouched;
    // otherwise out = in + mix (processed - in) per channel, 0 when not finite, within +-1.35.
    StereoSample process (StereoSample input, const DistortionSettings& settings) noexcept;

    // One channel through the whole chain without the mix; result within +-1.5.
    float processChannel (DistortionChannel& channel, float x, const DistortionSettings& settings) noexcept;

    // One sub-sample through the type's curve with pre-gain p. Advances the channel's follower
    // and, for the tanh-based types, its antiderivative state.
    static float shapeDriven (DistortionChannel& channel, float x, float preGain, int type) noexcept;

    // tanh(k x) with first-order antiderivative anti-aliasing on the channel's state; the first
    // call after a reset evaluates tanh directly.
    static float antialiasedTanh (DistortionChannel& channel, float x, float k) noexcept;

    // Per-type gain in front of the curve, so that every type reaches its character at similar
    // drive settings.
    static float typeGain (int type) noexcept;

    // h / (1 + drive c): pulls the louder output of high drive back towards the input level.
    static float driveCompensation (float shaped, float drive, int type) noexcept;

    // One-pole coefficient 1 - exp(-2 pi f / rate), f within 20 Hz .. 0.45 rate, result within
    // 0.0001 .. 0.99.
    static float toneCoefficient (float frequencyHz, double rate) noexcept;

    // Sub-samples per input sample (1, 2, 4 or 8): the oversampling setting, raised for the types
    // whose curves alias most once drive is high.
    static int subSampleCount (int type, float drive, int oversampling) noexcept;
};
} // namespace rsq::dsp
