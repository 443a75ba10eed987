// rsq_render: renders notes or a MIDI file through the processor into a WAV file, for listening and
// for checks of the sound. Offline (non-real-time), so slow blocks are never cut.
//
//   rsq_render --out file.wav [--notes 60@0:1.5:100,64@0.5:1] [--midi song.mid] [--preset values.txt]
//              [--rate 48000] [--block 512] [--tail 1.0] [--standalone] [--verify]

#include "OfflineRenderer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
int fail (const juce::String& message)
{
    std::fprintf (stderr, "rsq_render: %s\n", message.toRawUTF8());
    return 1;
}

// Reads the file back: stereo, the expected rate and length, finite and not all silent.
bool verifyWav (const juce::File& file, double rate, int expectedSamples, juce::String& error)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
    {
        error = "Not a readable WAV file";
        return false;
    }
    if (reader->numChannels != 2 || std::abs (reader->sampleRate - rate) > 0.5
        || reader->lengthInSamples != expectedSamples)
    {
        error = "Unexpected format: " + juce::String (reader->numChannels) + " channels, "
                + juce::String (reader->sampleRate) + " Hz, " + juce::String (reader->lengthInSamples) + " samples";
        return false;
    }
    juce::AudioBuffer<float> audio (2, expectedSamples);
    reader->read (&audio, 0, expectedSamples, 0, true, true);
    if (audio.getMagnitude (0, expectedSamples) < 1.0e-4f)
    {
        error = "The rendered file is silent";
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    rsq::tools::RenderRequest request;
    juce::File out;
    bool verify = false;
    juce::String error;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };
        if (arg == "--out")
            out = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--notes")
        {
            if (! rsq::tools::parseNoteList (next(), request.notes, error))
                return fail (error);
        }
        else if (arg == "--midi")
            request.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--preset")
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (next());
            if (! file.existsAsFile())
                return fail ("No such preset file: " + file.getFullPathName());
            if (! rsq::tools::parseParameterValues (file.loadFileAsString(), request.parameterValues, error))
                return fail (error);
        }
        else if (arg == "--rate")
            request.sampleRate = next().getDoubleValue();
        else if (arg == "--block")
            request.blockSize = next().getIntValue();
        else if (arg == "--tail")
            request.tailSeconds = next().getDoubleValue();
        else if (arg == "--standalone")
            request.standalone = true;
        else if (arg == "--verify")
            verify = true;
        else
            return fail ("Unknown argument: " + arg);
    }
    if (out == juce::File())
        return fail ("--out is required");
    if (request.notes.empty() && request.midiFile == juce::File())
        request.notes.push_back ({});

    auto result = rsq::tools::render (request);
    if (result.message.isNotEmpty())
        std::fprintf (stderr, "%s", result.message.toRawUTF8());
    if (! result.ok)
        return 1;
    const double rate = request.sampleRate > 1000.0 ? request.sampleRate : 44100.0;
    if (! rsq::tools::writeWav (result.audio, rate, out, error))
        return fail (error);
    if (verify && ! verifyWav (out, rate, result.audio.getNumSamples(), error))
        return fail (error);
    std::printf ("%s: %d samples at %g Hz\n", out.getFullPathName().toRawUTF8(), result.audio.getNumSamples(), rate);
    return 0;
}
