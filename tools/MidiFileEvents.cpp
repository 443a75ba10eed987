#include "MidiFileEvents.h"

#include "RenderLimits.h"
#include "TextChecks.h"
#include "platform/RegularFileRead.h"

#include <optional>

namespace rsq::tools
{
namespace
{
// A division with its top bit set is SMPTE: minus the frames per second in the high byte, ticks
// per frame in the low byte. Ticks per second for such a division, or nothing with the fault.
std::optional<double> smpteTicksPerSecond (short division, juce::String& fault)
{
    const int framesPerSecond = -(division >> 8);
    const int ticksPerFrame = division & 0xff;
    if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
        fault = "its header gives an SMPTE rate of " + juce::String (framesPerSecond)
                + " frames per second (24, 25, 29 or 30 are read)";
    else if (ticksPerFrame == 0)
        fault = "its header gives an SMPTE division of 0 ticks per frame";
    if (fault.isNotEmpty())
        return std::nullopt;
    // "29" is drop-frame time code, which runs at 30000/1001 frames per second.
    const double frames = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
    return frames * ticksPerFrame;
}

// Ticks become seconds through the tempo events, so a tempo the conversion cannot use is refused.
bool tempoEventsAreReadable (const juce::MidiFile& midiFile, juce::String& fault)
{
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        for (const auto* holder : *midiFile.getTrack (t))
        {
            const auto& message = holder->message;
            if (! message.isTempoMetaEvent())
                continue;
            const auto where = "track " + juce::String (t + 1) + " has a tempo event ";
            // Three bytes are read whatever the event's length says.
            if (const int length = message.getMetaEventLength(); length != 3)
                fault = where + juce::String (length) + (length == 1 ? " byte" : " bytes")
                        + " long (a tempo is 3 bytes)";
            else if (message.getTempoSecondsPerQuarterNote() <= 0.0)
                fault = where + "of 0 microseconds per quarter note";
            if (fault.isNotEmpty())
                return false;
        }
    }
    return true;
}
} // namespace

bool eventsFromMidiFile (const juce::File& file, std::vector<TimedMessage>& events, juce::String& error)
{
    const auto name = printable (file.getFullPathName());
    if (file.isDirectory())
    {
        error = "MIDI file " + name + " is not a regular file (it is a folder)";
        return false;
    }
    if (! file.existsAsFile())
    {
        error = "no such MIDI file: " + name;
        return false;
    }
    if (file.getSize() > maxMidiFileBytes)
    {
        error = "MIDI file " + name + " is larger than " + juce::String (maxMidiFileBytes >> 20) + " MB";
        return false;
    }
    // A device or a pipe has no size to check beforehand and could be read forever, or block.
    const auto data = platform::readRegularFile (file, static_cast<std::size_t> (maxMidiFileBytes));
    if (! data)
    {
        error = "cannot read MIDI file: " + name + " (only a regular file is read)";
        return false;
    }
    juce::MemoryInputStream stream (*data, false);
    juce::MidiFile midiFile;
    if (! midiFile.readFrom (stream))
    {
        error = "cannot read MIDI file: " + name;
        return false;
    }

    const auto division = midiFile.getTimeFormat();
    juce::String fault;
    std::optional<double> smpteRate;
    if (division == 0)
        fault = "its header gives a division of 0 ticks per quarter note";
    else if (division < 0)
        smpteRate = smpteTicksPerSecond (division, fault);
    else
        tempoEventsAreReadable (midiFile, fault);
    if (fault.isNotEmpty())
    {
        error = "MIDI file " + name + ": " + fault;
        return false;
    }

    // SMPTE time ignores tempo; JUCE would also take drop-frame "29" as 29 frames per second.
    if (! smpteRate)
        midiFile.convertTimestampTicksToSeconds();
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        for (const auto* holder : *midiFile.getTrack (t))
        {
            const auto& message = holder->message;
            if (message.isMetaEvent() || message.isSysEx())
                continue;
            const auto time = message.getTimeStamp();
            events.push_back ({ smpteRate ? time / *smpteRate : time, message });
        }
    }
    return true;
}
} // namespace rsq::tools
