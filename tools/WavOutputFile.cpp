/*
 * Checks where a render may go, writes a stereo 24-bit WAV into a hidden temporary file beside
 * that target, and reads the result back before renaming it over the target. A caller resolves the
 * path with checkOutputTarget, then calls open once, write for each block, finish, optionally
 * verifyWav on written(), and finally replaceTarget. The writer owns the output stream, and
 * `stream` only borrows it until finish. The `finished` flag is what lets replaceTarget go ahead.
 */
#include "WavOutputFile.h"

#include "TextChecks.h"

#include <filesystem>

namespace rsq::tools
{
namespace
{
namespace fs = std::filesystem;

// Paths go through printable, so control characters become '?' and long paths are cut after 80
// characters.
juce::String shown (const fs::path& path)
{
    return printable (juce::String::fromUTF8 (path.c_str()));
}

// The reader is asked not to delete the stream if opening fails, so on failure `input` still owns
// the stream and frees it; on success ownership passes to the reader.
std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    auto input = file.createInputStream();
    if (input == nullptr)
        return nullptr;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (input.get(), false));
    if (reader != nullptr)
        input.release(); // the reader owns the stream now
    return reader;
}
} // namespace

std::optional<juce::File> checkOutputTarget (const juce::String& path, juce::String& error)
{
    if (path.trim().isEmpty())
    {
        error = "--out needs a file name";
        return std::nullopt;
    }
    // A relative name such as "mix.wav" becomes the full path of that name inside the working
    // folder.
    fs::path target (juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName().toStdString());
    std::error_code ec;
    // symlink_status looks at the link itself while exists follows it, so a link whose file is
    // gone is refused. canonical swaps in the real file, so the rename later replaces that file
    // and the link stays.
    if (fs::is_symlink (fs::symlink_status (target, ec)))
    {
        if (! fs::exists (target, ec))
        {
            error = "--out " + shown (target) + " is a link to nothing";
            return std::nullopt;
        }
        target = fs::canonical (target, ec);
    }
    // A path that does not exist yet passes, as long as its parent folder does.
    const auto status = fs::status (target, ec);
    if (fs::is_directory (status))
        error = "--out " + shown (target) + " is a folder; give a file name";
    else if (fs::exists (status) && ! fs::is_regular_file (status))
        error = "--out " + shown (target) + " is not a regular file";
    else if (! fs::is_directory (target.parent_path(), ec))
        error = "--out " + shown (target) + ": the folder " + shown (target.parent_path()) + " does not exist";
    if (error.isNotEmpty())
        return std::nullopt;
    return juce::File (juce::String::fromUTF8 (target.c_str()));
}

WavOutputFile::WavOutputFile (const juce::File& targetFile)
    : target (targetFile), temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
}

WavOutputFile::~WavOutputFile()
{
    // The writer goes first so the stream it owns is closed before the temporary file is deleted.
    writer.reset();
    temporary.deleteTemporaryFile(); // nothing left once it has replaced the target
}

bool WavOutputFile::open (double sampleRate, juce::String& error)
{
    auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (fileStream->failedToOpen())
    {
        error = "cannot write in " + printable (target.getParentDirectory().getFullPathName()) + ": "
                + fileStream->getStatus().getErrorMessage();
        return false;
    }
    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (fileStream.get(), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer at " + juce::String (sampleRate) + " Hz";
        return false;
    }
    // The writer now owns the stream; if creating the writer failed, `fileStream` still owned it
    // and freed it.
    stream = fileStream.release();
    return true;
}

bool WavOutputFile::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    return writer != nullptr && writer->writeFromAudioSampleBuffer (block, 0, numSamples);
}

bool WavOutputFile::finish (juce::int64 expectedSamples, juce::String& error)
{
    const auto name = printable (target.getFullPathName());
    if (writer == nullptr || ! writer->flush() || ! stream->getStatus().wasOk())
    {
        error = "writing " + name + " failed; it was left as it was";
        return false;
    }
    stream->flush(); // synchronises the file with the disk
    const bool flushed = stream->getStatus().wasOk();
    // Resetting the writer completes the file and deletes the stream, so the borrowed pointer is
    // cleared.
    writer.reset();
    stream = nullptr;

    // The header is written last: read it back before the file takes the target's place.
    const auto reader = openWav (temporary.getFile());
    // The length is compared in samples per channel; for example, 10 s at 48000 Hz must read back
    // as 480000.
    if (! flushed || reader == nullptr || reader->lengthInSamples != expectedSamples)
    {
        error = "writing " + name + " failed; it was left as it was";
        return false;
    }
    finished = true;
    return true;
}

bool WavOutputFile::replaceTarget (juce::String& error)
{
    // `finished` is set only by a successful finish, so an incomplete file can never replace the
    // target.
    if (! finished || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + printable (target.getFullPathName()) + "; it was left as it was";
        return false;
    }
    return true;
}

bool verifyWav (const juce::File& file, double sampleRate, juce::int64 expectedSamples, juce::String& error)
{
    const auto reader = openWav (file);
    if (reader == nullptr)
    {
        error = "verify: not a readable WAV file";
        return false;
    }
    // The 0.5 Hz tolerance lets a rate stored as a whole number match a double such as 44100.0.
    if (reader->numChannels != 2 || std::abs (reader->sampleRate - sampleRate) > 0.5
        || reader->lengthInSamples != expectedSamples)
    {
        error = "verify: unexpected format: " + juce::String (reader->numChannels) + " channels, "
                + juce::String (reader->sampleRate) + " Hz, " + juce::String (reader->lengthInSamples) + " samples";
        return false;
    }
    constexpr int piece = 65536;
    juce::AudioBuffer<float> audio (2, piece);
    float peak = 0.0f;
    for (juce::int64 start = 0; start < expectedSamples; start += piece)
    {
        // The last piece is shorter; for example, 100000 samples are read as 65536 and then 34464.
        const int n = static_cast<int> (juce::jmin<juce::int64> (piece, expectedSamples - start));
        reader->read (&audio, 0, n, start, true, true);
        peak = juce::jmax (peak, audio.getMagnitude (0, n));
    }
    // 1.0e-4 is about -80 dBFS, so anything quieter across the whole file counts as silent.
    if (peak < 1.0e-4f)
    {
        error = "verify: the rendered file is silent";
        return false;
    }
    return true;
}
} // namespace rsq::tools
