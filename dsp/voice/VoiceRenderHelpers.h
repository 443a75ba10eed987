#pragma once

// Helpers shared by the voice's per-sample and block rendering; internal to the voice.

#include "dsp/engine/MidiControllerState.h"
#include "dsp/voice/SynthVoice.h"
#include "dsp/voice/VoiceFilterQuality.h"
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp::voicerender
{
constexpr float silentLevel = 0.00001f;
// Oscillators with a drift setting above this drift.
constexpr float driftThreshold = 0.0001f;
// Block scratch of stereo samples that is always written before it is read.
using StereoScratch = BlockPathScratch::Frames;
static_assert (BlockPathScratch::capacity == SynthVoice::maxBlockSamples);

// Filter 2's cutoff follows LFO A at this fixed depth (0.3 octave at full swing).
constexpr float filter2LfoDepth = 0.2f;

inline StereoSample operator+ (StereoSample a, StereoSample b) noexcept { return { a.left + b.left, a.right + b.right }; }

struct PolyphonyScaling
{
    float perVoice; // a
    float floor;    // w
};

// clang-format off
constexpr PolyphonyScaling polyphonyScaling[3] = {
    { 0.08f,  0.76f }, // Eco
    { 0.06f,  0.80f }, // Normal
    { 0.045f, 0.84f }, // Rich
};
// clang-format on

// Gain that keeps a thick chord from piling up: 1 / sqrt(1 + (v - 1) a), never below the floor w.
inline float polyphonyFactor (const ParameterSnapshot& snapshot) noexcept
{
    const auto& scaling = polyphonyScaling[std::clamp (snapshot.cpuQuality, 0, 2)];
    const float voices = static_cast<float> (std::max (snapshot.activeVoices, 1));
    const float g = 1.0f / std::sqrt (1.0f + (voices - 1.0f) * scaling.perVoice);
    return std::max (scaling.floor, std::min (g, 1.0f));
}

inline SynthVoice::OutputGains outputGainsOf (const ParameterSnapshot& snapshot) noexcept
{
    const float pan = std::clamp (snapshot.pan, -1.0f, 1.0f);
    return { polyphonyFactor (snapshot), snapshot.gain, panGainLeft (pan), panGainRight (pan) };
}

// Pitch wheel and the pitch modifier, in cents.
inline float pitchOffsetCents (const ParameterSnapshot& snapshot, const MidiControllerState& controllers) noexcept
{
    const float bend = std::clamp (controllers.pitchWheel, -1.0f, 1.0f);
    const float rangeSemitones = static_cast<float> (bend >= 0.0f ? snapshot.pitchbendUp : snapshot.pitchbendDown);
    return snapshot.mixmodPitch * 1200.0f + rangeSemitones * bend * 100.0f;
}

inline bool isSounding (const OscillatorSettings& settings) noexcept
{
    return settings.enabled && settings.level > silentLevel;
}

inline FilterSettings withQualityCap (const FilterSettings& settings, int quality) noexcept
{
    FilterSettings capped = settings;
    capped.quality = std::min (capped.quality, std::clamp (quality, -1, 2));
    return capped;
}

// Filter qualities from the snapshot alone, before the per-note caps and the chord-onset stages.
inline void baseFilterQualities (const ParameterSnapshot& snapshot, double sampleRate, int (&quality)[2]) noexcept
{
    const float fs = static_cast<float> (sampleRate);
    const auto& filter1 = snapshot.filters[0];
    const auto& filter2 = snapshot.filters[1];
    const bool heavy1 = isVoiceHeavyFilterModel (filter1.type);
    const bool heavy2 = isVoiceHeavyFilterModel (filter2.type);
    quality[0] = filter1.effectiveQuality (snapshot.activeVoices, fs, snapshot.blockSize, 0, heavy2);
    quality[1] = filter2.effectiveQuality (snapshot.activeVoices, fs, snapshot.blockSize, 1, heavy1);
}
} // namespace rsq::dsp::voicerender
