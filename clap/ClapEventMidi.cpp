/*
 * Translates CLAP note events and raw MIDI events into JUCE MIDI messages. addNoteEventToMidi
 * checks the event space and size, then addNote builds note-on or note-off bytes, fanning -1
 * wildcards out over keys and channels. addMidi copies a raw message only after checking its
 * status and data bytes.
 */
#include "clap/ClapEventMidi.h"

namespace rsq::clap
{
namespace
{
// The note port is index 0; -1 means "any port".
bool isOurPort (int portIndex) noexcept { return portIndex == 0 || portIndex == -1; }

std::uint8_t velocityByte (double velocity, int lowest) noexcept
{
    // A NaN or infinite velocity falls back to the floor value.
    if (! std::isfinite (velocity))
        return static_cast<std::uint8_t> (lowest);
    // Example: 0.5 × 127 = 63.5, rounded to 64; note-ons pass a floor of 1, so a velocity of 0.0
    // becomes 1.
    return static_cast<std::uint8_t> (juce::jlimit (lowest, 127, (int) std::lround (velocity * 127.0)));
}

void addNote (const clap_event_note& note, bool isOn, juce::MidiBuffer& midi, int samplePosition)
{
    if (! isOurPort (note.port_index))
        return;

    if (isOn)
    {
        // A note-on needs one concrete key; a velocity of 0 would read as a note-off in MIDI.
        if (note.key < 0 || note.key > 127 || note.channel < -1 || note.channel > 15)
            return;
        // Channel -1 on a note-on falls back to channel 0.
        const std::uint8_t bytes[] = { static_cast<std::uint8_t> (0x90 | juce::jmax (0, (int) note.channel)),
                                       static_cast<std::uint8_t> (note.key), velocityByte (note.velocity, 1) };
        midi.addEvent (bytes, 3, samplePosition);
        return;
    }

    // Off and choke may name every key or every channel with -1.
    if (note.key < -1 || note.key > 127 || note.channel < -1 || note.channel > 15)
        return;
    const bool choke = note.header.type == static_cast<std::uint16_t> (EventType::noteChoke);
    // A choke becomes a note-off with velocity 0.
    const auto velocity = choke ? std::uint8_t { 0 } : velocityByte (note.velocity, 0);
    const int firstChannel = note.channel < 0 ? 0 : note.channel;
    const int lastChannel = note.channel < 0 ? 15 : note.channel;
    const int firstKey = note.key < 0 ? 0 : note.key;
    const int lastKey = note.key < 0 ? 127 : note.key;
    // Wildcards multiply: key -1 on channel -1 adds 16 × 128 = 2048 note-offs.
    for (int channel = firstChannel; channel <= lastChannel; ++channel)
        for (int key = firstKey; key <= lastKey; ++key)
        {
            const std::uint8_t bytes[] = { static_cast<std::uint8_t> (0x80 | channel), static_cast<std::uint8_t> (key),
                                           velocity };
            midi.addEvent (bytes, 3, samplePosition);
        }
}

void addMidi (const clap_event_midi& event, juce::MidiBuffer& midi, int samplePosition)
{
    const auto status = event.data[0];
    // Running status cannot occur in a self-contained 3-byte event, and system exclusive comes as
    // its own event type.
    if (event.port_index != 0 || status < 0x80 || status == 0xf0 || status == 0xf7)
        return;
    // Only length bytes are copied, and each data byte must have its top bit clear; a two-byte
    // message never reads data[2].
    const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
    for (int i = 1; i < length; ++i)
        if (event.data[i] >= 0x80)
            return;
    midi.addEvent (event.data, length, samplePosition);
}
} // namespace

void addNoteEventToMidi (const clap_event_header& event, juce::MidiBuffer& midi, int samplePosition)
{
    if (event.space_id != coreEventSpaceId)
        return;

    const auto type = static_cast<EventType> (event.type);
    if (type == EventType::noteOn || type == EventType::noteOff || type == EventType::noteChoke)
    {
        // The size check comes before the cast, so a short event is never read past its end.
        if (event.size >= sizeof (clap_event_note))
            addNote (reinterpret_cast<const clap_event_note&> (event), type == EventType::noteOn, midi, samplePosition);
    }
    else if (type == EventType::midi)
    {
        if (event.size >= sizeof (clap_event_midi))
            addMidi (reinterpret_cast<const clap_event_midi&> (event), midi, samplePosition);
    }
}
} // namespace rsq::clap
