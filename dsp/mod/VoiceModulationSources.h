#pragma once

#include "dsp/engine/MidiControllerState.h"
#include "dsp/mod/ModulationSources.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
struct SynthVoice;

// The sources one voice's routes read on this sample: the engine's controllers, the voice's own
// key, velocity, random value, envelopes and LFOs, and (updated here, every few samples) its
// Voice Drift sine and step sequences. Called only while some route is active.
ModulationSources buildModulationSources (SynthVoice& voice, const ParameterSnapshot& snapshot,
                                          const MidiControllerState& controllers) noexcept;

// Advances the four step sequences by one sample; they are recomputed every `updateInterval`
// samples and hold their outputs in between.
void evaluateStepSequences (SynthVoice& voice, const ParameterSnapshot& snapshot, int updateInterval) noexcept;
} // namespace rsq::dsp
