#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace rsq::clap
{
// Adds the MIDI equivalent of one CLAP note event (note on, off or choke) or raw MIDI event to the
// buffer at the given sample position. Other events and malformed ones add nothing. Allocates
// nothing once the buffer has room for the events.
void addNoteEventToMidi (const clap_event_header& event, juce::MidiBuffer& midi, int samplePosition);
} // namespace rsq::clap
