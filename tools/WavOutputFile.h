#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

namespace rsq::tools
{
// The file a render may replace: the path (relative to the working folder) must name a regular file
// or no file at all, in a folder that exists. A link is followed to the file it names, so the link
// stays. Nothing, with a message, otherwise.
std::optional<juce::File> checkOutputTarget (const juce::String& path, juce::String& error);

// A 24-bit stereo WAV written to a hidden temporary file beside its target, which it replaces only
// once the whole file is written and flushed. Until then, and whenever anything fails, the target
// keeps what it held; an unfinished temporary file is removed.
class WavOutputFile
{
public:
    explicit WavOutputFile (const juce::File& target);
    ~WavOutputFile();

    bool open (double sampleRate, juce::String& error);
    bool write (const juce::AudioBuffer<float>& block, int numSamples);
    // Completes the temporary file and reads its header back; then `written` can be checked further.
    bool finish (juce::int64 expectedSamples, juce::String& error);
    const juce::File& written() const { return temporary.getFile(); }
    // Moves the finished file over the target in one rename.
    bool replaceTarget (juce::String& error);

private:
    juce::File target;
    juce::TemporaryFile temporary;
    juce::FileOutputStream* stream = nullptr; // owned by the writer
    std::unique_ptr<juce::AudioFormatWriter> writer;
    bool finished = false;
};

// Reads a written file back in pieces: stereo, the rate and length expected, and not all silent.
bool verifyWav (const juce::File& file, double sampleRate, juce::int64 expectedSamples, juce::String& error);
} // namespace rsq::tools
