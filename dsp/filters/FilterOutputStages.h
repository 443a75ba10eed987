#pragma once

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterVoicing.h"

#include <algorithm>
#include <cstdint>

// The voicing stages after a full model's core and mix: a family blend that folds some of the core's
// own bands back in, colouring, level and gain, a family saturation, the treble tilt and a final clip.
// They are what makes two cores with the same equations sound like different filters.
namespace rsq::dsp
{
// The family post stage's resonance m (the model's, up to 1; 0 for a model without one) and whether
// the stage acts: it rests while both m and the drive are low.
struct FamilyPostShape
{
    float m = 0.0f;
    bool acts = false;
};

inline FamilyPostShape familyPostShape (float modelResonance, float drive) noexcept
{
    if (modelResonance < 0.0f)
        return { 0.0f, ! (drive < 0.025f) };
    const float m = std::min (modelResonance, 1.0f);
    return { m, ! (m < 0.045f && drive < 0.025f) };
}

// What the stages read of one channel's sample, looked up once per call of the dispatcher.
struct FilterVoicingContext
{
    int model = 0;                    // resolved model code
    int32_t kernel = 0;
    int32_t family = 0;
    int32_t order = 0;
    float resonance = 0.0f;           // working resonance, 0..1
    float drive = 0.0f;               // working drive, 0..1
    float treble = 0.0f;
    float sampleRate = 44100.0f;
    FilterVoicing voicing;
    float resonanceCurveValue = 0.0f; // resonanceCurve(resonance, kernel)
    float modelResonance = 0.0f;      // resonanceCurveWeight × curve + resonanceLinearWeight × resonance
    float familyResonance = 0.0f;     // the same clamped to 0..1
    InputStageShape inputStage;       // the input stage's factors for these settings
};

FilterVoicingContext makeFilterVoicingContext (const FilterSettings& working, double sampleRate) noexcept;

// The parts of makeFilterVoicingContext, for a caller that keeps a context while only some of its
// inputs move: what the model code and rate decide (the rest left at its defaults), then what the
// resonance and the drive decide. The input stage follows from all of them (inputStageShape).
FilterVoicingContext filterVoicingModel (int type, double sampleRate) noexcept;
void setVoicingResonance (FilterVoicingContext& c, float resonance) noexcept;
void setVoicingDrive (FilterVoicingContext& c, float drive) noexcept;

// a: the signal; b: the conditioned input (weighted for the MG ladder); x, y, z: the core's lowpass,
// bandpass and highpass as the model's mix hands them on.
float filterFamilyBlend (float a, float b, float x, float y, float z, const FilterVoicingContext& c, float cutoffHz) noexcept;

// Kernels 1, 4, 5, 6, 22, 32, 37 only; the others return a.
float filterKernelColour (float a, float b, float cutoffHz, const FilterVoicingContext& c) noexcept;

// Kernels 1, 4, 5, 6, 32, 37 only; the others return a. state: this channel's one-pole.
float filterLowpassColour (float a, float cutoffHz, float effectiveResonance, const FilterVoicingContext& c,
                           float& state) noexcept;

float filterKernelLevel (int32_t kernel, float cutoffHz, float effectiveResonance, float drive, double sampleRate) noexcept;

// What one kernel, effective resonance, drive and rate decide of filterKernelLevel, for a caller whose
// settings hold while the cutoff moves; kernelLevelAt gives bit for bit what filterKernelLevel gives.
struct KernelLevelShape
{
    bool known = false;       // a kernel of the level table; the others stay at 1
    float base = 1.0f;
    float cutoffWeight = 0.0f;
    float span = 1000.0f;     // max(0.32 fs, 1000)
    float resonanceTerm = 0.0f;
    float driveTerm = 0.0f;
    bool lifted = false;      // a lowpass kernel: lifted below 4800 Hz
    float liftDrive = 0.0f;   // 0.06 h + 0.145
    float liftResonance = 0.0f; // 1 - 0.16 g
    float liftWeight = 0.0f;
};

KernelLevelShape kernelLevelShape (int32_t kernel, float effectiveResonance, float drive, double sampleRate) noexcept;

// Its parts: what the kernel and rate decide, then (on a shape made that way for the same kernel)
// what the effective resonance and drive decide.
KernelLevelShape kernelLevelModel (int32_t kernel, double sampleRate) noexcept;
void setKernelLevelControls (KernelLevelShape& k, int32_t kernel, float effectiveResonance, float drive) noexcept;

inline float kernelLevelAt (const KernelLevelShape& k, float cutoffHz) noexcept
{
    if (! k.known)
        return 1.0f;
    const float f = std::clamp (cutoffHz / k.span, 0.0f, 1.0f);
    float w = 0.0f;
    if (k.lifted)
    {
        const float l = 1.0f - std::clamp (cutoffHz / 4800.0f, 0.0f, 1.0f);
        w = l * l * k.liftDrive * k.liftResonance;
    }
    return k.base + k.cutoffWeight * f + k.resonanceTerm + k.driveTerm + k.liftWeight * w;
}

float filterOutputGain (const FilterVoicingContext& c) noexcept;

float filterFamilyPostStage (float a, float b, float x, float y, float z, const FilterVoicingContext& c) noexcept;

// s += 0.06 (a - s); a + 0.68 clamp(treble, -1, 1)(a - s). A state that turned non-finite restarts
// at 0, so one bad sample cannot silence the channel for the rest of the note.
inline float filterTrebleTilt (float a, float treble, float& state) noexcept
{
    state += 0.06f * (a - state);
    const float out = a + 0.68f * std::clamp (treble, -1.0f, 1.0f) * (a - state);
    if (isNonFinite (state))
        state = 0.0f;
    return out;
}

// 0 for non-finite input, else the family's last saturation; |result| <= R(2.4) ~ 0.997.
float filterFinalStage (float a, const FilterVoicingContext& c) noexcept;
} // namespace rsq::dsp
