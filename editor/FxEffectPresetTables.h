#pragma once

// The effect presets a slot's PRESET combo offers for the four effect types that have them. The
// records hold normalised settings; the editor's apply routines convert and limit them on the way
// into the slot and its effect group. The combo lists each table's names in table order (item id =
// index + 1).

#include <array>

namespace rsq::editor
{
constexpr int fxEffectPresetCount = 20;

struct DelayFxPreset
{
    const char* name;
    float slotMix;
    float leftLevel;
    int leftDivision; // "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128"
    float leftFeedback;
    float offset; // -1..1: the left line gets +offset, the right line -offset
    float rightLevel;
    int rightDivision;
    float rightFeedback;
    float saturation;
    bool dotted;  // both sides
    bool triplet; // both sides
    int saturationType; // "Soft Tape", "Warm Tube", "Analog BBD", "Tube Density", "Air Satin"
};

struct ReverbFxPreset
{
    const char* name;
    int reverbType; // "Room", "Hall", "Plate", "Cave"
    float slotMix;
    float mix;
    float predelaySeconds;
    float decaySeconds;
    float feedback;
    float earlyLate;
    float damp;
    float size;
    float width;
    float modulate;
    float lowCut;  // 0..1 on 40 x 25^x Hz
    float highCut; // 0..1 on 2500 x 8^x Hz
    float diffusion;
};

struct SaturatorFxPreset
{
    const char* name;
    int saturatorType; // "Warm Tube", "Analog Drive", "Tube Density", "Tube Stack", "Fold Warmth", "Air Satin"
    float slotMix;
    float mix;
    float globalDrive;
    float lowDrive;
    float highDrive;
    float airDrive;
    float output; // 0..1 on -9..+9 dB
};

struct DistortionFxPreset
{
    const char* name;
    int distortionType; // "Soft Tube", "Hard Diode", "Asymmetric Drive", "Warm Tape", "Clean Clip", "Math Fold"
    float slotMix;
    float mix;
    float drive;
    float tone;     // 0..1 on -1..+1
    float postGain; // 0..1 on -12..+12 dB
    float eqFreq;   // 0..1 on 180 x 60^x Hz
    float eqAmount; // 0..1 on -9..+9 dB
};

extern const std::array<DelayFxPreset, fxEffectPresetCount> delayFxPresets;
extern const std::array<ReverbFxPreset, fxEffectPresetCount> reverbFxPresets;
extern const std::array<SaturatorFxPreset, fxEffectPresetCount> saturatorFxPresets;
extern const std::array<DistortionFxPreset, fxEffectPresetCount> distortionFxPresets;
} // namespace rsq::editor
