#pragma once

// Effect group records with every float field finite: a field that is not finite acts as the
// parameter's default, so one bad value (a broken automation lane, a modulation fault) silences
// nothing and leaves no effect state stuck.

#include "processor/ParameterSnapshot.h"

#include <array>

namespace rsq::dsp
{
// The parameters' defaults, as the parameter table gives them.
// clang-format off
inline constexpr ReverbSettings reverbParameterDefaults {
    .type = 1, .mix = 0.3f, .predelay = 0.012f, .decay = 4.0f, .feedback = 0.36f, .earlyLate = 0.68f,
    .damp = 0.38f, .modulate = 0.07f, .lowCut = 180.0f, .highCut = 10500.0f, .size = 0.78f, .width = 0.9f,
    .diffusion = 0.78f };
// clang-format on
inline constexpr DelaySettings delayParameterDefaults {};
inline constexpr EqSettings eqParameterDefaults {};
inline constexpr SaturatorSettings saturatorParameterDefaults {};
inline constexpr DistortionSettings distortionParameterDefaults {};
inline constexpr ChorusSettings chorusParameterDefaults {};

// The float fields of each record, for the guards and for tests that visit every field.
// clang-format off
inline constexpr std::array<float DelaySettings::*, 13> delayFloatFields {
    &DelaySettings::mixL, &DelaySettings::feedbackL, &DelaySettings::offsetL, &DelaySettings::filterFreqL,
    &DelaySettings::filterResoL, &DelaySettings::mixR, &DelaySettings::feedbackR, &DelaySettings::offsetR,
    &DelaySettings::filterFreqR, &DelaySettings::filterResoR, &DelaySettings::saturate, &DelaySettings::modAmount,
    &DelaySettings::crossFeedback };
inline constexpr std::array<float ReverbSettings::*, 12> reverbFloatFields {
    &ReverbSettings::mix, &ReverbSettings::predelay, &ReverbSettings::decay, &ReverbSettings::feedback,
    &ReverbSettings::earlyLate, &ReverbSettings::damp, &ReverbSettings::modulate, &ReverbSettings::lowCut,
    &ReverbSettings::highCut, &ReverbSettings::size, &ReverbSettings::width, &ReverbSettings::diffusion };
inline constexpr std::array<float EqBandSettings::*, 3> eqBandFloatFields {
    &EqBandSettings::freq, &EqBandSettings::q, &EqBandSettings::gain };
inline constexpr std::array<float SaturatorSettings::*, 7> saturatorFloatFields {
    &SaturatorSettings::mix, &SaturatorSettings::lowDrive, &SaturatorSettings::midDrive,
    &SaturatorSettings::highDrive, &SaturatorSettings::airDrive, &SaturatorSettings::globalDrive,
    &SaturatorSettings::outputGain };
inline constexpr std::array<float DistortionSettings::*, 6> distortionFloatFields {
    &DistortionSettings::mix, &DistortionSettings::drive, &DistortionSettings::postGain, &DistortionSettings::eqFreq,
    &DistortionSettings::eqBoost, &DistortionSettings::tone };
inline constexpr std::array<float ChorusSettings::*, 10> chorusFloatFields {
    &ChorusSettings::mix, &ChorusSettings::depth, &ChorusSettings::feedback, &ChorusSettings::predelay,
    &ChorusSettings::rate, &ChorusSettings::shift1, &ChorusSettings::shift2, &ChorusSettings::offset,
    &ChorusSettings::lowCut, &ChorusSettings::highCut };
// clang-format on

DelaySettings withFiniteFields (DelaySettings settings) noexcept;
ReverbSettings withFiniteFields (ReverbSettings settings) noexcept;
EqSettings withFiniteFields (EqSettings settings) noexcept;
SaturatorSettings withFiniteFields (SaturatorSettings settings) noexcept;
DistortionSettings withFiniteFields (DistortionSettings settings) noexcept;
ChorusSettings withFiniteFields (ChorusSettings settings) noexcept;
} // namespace rsq::dsp
