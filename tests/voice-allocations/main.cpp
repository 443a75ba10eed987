// Counts heap allocations while a prepared voice starts, steals, glides, renders on both paths
// (with and without modulation and voice modifiers), releases and resets. Runs as its own program
// because it links the counting allocator.

#include "dsp/engine/MidiControllerState.h"
#include "dsp/voice/SynthVoice.h"
#include "processor/ParameterSnapshot.h"

#include "CountingAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main()
{
    auto voice = std::make_unique<rsq::dsp::SynthVoice>();
    auto out = std::make_unique<rsq::dsp::StereoSample[]> (512);
    voice->prepare (48000.0); // builds the shared tables: allowed here, before any note

    rsq::dsp::ParameterSnapshot plain;
    for (auto& osc : plain.oscillators)
    {
        osc.level = 0.5f;
        osc.drift = 0.4f;
    }
    plain.oscillators[1].waveIndex = 6;
    plain.oscillators[1].unisonVoices = 8;
    plain.oscillators[1].filterDestination = 1;
    plain.oscillators[2].filterDestination = 2;
    plain.filters[0].type = 3;
    plain.filters[1].type = 18;
    plain.insert.enabled = true;
    plain.insert.type = 2;
    plain.insert.mix = 0.5f;

    auto modulated = plain;
    modulated.modSlots[0] = { true, 0.5f, 14, 2, 0.0f, true }; // LFO A -> Pitch Fine
    modulated.lfos[0].enabled = true;
    modulated.lfos[0].level = 1.0f;
    modulated.modulationActive = true;
    modulated.volmodAttack = 0.3f;
    modulated.voiceModifiersActive = true;
    modulated.chordNoteCount = 4;
    modulated.protectedNote = 10;

    const long before = rsq::test::allocationCount();
    rsq::dsp::MidiControllerState controllers;
    float sum = 0.0f;
    for (const auto* snapshot : { &plain, &modulated })
    {
        voice->startNote (60, 0.8f, *snapshot, 1234u, false, -1);
        for (int b = 0; b < 8; ++b)
            voice->renderBlock (out.get(), 512, *snapshot, controllers);
        voice->startNote (64, 0.8f, *snapshot, 5678u, true, -1);
        voice->glideToNote (67, 0.8f, 0.05f, -1);
        for (int n = 0; n < 2000; ++n)
            sum += voice->tick (*snapshot, controllers).left;
        voice->noteOff();
        voice->fastRelease();
        for (int b = 0; b < 8; ++b)
            voice->renderBlock (out.get(), 512, *snapshot, controllers);
        sum += out[0].left;
        voice->reset();
    }
    const long allocations = rsq::test::allocationCount() - before;
    std::printf ("allocations while playing: %ld (checksum %g)\n", allocations, static_cast<double> (sum));
    return allocations == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
