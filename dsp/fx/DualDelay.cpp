#include "dsp/fx/DualDelay.h"

#include "dsp/fx/CycleSine.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rsq::dsp
{
namespace
{
// Beats of the divisions "1/1" .. "1/128"; a beat lasts 0.5 s at the fixed 120 beats per minute.
constexpr std::array<double, 8> syncBeats { 4.0, 2.0, 1.0, 1.0 / 2.0, 1.0 / 4.0, 1.0 / 8.0, 1.0 / 16.0, 1.0 / 32.0 };
constexpr std::array<double, 8> freeSeconds { 0.02, 0.04, 0.08, 0.12, 0.18, 0.26, 0.38, 0.56 };
constexpr double secondsPerBeat = 0.5;

constexpr float modulationHz = 0.07f;
constexpr float modulationDepth = 0.004f; // of the delay time, at mod amount 1

// Slow modulation is updated every 16 samples, stronger every 8, the strongest every sample.
int modulationInterval (float modAmount) noexcept
{
    if (modAmount <= 0.085f)
        return 16;
    if (modAmount <= 0.18f)
        return 8;
    return 1;
}

size_t timeIndex (int index) noexcept
{
    return static_cast<size_t> (std::clamp (index, 0, 7));
}

double sideTimeSeconds (bool sync, int index, bool dotted, bool triplet) noexcept
{
    return sync ? delaySyncTimeSeconds (index, dotted, triplet) : delayFreeTimeSeconds (index);
}

// (1 + 0.18 offset + modulation) time, held within 0.001 s .. the longest delay, in samples.
double delaySamples (double seconds, float offset, float modulation, double rate) noexcept
{
    const double d = (1.0 + 0.18 * static_cast<double> (offset) + static_cast<double> (modulation)) * seconds;
    return std::clamp (d, 0.001, DelayLine::maximumDelaySamples / rate) * rate;
}

// Loop gain of one side's own feedback: (1.08 + 0.16 fb) fb, within 0..0.93.
float feedbackGain (float feedback) noexcept
{
    return std::clamp ((1.08f + 0.16f * feedback) * feedback, 0.0f, 0.93f);
}

// Keeps the loop from building up once own and cross feedback together exceed 0.62.
float loudnessGuard (float crossGain, float ownGain) noexcept
{
    return 1.0f / (1.0f + 0.48f * std::max (crossGain + ownGain - 0.62f, 0.0f));
}

float writable (float x) noexcept
{
    return std::isfinite (x) ? std::clamp (x, -1.25f, 1.25f) : 0.0f;
}
} // namespace

double delaySyncTimeSeconds (int index, bool dotted, bool triplet) noexcept
{
    const double seconds = syncBeats[timeIndex (index)] * secondsPerBeat;
    if (triplet)
        return seconds * 2.0 / 3.0;
    return dotted ? seconds * 1.5 : seconds;
}

double delayFreeTimeSeconds (int index) noexcept
{
    return freeSeconds[timeIndex (index)];
}

void DualDelay::reset() noexcept
{
    left.clear();
    right.clear();
    modulationPhase = 0.0f;
    heldModulation = 0.0f;
    modulationCountdown = 0;
}

void DualDelay::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0; // NaN fails the test too
    reset();
}

StereoSample DualDelay::process (StereoSample input, const DelaySettings& s) noexcept
{
    const double rate = sampleRate;
    if (modulationCountdown <= 0)
    {
        const int interval = modulationInterval (s.modAmount);
        modulationPhase = fractionOf (modulationPhase + static_cast<float> (interval) * modulationHz / static_cast<float> (rate));
        heldModulation = sineOfCycles (modulationPhase) * s.modAmount * modulationDepth;
        if (! std::isfinite (heldModulation))
            heldModulation = 0.0f;
        modulationCountdown = interval;
    }
    --modulationCountdown;

    // The modulation moves the sides in opposite directions.
    const double timeL = sideTimeSeconds (s.syncL, s.timeL, s.dotL, s.triL);
    const double timeR = sideTimeSeconds (s.syncR, s.timeR, s.dotR, s.triR);
    const float yL = left.readCubic (delaySamples (timeL, s.offsetL, heldModulation, rate));
    const float yR = right.readCubic (delaySamples (timeR, s.offsetR, -heldModulation, rate));

    const float coefficientL = coefficientLeft.at (s.filterFreqL, rate);
    const float coefficientR = coefficientRight.at (s.filterFreqR, rate);
    const float wL = wetFilter (yL, left, s.filterTypeL, coefficientL, s.filterResoL);
    const float wR = wetFilter (yR, right, s.filterTypeR, coefficientR, s.filterResoR);
    const float oL = saturateOutput (wL, s.saturate, s.saturationType);
    const float oR = saturateOutput (wR, s.saturate, s.saturationType);

    const float gL = feedbackGain (s.feedbackL);
    const float gR = feedbackGain (s.feedbackR);
    const float gX = std::clamp (1.08f * s.crossFeedback, 0.0f, 0.46f);
    const float fL = feedbackFilter (gX * yR + gL * yL, left, s.filterTypeL, coefficientL, s.filterResoL);
    const float fR = feedbackFilter (gR * yR + gX * yL, right, s.filterTypeR, coefficientR, s.filterResoR);

    // The feedback path always runs through the character, even at saturate 0.
    const float cL = tapeColour (saturationCurve (fL, s.saturate, s.saturationType), left, s.saturate, s.saturationType);
    const float cR = tapeColour (saturationCurve (fR, s.saturate, s.saturationType), right, s.saturate, s.saturationType);

    left.write (writable (loudnessGuard (gX, gL) * cL + input.left));
    right.write (writable (loudnessGuard (gX, gR) * cR + input.right));

    return { mixOutput (input.left, oL, s.mixL), mixOutput (input.right, oR, s.mixR) };
}
} // namespace rsq::dsp
