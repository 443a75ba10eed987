#include "OfflineRenderer.h"

#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace rsq::tools
{
namespace
{
struct TimedMessage
{
    double seconds;
    juce::MidiMessage message;
};

std::vector<TimedMessage> eventsFromNotes (const std::vector<RenderNote>& notes)
{
    std::vector<TimedMessage> events;
    for (const auto& n : notes)
    {
        const auto velocity = static_cast<juce::uint8> (juce::jlimit (1, 127, n.velocity));
        events.push_back ({ n.startSeconds, juce::MidiMessage::noteOn (1, juce::jlimit (0, 127, n.key), velocity) });
        events.push_back ({ n.startSeconds + n.lengthSeconds, juce::MidiMessage::noteOff (1, juce::jlimit (0, 127, n.key)) });
    }
    return events;
}

bool eventsFromMidiFile (const juce::File& file, std::vector<TimedMessage>& events, juce::String& error)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;
    if (! stream.openedOk() || ! midiFile.readFrom (stream))
    {
        error = "Cannot read MIDI file: " + file.getFullPathName();
        return false;
    }
    midiFile.convertTimestampTicksToSeconds();
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        for (const auto* holder : *midiFile.getTrack (t))
            if (! holder->message.isMetaEvent() && ! holder->message.isSysEx())
                events.push_back ({ holder->message.getTimeStamp(), holder->message });
    return true;
}

void applyParameterValues (RuvonaSovelQelAudioProcessor& p, const juce::StringPairArray& values, juce::String& error)
{
    for (const auto& id : values.getAllKeys())
    {
        auto* parameter = p.parameters.getParameter (id);
        if (parameter == nullptr)
        {
            error << "Unknown parameter ignored: " << id << "\n";
            continue;
        }
        const float plain = values[id].getFloatValue();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
}
} // namespace

bool parseNoteList (const juce::String& text, std::vector<RenderNote>& notes, juce::String& error)
{
    for (const auto& entry : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto trimmed = entry.trim();
        if (trimmed.isEmpty())
            continue;
        const auto times = juce::StringArray::fromTokens (trimmed.fromFirstOccurrenceOf ("@", false, false), ":", "");
        if (! trimmed.containsChar ('@') || times.size() < 2 || times.size() > 3)
        {
            error = "Bad note (key@start:length[:velocity]): " + trimmed;
            return false;
        }
        RenderNote note;
        note.key = trimmed.upToFirstOccurrenceOf ("@", false, false).getIntValue();
        note.startSeconds = juce::jmax (0.0, times[0].getDoubleValue());
        note.lengthSeconds = juce::jmax (0.0, times[1].getDoubleValue());
        if (times.size() == 3)
            note.velocity = times[2].getIntValue();
        notes.push_back (note);
    }
    return true;
}

bool parseParameterValues (const juce::String& text, juce::StringPairArray& values, juce::String& error)
{
    int lineNumber = 0;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        ++lineNumber;
        const auto content = line.upToFirstOccurrenceOf ("#", false, false).trim();
        if (content.isEmpty())
            continue;
        if (! content.containsChar ('='))
        {
            error = "Line " + juce::String (lineNumber) + " is not 'id = value': " + content;
            return false;
        }
        values.set (content.upToFirstOccurrenceOf ("=", false, false).trim(),
                    content.fromFirstOccurrenceOf ("=", false, false).trim());
    }
    return true;
}

RenderResult render (const RenderRequest& request)
{
    RenderResult result;
    std::vector<TimedMessage> events;
    if (request.midiFile != juce::File())
    {
        if (! eventsFromMidiFile (request.midiFile, events, result.message))
            return result;
    }
    else
    {
        events = eventsFromNotes (request.notes);
    }
    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedMessage& a, const TimedMessage& b) { return a.seconds < b.seconds; });

    const double rate = request.sampleRate > 1000.0 ? request.sampleRate : 44100.0;
    const int blockSize = juce::jlimit (1, 65536, request.blockSize);
    const double lastEvent = events.empty() ? 0.0 : events.back().seconds;
    const int totalSamples = static_cast<int> (std::ceil ((lastEvent + juce::jmax (0.0, request.tailSeconds)) * rate));

    juce::AudioProcessor::setTypeOfNextNewPlugin (request.standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                     : juce::AudioProcessor::wrapperType_Undefined);
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    applyParameterValues (*processor, request.parameterValues, result.message);
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    result.audio.setSize (2, totalSamples);
    result.audio.clear();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    size_t nextEvent = 0;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const int n = juce::jmin (blockSize, totalSamples - start);
        block.setSize (2, n, false, false, true);
        midi.clear();
        while (nextEvent < events.size())
        {
            const auto position = static_cast<int> (std::llround (events[nextEvent].seconds * rate)) - start;
            if (position >= n)
                break;
            midi.addEvent (events[nextEvent].message, juce::jmax (0, position));
            ++nextEvent;
        }
        processor->processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            result.audio.copyFrom (ch, start, block, ch, 0, n);
    }
    processor->releaseResources();
    result.ok = true;
    return result;
}

bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file, juce::String& error)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
    {
        error = "Cannot write " + file.getFullPathName();
        return false;
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 24, {}, 0));
    if (writer == nullptr)
    {
        error = "Cannot create a WAV writer for " + file.getFullPathName();
        return false;
    }
    stream.release(); // the writer owns the stream now
    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "Writing failed: " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace rsq::tools
