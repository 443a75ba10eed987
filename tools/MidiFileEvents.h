#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace rsq::tools
{
// A MIDI message and when it is played, in seconds from the start of the render.
struct TimedMessage
{
    double seconds;
    juce::MidiMessage message;
};

// The channel messages of a standard MIDI file, timed in seconds, in track order (not yet sorted).
// False, with a message naming the file and what is wrong with it, for a file that is not a regular
// file, is too large, cannot be parsed, or whose timing cannot be read: a division of 0, an SMPTE
// rate other than 24, 25, 29 (29.97 drop-frame) or 30 frames per second, 0 ticks per frame, or a
// tempo event that is not 3 bytes or is 0 microseconds per quarter note.
bool eventsFromMidiFile (const juce::File& file, std::vector<TimedMessage>& events, juce::String& error);
} // namespace rsq::tools
