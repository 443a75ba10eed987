#pragma once

// The "Reverb" effect: a mono sum through a pre-delay, an input low-pass and four diffusers into a
// modulated figure-eight tank of four allpass-and-delay stages; six panned early reflections and
// eight tank taps make the stereo image. The Plate character adds a small allpass-and-loop network,
// the Cave character four long feedback lines. Tone cuts, a soft limiter, a width stage and a
// 400-sample fade on every character change finish the wet signal, mixed with the dry input here.

#include "dsp/engine/StereoSample.h"
#include "dsp/fx/ReverbCharacters.h"
#include "dsp/fx/ReverbLine.h"
#include "processor/ParameterSnapshot.h"

#include <array>

namespace rsq::dsp
{
using ReverbLongLine = ReverbLine<131072, 1500>;
using ReverbShortLine = ReverbLine<65536, 1400>;
using ReverbEarlyLine = ReverbLine<32768, 1200>;

// Everything the settings and the rate decide, worked out only when one of them changes.
struct ReverbTuning
{
    int character = 0;
    float mix = 0.0f;
    float predelaySamples = 1.0f;
    float inputLowpassCoefficient = 1.0f;
    float modulate = 0.0f;
    int oscillatorInterval = 16;
    float oscillatorIncrement = 0.0f;
    std::array<float, 4> diffuserDelays {};
    float diffuserGain = 0.0f;
    float tankAllpassGain = 0.0f;
    float dampingCoefficient = 1.0f;
    float loopGain = 0.0f;
    std::array<float, 4> tankDelays {};
    std::array<float, 4> tankAllpassScales {}; // samples per ms of each modulated allpass
    std::array<float, 6> earlyDelays {};
    float earlyLevel = 0.0f;
    float lateLevel = 0.0f;
    std::array<float, 4> plateAllpassDelays {};
    std::array<float, 4> plateLoopDelays {};
    float plateAllpassGain = 0.0f;
    float plateLoopGain = 0.0f;
    float plateToneCoefficient = 1.0f;
    float plateLevel = 0.0f;
    std::array<float, 4> caveDelays {};
    float caveLoopGain = 0.0f;
    float caveToneCoefficient = 1.0f;
    float caveLevel = 0.0f;
    float lowCutCoefficient = 1.0f;
    float highCutCoefficient = 1.0f;
    float softLimitGain = 1.0f;
    float width = 0.0f;
};

ReverbTuning tuneReverb (const ReverbSettings& settings, double sampleRate) noexcept;

struct ReverbTank
{
    ReverbLongLine preDelay;
    std::array<ReverbLongLine, 4> inputDiffusers;
    std::array<ReverbLongLine, 4> tankAllpasses;
    std::array<ReverbLongLine, 4> tankDelays; // stage j writes delay j
    std::array<ReverbEarlyLine, 6> early;
    std::array<ReverbShortLine, 4> plateAllpasses;
    std::array<ReverbShortLine, 4> plateLoops;
    std::array<ReverbLongLine, 4> cave;

    float dampingA = 0.0f;
    float dampingB = 0.0f;
    float inputLowpass = 0.0f;
    float lowCutLeft = 0.0f;
    float lowCutRight = 0.0f;
    float highCutLeft = 0.0f;
    float highCutRight = 0.0f;
    float plateToneLeft = 0.0f;
    float plateToneRight = 0.0f;
    float caveToneLeft = 0.0f;
    float caveToneRight = 0.0f;
    float previousLeft = 0.0f; // the last wet output, where a character fade starts
    float previousRight = 0.0f;
    float phaseA = 0.0f;
    float phaseB = 0.25f; // a quarter cycle ahead of A
    float valueA = 0.0f;
    float valueB = 1.0f;
    int countdown = 0;
    float fade = 0.0f;
    int lastCharacter = -1;
    bool active = false;
    double sampleRate = 44100.0;

    // Derived from the settings and the rate; a pure function of them, so clears leave it alone.
    ReverbSettings tunedSettings {};
    double tunedRate = 0.0;
    bool tuned = false;
    ReverbTuning tuning {};

    StereoSample process (StereoSample input, const ReverbSettings& settings) noexcept;

    // Every line, index and state to its construction value; the rate stays. Costs the same
    // whatever ran before: lines forget their samples rather than zeroing them.
    void clear() noexcept;

    // Rate <= 1000 Hz (or not a number) becomes 44100; then clear.
    void prepare (double newSampleRate) noexcept;

    // One-pole coefficient 1 - exp(-2 pi f / rate), f clamped to 5 .. 0.45 rate (a frequency that is
    // not a number acts as 5 Hz), the result clamped to 0.0001..1.
    static float dampingCoefficient (float frequency, double rate) noexcept;

    // Mid/side width with the character's offset.
    static StereoSample widen (StereoSample y, float width, int character) noexcept;

    static float readLong (const ReverbLongLine& line, float delay) noexcept { return line.read (delay); }
    static float allpassLong (ReverbLongLine& line, float x, float delay, float gain) noexcept
    {
        return line.allpass (x, delay, gain);
    }
    static float readShort (const ReverbShortLine& line, float delay) noexcept { return line.read (delay); }
    static float allpass (ReverbShortLine& line, float x, float delay, float gain) noexcept
    {
        return line.allpass (x, delay, gain);
    }
    static float readEarly (const ReverbEarlyLine& line, float delay) noexcept { return line.read (delay); }
};
} // namespace rsq::dsp
