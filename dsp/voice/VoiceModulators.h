#pragma once

#include "dsp/mod/VoiceLfo.h"
#include "dsp/voice/VoiceEnvelope.h"

#include <cstdint>

namespace rsq::dsp
{
// The envelopes and LFOs of one voice with their current outputs. Envelope A is the amplifier
// envelope, envelope B the filter envelope.
struct VoiceModulators
{
    static constexpr int count = 4;

    VoiceEnvelope envelopes[count];
    VoiceLfo lfos[count];
    float envelopeValues[count] = {};
    float lfoValues[count] = {};
    double sampleRate = 44100.0;
    std::int32_t lfoCountdown = 0; // samples until the next LFO update
    std::int32_t lfoElapsed = 0;   // samples since the last LFO update

    VoiceModulators() noexcept
    {
        // A voice that never played still has defined LFO generators.
        for (auto& lfo : lfos)
            lfo.randomState = 0x87654321u;
    }

    float envelopeValue (int index) const noexcept { return index >= 0 && index < count ? envelopeValues[index] : 0.0f; }
    float lfoValue (int index) const noexcept { return index >= 0 && index < count ? lfoValues[index] : 0.0f; }
};
} // namespace rsq::dsp
