#pragma once

// The "Dual Delay" effect: two independent delay lines, left and right, each with its own time,
// offset, feedback and filter, joined by cross feedback, moved in opposite directions by a slow
// shared 0.07 Hz sine, coloured in the feedback path and at the output by one of five characters
// ("Soft Tape", "Warm Tube", "Analog BBD", "Tube Density", "Air Satin"), and mixed per side.

#include "dsp/engine/StereoSample.h"
#include "dsp/fx/CoefficientCache.h"
#include "dsp/fx/DelayLine.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
// Synced: the division "1/1" .. "1/128" (index 0..7) at a fixed 120 beats per minute, times 2/3 for
// a triplet, else times 1.5 when dotted. There is no host tempo.
double delaySyncTimeSeconds (int index, bool dotted, bool triplet) noexcept;

// Free: 0.02 .. 0.56 s (index 0..7).
double delayFreeTimeSeconds (int index) noexcept;

// 1 - exp(-2 pi f / rate) with f held within 20 Hz .. 0.45 rate (20 Hz when not a number); the
// result held within 0.0001..0.99.
float onePoleCoefficient (float frequencyHz, double sampleRate) noexcept;

struct DualDelay
{
    DelayLine left;
    DelayLine right;
    double sampleRate = 44100.0;
    float modulationPhase = 0.0f; // 0..1
    float heldModulation = 0.0f;
    int modulationCountdown = 0;
    CoefficientCache<onePoleCoefficient> coefficientLeft; // of each side's filter frequency
    CoefficientCache<onePoleCoefficient> coefficientRight;

    // One stereo sample on the effective (already limited) settings.
    StereoSample process (StereoSample input, const DelaySettings& settings) noexcept;

    // Both lines cleared, modulation phase, held value and countdown 0.
    void reset() noexcept;

    // Rate <= 1000 Hz (or not a number) becomes 44100; then reset.
    void prepare (double newSampleRate) noexcept;

    // The wet path's two-stage filter on the line's wet states, with c = onePoleCoefficient of the
    // side's frequency; its output mix follows the model index (rows for 6-7, 8-10, 14-15 and any
    // other model). Not finite gives 0.
    static float wetFilter (float x, DelayLine& line, int model, float coefficient, float resonance) noexcept;

    // The same filter for the feedback path, on the line's feedback states, with its own rows.
    static float feedbackFilter (float x, DelayLine& line, int model, float coefficient, float resonance) noexcept;

    // The character's waveshaper, blended with x; held within -1.18..1.18.
    static float saturationCurve (float x, float amount, int type) noexcept;

    // Level-dependent softening and a slow signed follower on the line's colour states; not finite
    // gives 0; held within -1.16..1.16.
    static float tapeColour (float x, DelayLine& line, float amount, int type) noexcept;

    // Output saturation: w unchanged at saturate <= 0.0001 (or below 0).
    static float saturateOutput (float w, float saturate, int type) noexcept;

    // in + m ((1.03 - 0.09 m) o - in) with m = mix held within 0..1; not finite gives 0.
    static float mixOutput (float in, float o, float mix) noexcept;
};
} // namespace rsq::dsp
