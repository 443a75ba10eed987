#include "RenderProcess.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace
{
const juce::String precious = "not a WAV file, and not the renderer's to lose\n";

// A working folder with a target that already holds something, and the input files the cases name.
struct RenderFolder
{
    juce::TemporaryFile holder;
    juce::File folder = holder.getFile();

    RenderFolder()
    {
        folder.createDirectory();
        target().replaceWithData (precious.toRawUTF8(), precious.getNumBytesAsUTF8());
        folder.getChildFile ("folder").createDirectory();
        mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644);
        write ("bad-number.txt", "oscA_level = abc\n");
        write ("out-of-range.txt", "# louder than allowed\noscA_level = 2\n");
        write ("bad-choice.txt", "filter_type = No Such Model\n");
        write ("bad-integer.txt", "seqA_steps = 2.5\n");
        write ("escape.txt", "oscA_level = \x1b[31mred\n");
        write ("not-a-line.txt", "oscA_level 0.5\n");
        folder.getChildFile ("binary.txt").replaceWithData ("\x7f" "ELF\x02\x01\x01\0\0\0\x1b[2J\xff\xfe", 16);
        folder.getChildFile ("garbage.mid").replaceWithData ("MThd\0\0\0\x06garbage!", 16);
        writeMidi ("late.mid", 7200.0);
    }

    ~RenderFolder() { folder.deleteRecursively(); }

    juce::File target() const { return folder.getChildFile ("target.wav"); }

    void write (const char* name, const char* text) const { folder.getChildFile (name).replaceWithText (text); }

    // One note that starts `seconds` into the file (120 bpm, 960 ticks per quarter).
    void writeMidi (const char* name, double seconds) const
    {
        juce::MidiMessageSequence track;
        const double ticks = seconds * 2.0 * 960.0;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), ticks);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), ticks + 960.0);
        juce::MidiFile file;
        file.setTicksPerQuarterNote (960);
        file.addTrack (track);
        juce::FileOutputStream out (folder.getChildFile (name));
        file.writeTo (out);
    }

    juce::StringArray listing() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
            names.add (f.getFileName());
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (f.isHidden())
                names.add ("hidden: " + f.getFileName());
        names.sort (false);
        return names;
    }
};

struct BadArguments
{
    const char* what;
    std::vector<const char*> args;
    const char* message; // a part of the message the user reads
};

// clang-format off
const BadArguments badArgumentCases[] = {
    { "--out without a value",         { "--out" },                                                 "--out needs a value" },
    { "--out followed by an option",   { "--out", "--notes", "60@0:1" },                            "--out needs a value" },
    { "no --out",                      { "--notes", "60@0:1" },                                     "--out is required" },
    { "empty --out",                   { "--out", "" },                                             "--out needs a file name" },
    { "--out a folder",                { "--out", "folder" },                                       "is a folder" },
    { "--out the working folder",      { "--out", "." },                                            "is a folder" },
    { "--out a pipe",                  { "--out", "pipe" },                                         "is not a regular file" },
    { "--out in a missing folder",     { "--out", "missing/out.wav" },                              "does not exist" },
    { "note far too long",             { "--out", "target.wav", "--notes", "60@0:50000" },          "start and length are seconds from 0 to 3600" },
    { "note of infinite length",       { "--out", "target.wav", "--notes", "60@0:inf" },            "start and length are seconds from 0 to 3600" },
    { "negative start",                { "--out", "target.wav", "--notes", "60@-1:1" },             "start and length are seconds from 0 to 3600" },
    { "notes and tail past the limit", { "--out", "target.wav", "--notes", "60@3000:500", "--tail", "200" }, "the limit is 3600 s" },
    { "huge tail",                     { "--out", "target.wav", "--tail", "1e12" },                 "--tail 1e12: must be seconds from 0 to 3600" },
    { "infinite tail",                 { "--out", "target.wav", "--tail", "inf" },                  "--tail inf: must be seconds" },
    { "negative tail",                 { "--out", "target.wav", "--tail", "-1" },                   "--tail -1: must be seconds" },
    { "key that is not a number",      { "--out", "target.wav", "--notes", "abc@0:1" },             "the key must be a whole number from 0 to 127" },
    { "key above 127",                 { "--out", "target.wav", "--notes", "200@0:1" },             "the key must be a whole number from 0 to 127" },
    { "times that are not numbers",    { "--out", "target.wav", "--notes", "60@x:y:z" },            "start and length are seconds" },
    { "note without a length",         { "--out", "target.wav", "--notes", "60@0" },                "key@start:length[:velocity]" },
    { "velocity 0",                    { "--out", "target.wav", "--notes", "60@0:1:0" },            "the velocity must be a whole number from 1 to 127" },
    { "velocity 300",                  { "--out", "target.wav", "--notes", "60@0:1:300" },          "the velocity must be a whole number from 1 to 127" },
    { "empty note list",               { "--out", "target.wav", "--notes", "" },                    "--notes needs at least one note" },
    { "rate 0",                        { "--out", "target.wav", "--rate", "0" },                    "--rate 0: must be a whole number of Hz from 8000 to 384000" },
    { "negative rate",                 { "--out", "target.wav", "--rate", "-48000" },               "--rate -48000: must be a whole number of Hz from 8000 to 384000" },
    { "rate that is not a number",     { "--out", "target.wav", "--rate", "abc" },                  "--rate abc: must be" },
    { "rate above the WAV range",      { "--out", "target.wav", "--rate", "1e10" },                 "--rate 1e10: must be" },
    { "block 0",                       { "--out", "target.wav", "--block", "0" },                   "--block 0: must be a whole number of samples from 1 to 8192" },
    { "block above 8192",              { "--out", "target.wav", "--block", "9000" },                "--block 9000: must be" },
    { "parameter value not a number",  { "--out", "target.wav", "--preset", "bad-number.txt" },     "line 1: oscA_level = abc: must be a number from 0 to 1" },
    { "parameter value out of range",  { "--out", "target.wav", "--preset", "out-of-range.txt" },   "line 2: oscA_level = 2: must be a number from 0 to 1" },
    { "unknown choice text",           { "--out", "target.wav", "--preset", "bad-choice.txt" },     "filter_type = No Such Model: must be one of its texts" },
    { "integer parameter given 2.5",   { "--out", "target.wav", "--preset", "bad-integer.txt" },    "seqA_steps = 2.5: must be a whole number from 1 to 16" },
    { "preset line without =",         { "--out", "target.wav", "--preset", "not-a-line.txt" },     "line 1: not 'id = value'" },
    { "escape sequence in a value",    { "--out", "target.wav", "--preset", "escape.txt" },         "oscA_level = ?[31mred" },
    { "binary preset file",            { "--out", "target.wav", "--preset", "binary.txt" },         "is not a text file" },
    { "missing preset file",           { "--out", "target.wav", "--preset", "none.txt" },           "--preset: no such file" },
    { "preset file that is a pipe",    { "--out", "target.wav", "--preset", "pipe" },               "only a regular file is read" },
    { "preset file that is a device",  { "--out", "target.wav", "--preset", "/dev/zero" },          "only a regular file is read" },
    { "--notes beside --midi",         { "--out", "target.wav", "--notes", "60@0:1", "--midi", "late.mid" }, "--notes and --midi cannot be used together" },
    { "missing MIDI file",             { "--out", "target.wav", "--midi", "none.mid" },             "no such MIDI file" },
    { "garbage MIDI file",             { "--out", "target.wav", "--midi", "garbage.mid" },          "cannot read MIDI file" },
    { "MIDI file that is a pipe",      { "--out", "target.wav", "--midi", "pipe" },                 "only a regular file is read" },
    { "MIDI file that is a device",    { "--out", "target.wav", "--midi", "/dev/zero" },            "only a regular file is read" },
    { "MIDI file two hours long",      { "--out", "target.wav", "--midi", "late.mid" },             "the limit is 3600 s" },
    { "unknown option",                { "--out", "target.wav", "--loud" },                         "unknown argument --loud" },
};
// clang-format on

bool hasControlCharacters (const std::string& text)
{
    for (const char ch : text)
        if (const auto c = static_cast<unsigned char> (ch); (c < 0x20 && c != '\n') || c == 0x7f)
            return true;
    return false;
}
} // namespace

TEST (RenderProcess, RefusesBadArgumentsWithAMessageAndTouchesNothing)
{
    for (const auto& c : badArgumentCases)
    {
        SCOPED_TRACE (c.what);
        const RenderFolder folder;
        const auto before = folder.listing();
        juce::StringArray args;
        for (const auto* a : c.args)
            args.add (a);

        const auto run = runRenderer (args, folder.folder);

        EXPECT_NE (run.exitCode, 0);
        EXPECT_EQ (run.err.rfind ("rsq_render: ", 0), 0u) << run.err;
        ASSERT_FALSE (run.err.empty());
        EXPECT_EQ (run.err.back(), '\n');
        EXPECT_NE (run.err.find (c.message), std::string::npos) << run.err;
        EXPECT_FALSE (hasControlCharacters (run.err)) << run.err;
        EXPECT_EQ (folder.target().loadFileAsString(), precious);
        EXPECT_EQ (folder.listing(), before);
        EXPECT_TRUE (folder.folder.getChildFile ("folder").isDirectory());
    }
}

// The old file is replaced by a rename: a second name for it still holds the old bytes, a link
// still points to the file it named, and no temporary file is left behind.
TEST (RenderProcess, AGoodRenderReplacesTheTargetWhole)
{
    const RenderFolder folder;
    const auto keep = folder.folder.getChildFile ("old.wav");
    ASSERT_EQ (link (folder.target().getFullPathName().toRawUTF8(), keep.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.target().createSymbolicLink (folder.folder.getChildFile ("linked.wav"), false));
    folder.write ("values.txt", "filter_type = MG Ladder 24   # by its text\nfilter_cutoff = 800\nno_such_id = 1\n");
    const auto before = folder.listing();

    for (const auto* out : { "target.wav", "linked.wav" })
    {
        SCOPED_TRACE (out);
        const auto run = runRenderer ({ "--out", out, "--notes", "57@0:0.3:90", "--tail", "0.1", "--rate", "44100",
                                        "--preset", "values.txt", "--verify" },
                                      folder.folder);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_NE (run.err.find ("rsq_render: warning: line 3: unknown parameter no_such_id ignored\n"), std::string::npos)
            << run.err;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (folder.target().createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 17640); // 0.4 s at 44.1 kHz
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (keep.loadFileAsString(), precious);
        EXPECT_TRUE (folder.folder.getChildFile ("linked.wav").isSymbolicLink());
        EXPECT_EQ (folder.listing(), before);
    }
}

// Ctrl-C in the middle of a long render: the target keeps its bytes and no temporary file is left.
TEST (RenderProcess, AnInterruptedRenderLeavesNothingBehind)
{
    const RenderFolder folder;
    const auto before = folder.listing();
    const auto run = runRenderer ({ "--out", "target.wav", "--tail", "3000" }, folder.folder, 1500);
    EXPECT_EQ (run.exitCode, 128 + SIGINT);
    EXPECT_NE (run.err.find ("rsq_render: interrupted; "), std::string::npos) << run.err;
    EXPECT_EQ (folder.target().loadFileAsString(), precious);
    EXPECT_EQ (folder.listing(), before);
}

TEST (RenderProcess, HelpAndParameterListNameEveryOptionAndParameter)
{
    const RenderFolder folder;
    const auto help = runRenderer ({ "--help" }, folder.folder);
    EXPECT_EQ (help.exitCode, 0);
    for (const auto* text : { "--out", "--notes", "--midi", "--preset", "--rate", "--block", "--tail", "--standalone",
                              "--verify", "--list-parameters", "--help", "key@start:length[:velocity]",
                              "filter_type = MG Ladder 24", "8000 to 384000", "1 to 8192" })
        EXPECT_NE (help.out.find (text), std::string::npos) << text;

    const auto list = runRenderer ({ "--list-parameters" }, folder.folder);
    EXPECT_EQ (list.exitCode, 0);
    const auto lines = juce::StringArray::fromLines (juce::String (list.out).trimEnd());
    EXPECT_EQ (lines.size(), 602);
    EXPECT_TRUE (lines.contains ("oscA_level                   number 0 to 1, default 0.7")) << list.out.substr (0, 400);
    bool filterTypeListed = false;
    for (const auto& line : lines)
        if (line.startsWith ("filter_type "))
            filterTypeListed = line.contains ("choice 0 to 55") && line.contains ("\"MG Ladder 24\"");
    EXPECT_TRUE (filterTypeListed);
}

// Ten minutes at the lowest rate in one go: blocks are streamed to the file, so the process stays far
// below the 10 * 60 * 8000 * 2 * 4 = 38 MB an in-memory copy would add.
TEST (RenderProcess, ALongRenderIsStreamedToTheFile)
{
    const RenderFolder folder;
    const auto shortRun = runRenderer ({ "--out", "short.wav", "--notes", "60@0:0.5", "--tail", "1", "--rate", "8000",
                                         "--block", "8192" },
                                       folder.folder);
    const auto longRun = runRenderer ({ "--out", "long.wav", "--notes", "60@0:0.5", "--tail", "600", "--rate", "8000",
                                        "--block", "8192" },
                                      folder.folder);
    ASSERT_EQ (shortRun.exitCode, 0) << shortRun.err;
    ASSERT_EQ (longRun.exitCode, 0) << longRun.err;
    EXPECT_LT (longRun.peakMemoryKb - shortRun.peakMemoryKb, 16 * 1024)
        << shortRun.peakMemoryKb << " KB for 1.5 s, " << longRun.peakMemoryKb << " KB for 600.5 s";
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (folder.folder.getChildFile ("long.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 600.5 * 8000);
}
