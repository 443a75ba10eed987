/*
 * Runs the per-voice bank of envelopes and LFOs. prepareModulators stores the sample rate in every
 * generator and then resets the bank. startEnvelopes starts a note and releaseEnvelopes ends it.
 * tickModulators is called once per rendered sample: it steps each envelope, stores its output in
 * envelopeValues, and then lets tickLfos refresh lfoValues. The LFOs are computed only on every
 * fourth call, and lfoCountdown and lfoElapsed carry the gap between updates.
 */
#include "dsp/voice/SynthVoice.h"

#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
    // The LFOs are recomputed every fourth sample; their outputs hold in between.
    constexpr int lfoUpdateInterval = 4;
} // namespace

// Envelope i and LFO i both read settings slot i. LFO i gets lfoSeed plus i strides, so the LFOs
// of one note start from distinct seeds.
void SynthVoice::startEnvelopes (VoiceModulators& bank, float velocity, const ParameterSnapshot& snapshot,
                                 std::uint32_t lfoSeed) noexcept
{
    for (int i = 0; i < VoiceModulators::count; ++i)
        bank.envelopes[i].start (velocity, snapshot.envelopes[static_cast<size_t> (i)]);

    // Retriggered LFOs restart from the note's seed; free-running ones carry on.
    for (int i = 0; i < VoiceModulators::count; ++i)
        bank.lfos[i].startNote (snapshot.lfos[static_cast<size_t> (i)], lfoSeed + lfoSeedStride * static_cast<std::uint32_t> (i));

    // Update the LFOs on the note's first sample.
    bank.lfoCountdown = 0;
    // With elapsed at zero, the first tickLfos raises it to 1, so the note's first update advances
    // each LFO by exactly one sample.
    bank.lfoElapsed = 0;
}

void SynthVoice::releaseEnvelopes (VoiceModulators& bank) noexcept
{
    for (auto& envelope : bank.envelopes)
        envelope.release();
}

// Each envelope is ticked before its output is read, so envelopeValues hold this sample's value.
// The LFOs are handled after the envelopes.
void SynthVoice::tickModulators (VoiceModulators& bank, const ParameterSnapshot& snapshot) noexcept
{
    for (int i = 0; i < VoiceModulators::count; ++i)
    {
        const auto& settings = snapshot.envelopes[static_cast<size_t> (i)];
        bank.envelopes[i].tick (settings);
        bank.envelopeValues[i] = bank.envelopes[i].output (settings);
    }
    tickLfos (bank, snapshot);
}

// True only when every envelope is in sustain or idle, that is, none is running a delay, attack,
// decay or release stage.
bool SynthVoice::envelopesHold (const VoiceModulators& bank) noexcept
{
    for (const auto& envelope : bank.envelopes)
        if (envelope.stage != EnvelopeStage::sustain && envelope.stage != EnvelopeStage::idle)
            return false;
    return true;
}

void SynthVoice::tickLfos (VoiceModulators& bank, const ParameterSnapshot& snapshot) noexcept
{
    ++bank.lfoElapsed;
    // Trace: an update leaves countdown 3 and elapsed 0. The next three calls raise elapsed to 3
    // and lower the countdown to 0. The fourth call makes elapsed 4 and updates, so each LFO
    // advances by four samples.
    if (bank.lfoCountdown > 0)
    {
        --bank.lfoCountdown;
        return;
    }

    // The clamp keeps the step passed to each LFO within 1 to 4 samples.
    const int elapsed = std::clamp (bank.lfoElapsed, 1, lfoUpdateInterval);
    for (int i = 0; i < VoiceModulators::count; ++i)
    {
        const float value = bank.lfos[i].tick (snapshot.lfos[static_cast<size_t> (i)], elapsed);
        // A non-finite LFO result is stored as 0, so readers of lfoValues always see a finite
        // number.
        bank.lfoValues[i] = std::isfinite (value) ? value : 0.0f;
    }
    bank.lfoCountdown = lfoUpdateInterval - 1;
    bank.lfoElapsed = 0;
}

void SynthVoice::resetModulators (VoiceModulators& bank) noexcept
{
    for (auto& envelope : bank.envelopes)
        envelope.clear();
    for (int i = 0; i < VoiceModulators::count; ++i)
        bank.lfos[i].rest (i);
    std::fill (std::begin (bank.envelopeValues), std::end (bank.envelopeValues), 0.0f);
    std::fill (std::begin (bank.lfoValues), std::end (bank.lfoValues), 0.0f);
    bank.lfoCountdown = 0;
    bank.lfoElapsed = 0;
}

void SynthVoice::prepareModulators (VoiceModulators& bank, double newSampleRate) noexcept
{
    // Any rate of 1000 Hz or less falls back to 44100. This includes zero, negative values and
    // NaN, because NaN > 1000 is false.
    bank.sampleRate = newSampleRate > 1000.0 ? newSampleRate : 44100.0;
    for (auto& envelope : bank.envelopes)
        envelope.setSampleRate (bank.sampleRate);
    for (auto& lfo : bank.lfos)
        lfo.sampleRate = bank.sampleRate;
    // The reset runs after the new rate is stored, so no value computed at the old rate survives.
    resetModulators (bank);
}
} // namespace rsq::dsp
