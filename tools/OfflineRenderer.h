#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace rsq::tools
{
// One note of a note list: key, start and length in seconds, velocity 1..127.
struct RenderNote
{
    int key = 60;
    double startSeconds = 0.0;
    double lengthSeconds = 1.0;
    int velocity = 100;
};

struct RenderRequest
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = 1.0;      // rendered after the last event
    bool standalone = false;       // render as the stand-alone program instead of the plug-in
    std::vector<RenderNote> notes; // used when midiFile is not set
    juce::File midiFile;
    juce::StringPairArray parameterValues; // parameter id -> plain value, applied after the Init patch
};

struct RenderResult
{
    bool ok = false;
    juce::String message;
    juce::AudioBuffer<float> audio;
};

// "60@0:1.5:100,64@0.5:1" -> notes (velocity optional); false with a message on a bad entry.
bool parseNoteList (const juce::String& text, std::vector<RenderNote>& notes, juce::String& error);

// "id = value" lines; '#' starts a comment. False with a message on a bad line.
bool parseParameterValues (const juce::String& text, juce::StringPairArray& values, juce::String& error);

// Renders the request through a fresh processor, offline, block by block.
RenderResult render (const RenderRequest& request);

// Writes 24-bit stereo PCM; false with a message when the file cannot be written.
bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file, juce::String& error);
} // namespace rsq::tools
