#pragma once

// STAND-IN until the voice's source builder lands in dsp/mod/: no voice-owned source (envelopes,
// LFOs, sequences, drift, key, velocity) reaches the matrix yet, only the engine's controllers.
// Delete this file when it lands.

#include "dsp/engine/MidiControllerState.h"
#include "dsp/mod/ModulationSources.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
struct SynthVoice;

inline ModulationSources buildModulationSources (SynthVoice&, const ParameterSnapshot&, const MidiControllerState& controllers) noexcept
{
    return ModulationSources::fromControllers (controllers);
}
} // namespace rsq::dsp
