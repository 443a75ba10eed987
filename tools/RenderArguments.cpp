/*
 * Turns command-line words into a RenderArguments in one pass, where each option that takes a
 * value consumes the next word. Notes are parsed, preset files are read and parsed, factory values
 * are merged, and numbers are range-checked as they appear. The first wrong argument stops
 * everything with its message. After the loop, --notes together with --midi is refused, and a
 * default note is supplied when neither is given. renderUsage fills the help text with the limits
 * from RenderLimits.
 */
#include "RenderArguments.h"

#include "FactoryPresetValues.h"
#include "ParameterValues.h"
#include "RenderLimits.h"
#include "TextChecks.h"
#include "platform/RegularFileRead.h"

#include <cstring>

namespace rsq::tools
{
namespace
{
juce::String range (int low, int high)
{
    return juce::String (low) + " to " + juce::String (high);
}

// A time in seconds: finite, 0 or more, and within the render limit.
std::optional<double> parseSeconds (const juce::String& text)
{
    const auto value = parseFiniteNumber (text);
    if (value && *value >= 0.0 && *value <= maxRenderSeconds)
        return value;
    return std::nullopt;
}

// A whole number within low..high, both ends included.
std::optional<int> parseInRange (const juce::String& text, int low, int high)
{
    const auto value = parseWholeNumber (text);
    if (value && *value >= low && *value <= high)
        return value;
    return std::nullopt;
}

// An option's value, or a message naming the option, the value given and what it accepts.
template <typename Number>
Number checked (std::optional<Number> value, const juce::String& option, const juce::String& text,
                const juce::String& accepted, juce::String& error)
{
    // On a bad value the error is set and a zero of the type is returned for the caller to store.
    // parseRenderArguments checks error after each argument, so the zero is never used.
    if (! value)
        error = option + " " + printable (text) + ": must be " + accepted;
    return value.value_or (Number {});
}

// The key is the text before '@', and the text after it is split at ':' into two or three fields.
// For "57@0:1.5:100" the key is 57, the start 0 s, the length 1.5 s and the velocity 100. Without
// a velocity field the note keeps its default of 100.
bool parseNote (const juce::String& entry, RenderNote& note, juce::String& error)
{
    const auto bad = [&] (const juce::String& why) {
        error = "--notes: " + printable (entry) + ": " + why;
        return false;
    };
    const auto fields = juce::StringArray::fromTokens (entry.fromFirstOccurrenceOf ("@", false, false), ":", "");
    if (! entry.containsChar ('@') || fields.size() < 2 || fields.size() > 3)
        return bad ("a note is key@start:length[:velocity]");

    const auto key = parseInRange (entry.upToFirstOccurrenceOf ("@", false, false), minKey, maxKey);
    if (! key)
        return bad ("the key must be a whole number from " + range (minKey, maxKey));
    const auto start = parseSeconds (fields[0]);
    const auto length = parseSeconds (fields[1]);
    if (! start || ! length)
        return bad ("start and length are seconds from 0 to " + juce::String (maxRenderSeconds, 0));
    // The note is written only after key, start and length pass. A bad velocity then leaves it
    // half filled, but the caller drops it.
    note.key = *key;
    note.startSeconds = *start;
    note.lengthSeconds = *length;
    if (fields.size() == 3)
    {
        const auto velocity = parseInRange (fields[2], minVelocity, maxVelocity);
        if (! velocity)
            return bad ("the velocity must be a whole number from " + range (minVelocity, maxVelocity));
        note.velocity = *velocity;
    }
    return true;
}

// UTF-8 without NUL bytes; anything else is not a parameter list, and is not echoed to the terminal.
bool isText (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = data.getSize();
    // An empty file counts as text and reads as a list with no values.
    if (size == 0)
        return true;
    return std::memchr (bytes, 0, size) == nullptr
           && juce::CharPointer_UTF8::isValidString (bytes, static_cast<int> (size));
}

// The path is resolved from the working directory. A folder, a missing file and then the recorded
// size are checked in turn, so an oversized regular file is refused before any of it is read. The
// read itself is capped at the same size.
bool readPresetFile (const juce::String& path, RenderArguments& arguments, juce::String& error)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto name = printable (file.getFullPathName());
    if (file.isDirectory())
    {
        error = "--preset: " + name + " is not a regular file (it is a folder)";
        return false;
    }
    if (! file.existsAsFile())
    {
        error = "--preset: no such file: " + name;
        return false;
    }
    if (file.getSize() > maxPresetFileBytes)
    {
        error = "--preset: " + name + " is larger than " + juce::String (maxPresetFileBytes >> 10) + " KB";
        return false;
    }
    // A device or a pipe has no size to check beforehand and could be read forever, or block.
    const auto data = platform::readRegularFile (file, static_cast<std::size_t> (maxPresetFileBytes));
    if (! data)
        error = "--preset: cannot read " + name + " (only a regular file is read)";
    else if (! isText (*data))
        error = "--preset: " + name + " is not a text file of 'id = value' lines";
    // Either failure above leaves error set; the text is parsed only when both pass.
    if (error.isNotEmpty())
        return false;
    // Some editors start a UTF-8 file with a byte-order mark; it would join the first id.
    auto text = data->toString();
    if (text.startsWithChar (static_cast<juce::juce_wchar> (0xfeff)))
        text = text.substring (1);
    // Values join the request's parameterValues, so several --preset files apply in command-line
    // order, with a later line for an id replacing an earlier one. Warnings are appended to
    // arguments.warnings.
    if (! parseParameterValues (text, arguments.request.parameterValues, arguments.warnings, error))
    {
        error = "--preset: " + name + " " + error;
        return false;
    }
    return true;
}
} // namespace

// Entries are split at commas and trimmed, and empty ones are skipped, so "60@0:1, ,64@1:1" gives
// two notes. Notes are appended, so a second --notes adds to the first. The no-notes check looks
// at the whole vector, so it counts earlier notes too.
bool parseNoteList (const juce::String& text, std::vector<RenderNote>& notes, juce::String& error)
{
    for (const auto& entry : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto trimmed = entry.trim();
        if (trimmed.isEmpty())
            continue;
        RenderNote note;
        if (! parseNote (trimmed, note, error))
            return false;
        notes.push_back (note);
    }
    if (notes.empty())
    {
        error = "--notes needs at least one note (key@start:length[:velocity])";
        return false;
    }
    return true;
}

std::optional<RenderArguments> parseRenderArguments (const juce::StringArray& args, juce::String& error)
{
    RenderArguments arguments;
    auto& request = arguments.request;
    bool notesGiven = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // An option that takes a value needs a next word that does not start with "--". So "--out
        // --rate 44100" is refused as --out needing a value, instead of writing to a file named
        // --rate. A single dash passes, so "--tail -1" reaches the range check.
        const bool takesValue = arg == "--out" || arg == "--notes" || arg == "--midi" || arg == "--preset"
                                || arg == "--factory" || arg == "--rate" || arg == "--block" || arg == "--tail";
        if (takesValue && (i + 1 >= args.size() || args[i + 1].startsWith ("--")))
        {
            error = arg + " needs a value (see --help)";
            return std::nullopt;
        }
        // The value's word is consumed here, and the loop goes on after it.
        const auto value = takesValue ? args[++i] : juce::String();

        if (arg == "--help" || arg == "-h")
            arguments.help = true;
        else if (arg == "--list-parameters")
            arguments.listParameters = true;
        else if (arg == "--list-factory")
            arguments.listFactory = true;
        else if (arg == "--out")
        {
            arguments.outPath = value;
            arguments.outGiven = true;
        }
        else if (arg == "--notes")
        {
            if (! parseNoteList (value, request.notes, error))
                return std::nullopt;
            notesGiven = true;
        }
        else if (arg == "--midi")
            request.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--preset")
        {
            if (! readPresetFile (value, arguments, error))
                return std::nullopt;
        }
        else if (arg == "--factory")
        {
            if (! factoryPresetValues (value, request.parameterValues, error))
                return std::nullopt;
        }
        else if (arg == "--rate")
            request.sampleRate = checked (parseInRange (value, minSampleRate, maxSampleRate), arg, value,
                                          "a whole number of Hz from " + range (minSampleRate, maxSampleRate), error);
        else if (arg == "--block")
            request.blockSize = checked (parseInRange (value, minBlockSize, maxBlockSize), arg, value,
                                         "a whole number of samples from " + range (minBlockSize, maxBlockSize), error);
        else if (arg == "--tail")
            request.tailSeconds = checked (parseSeconds (value), arg, value,
                                           "seconds from 0 to " + juce::String (maxRenderSeconds, 0), error);
        else if (arg == "--standalone")
            request.standalone = true;
        else if (arg == "--verify")
            arguments.verify = true;
        else
            error = "unknown argument " + printable (arg) + " (see --help)";
        // This one check catches errors from checked, from the branches above and from an unknown
        // argument.
        if (error.isNotEmpty())
            return std::nullopt;
    }
    // This is checked after the loop, so the order of --notes and --midi does not matter.
    if (notesGiven && request.midiFile != juce::File())
    {
        error = "--notes and --midi cannot be used together: give one of them";
        return std::nullopt;
    }
    // With neither given, one default note plays: key 60 from 0 s for 1 s at velocity 100, as the
    // help text says.
    if (! notesGiven && request.midiFile == juce::File())
        request.notes.push_back ({});
    return arguments;
}

juce::String renderUsage()
{
    // The upper-case placeholders are replaced with the limits from RenderLimits, so the help text
    // follows them. The longest render is printed with no decimals.
    return juce::String (R"(Usage: rsq_render --out FILE.wav [options]

Plays notes or a MIDI file through the synthesizer, offline, into a 24-bit stereo WAV file. The file
is written beside FILE.wav and replaces it only when complete; a folder, a device or anything else
that is not a regular file is never replaced.

Options:
  --out FILE          the WAV file to write (required); its folder must exist
  --notes LIST        notes to play, comma-separated: key@start:length[:velocity]
                      key 0 to 127, start and length in seconds, velocity 1 to 127 (default 100);
                      for example 57@0:1.5:100,64@0.5:1. Without --notes or --midi: 60@0:1
  --midi FILE         a standard MIDI file to play instead of --notes
  --preset FILE       parameter values applied after the Init patch, one per line:
                        parameter_id = value     (# starts a comment)
                      numbers in plain units (Hz, seconds, ...) within the parameter's range;
                      switches 0 or 1; choices by their text or their index, for example
                        filter_type = MG Ladder 24
                        filter_type = 0
                      unknown ids are skipped with a warning
  --factory NAME      play the factory preset of this name (exact, as --list-factory prints it);
                      its values are held within each parameter's range, as a preset load does
  --rate HZ           sample rate, a whole number from MINRATE to MAXRATE (default 48000)
  --block N           block size in samples, from MINBLOCK to MAXBLOCK (default 512)
  --tail SECONDS      time rendered after the last event (default 1)
  --standalone        render as the stand-alone program instead of the plug-in (its adaptive
                      quality rules differ)
  --verify            read the written file back and fail if it is silent or malformed
  --list-parameters   print every parameter id with its range, default and choice texts
  --list-factory      print every factory preset: index, category and name
  --help              print this text

The whole render (last event plus tail) is at most MAXSECONDS seconds long.
)")
        .replace ("MINRATE", juce::String (minSampleRate))
        .replace ("MAXRATE", juce::String (maxSampleRate))
        .replace ("MINBLOCK", juce::String (minBlockSize))
        .replace ("MAXBLOCK", juce::String (maxBlockSize))
        .replace ("MAXSECONDS", juce::String (maxRenderSeconds, 0));
}
} // namespace rsq::tools
