#pragma once

#include "dsp/engine/MidiControllerState.h"
#include "dsp/voice/SynthVoice.h"
#include "processor/ParameterSnapshot.h"

#include <cstddef>
#include <memory>
#include <vector>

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

// Frequency from the mean spacing of rising zero crossings, interpolated between samples.
inline double zeroCrossingFrequency (const std::vector<float>& x, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < x.size(); ++i)
    {
        const double a = x[i - 1], b = x[i];
        if (a < 0.0 && b >= 0.0)
        {
            const double t = static_cast<double> (i - 1) + a / (a - b);
            if (first < 0.0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? sampleRate * crossings / (last - first) : 0.0;
}
} // namespace rsq::dsp::test
