#pragma once

#include "dsp/engine/MidiControllerState.h"
#include "dsp/voice/SynthVoice.h"
#include "processor/ParameterSnapshot.h"

#include <memory>

namespace rsq::dsp::test
{
// A patch with only oscillator A sounding, into filter 1, and a fast linear amplifier envelope.
inline ParameterSnapshot singleOscillatorPatch()
{
    ParameterSnapshot s;
    for (auto& osc : s.oscillators)
    {
        osc.enabled = false;
        osc.level = 0.0f;
    }
    s.oscillators[0].enabled = true;
    s.oscillators[0].level = 0.8f;
    s.oscillators[0].unisonVoices = 1;
    s.filters[1].enabled = false;
    s.envelopes[0].attack = 0.002f;
    s.envelopes[0].decay = 0.05f;
    s.envelopes[0].sustain = 0.7f;
    s.envelopes[0].release = 0.01f;
    return s;
}

// Voices are large; keep them off the test's stack.
inline std::unique_ptr<SynthVoice> preparedVoice (double sampleRate)
{
    auto voice = std::make_unique<SynthVoice>();
    voice->prepare (sampleRate);
    voice->reset();
    return voice;
}
} // namespace rsq::dsp::test
