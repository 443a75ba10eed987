#pragma once

// The multi-voice modulated delay behind "Qel Chorus" and "Hyper/Dimension": up to eight voices read
// each channel's line at sine-modulated delays spread evenly in phase; the averaged voices feed back
// into the lines, pass a low cut and a high cut, and are mixed with the dry input.

#include "dsp/engine/StereoSample.h"
#include "dsp/fx/CoefficientCache.h"
#include "dsp/fx/LineWrittenSpan.h"
#include "processor/ParameterSnapshot.h"

#include <array>

namespace rsq::dsp
{
// One channel's line. A clear only rewinds it (samples written before the last clear read as 0).
struct ChorusLine
{
    static constexpr int length = 32768; // a power of two: positions wrap with the mask
    static constexpr int mask = length - 1;
    static constexpr float minimumDelay = 1.0f;
    static constexpr float maximumDelay = 32764.0f;

    // Not initialised: nothing older than the last clear is read, so the ring's pages stay
    // untouched until the line is used.
    std::array<float, length> samples;
    int writeIndex = 0;
    LineWrittenSpan written;
};

// The two read delays of one voice, in samples.
struct ChorusVoiceDelays
{
    float left;
    float right;
};

// 1 - exp(-2 pi f / rate) with f held within 10 Hz .. 0.45 rate (10 Hz when not a number), the
// result within 0.0001..0.99: the chorus's low cut and high cut.
float chorusCutCoefficient (float frequencyHz, double sampleRate) noexcept;

struct ChorusEngine
{
    ChorusLine left;
    ChorusLine right;
    double sampleRate = 44100.0;
    float phase = 0.0f; // 0..1
    float lowCutLeft = 0.0f;
    float lowCutRight = 0.0f;
    float highCutLeft = 0.0f;
    float highCutRight = 0.0f;
    float feedbackLeft = 0.0f; // the previous sample's averaged voices
    float feedbackRight = 0.0f;
    CoefficientCache<chorusCutCoefficient> lowCutCoefficient;
    CoefficientCache<chorusCutCoefficient> highCutCoefficient;

    // Mix <= 0.00001 (or below 0) passes the input and moves nothing.
    StereoSample process (StereoSample input, const ChorusSettings& settings) noexcept;

    // Both lines cleared and the seven state floats 0; the rate stays.
    void reset() noexcept;

    // Rate <= 1000 Hz (or not a number) becomes 44100; then reset.
    void prepare (double newSampleRate) noexcept;

    static void clearLine (ChorusLine& line) noexcept;

    // The line `delay` samples before its write index, linearly interpolated and sanitised. The delay
    // is held within 1..32,764 samples; one that is not a number reads at 1.
    static float read (const ChorusLine& line, float delay) noexcept;

    // 0 when x is not finite or |x| < 1e-20, else x within -1.5..1.5.
    static float sanitize (float x) noexcept;

    // The delays of voices 0 .. n - 1 (n within 1..8) at oscillator phase `phase`, for base delay
    // and swing in samples and the two shift phases in radians: the voices spread evenly over one
    // cycle, each right voice runs 0.31 cycle after its left one and odd right voices swing the
    // other way. Each delay is held within 1..32,764 samples; one that is not a number is 1.
    static void voiceDelays (int n, float phase, float base, float swing, float leftShift, float rightShift,
                             std::array<ChorusVoiceDelays, 8>& delays) noexcept;
};
} // namespace rsq::dsp
