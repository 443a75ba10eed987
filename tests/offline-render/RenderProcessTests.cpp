/*
 * Each test runs the renderer program through runRenderer with a command line and a working
 * folder. It then checks the exit code, the standard error and output text, the peak memory and
 * the files left behind. RenderFolder builds a fresh scratch folder for a case: a target that
 * holds known text, a subfolder, a named pipe, and a set of malformed presets and MIDI files. It
 * can also list the folder's entries, so a test can compare the folder before and after a run. The
 * bad-argument table pairs command lines with a fragment of the message each must produce. The
 * later tests cover replacing the target, interruption, help and the parameter list, streaming,
 * range ends, byte-order marks, MIDI timing and the user's data folders.
 */
#include "PrintedRanges.h"
#include "RenderProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <sys/stat.h>

namespace
{
// The target's contents before every run; comparing the target with this afterwards shows whether
// a refused or interrupted run wrote to it.
const juce::String precious = "not a WAV file, and not the renderer's to lose\n";

// A working folder with a target that already holds something, and the input files the cases name.
struct RenderFolder
{
    juce::TemporaryFile holder;
    juce::File folder = holder.getFile();

    RenderFolder()
    {
        folder.createDirectory();
        // The target must already exist and not be a WAV, so a refused run that opened it for
        // writing would show up as changed bytes.
        target().replaceWithData (precious.toRawUTF8(), precious.getNumBytesAsUTF8());
        folder.getChildFile ("folder").createDirectory();
        // A named pipe: opening one for reading waits for a writer, so the preset and MIDI cases
        // expect the renderer to refuse it by its file type instead.
        mkfifo (folder.getChildFile ("pipe").getFullPathName().toRawUTF8(), 0644);
        write ("bad-number.txt", "oscA_level = abc\n");
        write ("out-of-range.txt", "# louder than allowed\noscA_level = 2\n");
        write ("bad-choice.txt", "filter_type = No Such Model\n");
        write ("bad-integer.txt", "seqA_steps = 2.5\n");
        write ("escape.txt", "oscA_level = \x1b[31mred\n");
        write ("not-a-line.txt", "oscA_level 0.5\n");
        // Sixteen raw bytes with three embedded zero bytes, so the length is given explicitly; a
        // string-based write would stop at the first zero.
        folder.getChildFile ("binary.txt").replaceWithData ("\x7f" "ELF\x02\x01\x01\0\0\0\x1b[2J\xff\xfe", 16);
        // It starts with the standard MIDI header chunk name and a header length of 6, but the
        // rest is text, and the garbage MIDI case expects it to be refused as unreadable.
        folder.getChildFile ("garbage.mid").replaceWithData ("MThd\0\0\0\x06garbage!", 16);
        // With a start of 7200 s, the note ends past the 3600 s limit, which the two-hours-long
        // case relies on.
        writeMidi ("late.mid", 7200.0);
        writeBytes ("bom-out-of-range.txt", "\xef\xbb\xbfoscA_level = 2\n");
        // The callbacks run after the default division of 960 is set, so each one replaces it: a
        // division of 0, SMPTE with 0 ticks per frame, and 23 frames per second, which is not a
        // standard SMPTE rate.
        writeMidi ("no-division.mid", oneNote (0, 30), [] (juce::MidiFile& f) { f.setTicksPerQuarterNote (0); });
        writeMidi ("smpte-no-ticks.mid", oneNote (0, 30), [] (juce::MidiFile& f) { f.setSmpteTimeFormat (25, 0); });
        writeMidi ("smpte-23-fps.mid", oneNote (0, 30), [] (juce::MidiFile& f) { f.setSmpteTimeFormat (23, 40); });
        // The note runs from tick 960 to 1920, and the zero tempo arrives at tick 480, before it,
        // so the refusal does not depend on a tempo event at time 0.
        auto zeroTempo = oneNote (960, 960);
        zeroTempo.addEvent (juce::MidiMessage::tempoMetaEvent (0), 480.0);
        writeMidi ("zero-tempo.mid", zeroTempo);
        auto shortTempo = oneNote (960, 960);
        // A tempo meta event whose length byte says 1 instead of the usual 3; the four bytes are
        // passed with an explicit size.
        const juce::uint8 oneByteTempo[] = { 0xff, 0x51, 0x01, 0x07 };
        shortTempo.addEvent (juce::MidiMessage (oneByteTempo, 4, 0.0), 0.0);
        writeMidi ("short-tempo.mid", shortTempo);
    }

    // Removes everything a case created, including any file the renderer left, so cases in the
    // loop do not see each other's output.
    ~RenderFolder() { folder.deleteRecursively(); }

    juce::File target() const { return folder.getChildFile ("target.wav"); }

    void write (const char* name, const char* text) const { folder.getChildFile (name).replaceWithText (text); }
    // Writes the bytes exactly as given, with no text conversion; the byte-order-mark files need
    // this so the three leading bytes reach the renderer unchanged.
    void writeBytes (const char* name, const std::string& bytes) const
    {
        folder.getChildFile (name).replaceWithData (bytes.data(), bytes.size());
    }

    // Key 60, velocity 100, channel 1; the times are in ticks, and the division written by
    // writeMidi decides how they turn into seconds.
    static juce::MidiMessageSequence oneNote (double startTicks, double lengthTicks)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), startTicks);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), startTicks + lengthTicks);
        return track;
    }

    // One note that starts `seconds` into the file (120 bpm, 960 ticks per quarter).
    void writeMidi (const char* name, double seconds) const
    {
        // At 120 bpm a quarter lasts 0.5 s, so one second is 2 × 960 = 1920 ticks; 7200 s becomes
        // 13,824,000 ticks, and the note then lasts 960 ticks, or 0.5 s.
        const double ticks = seconds * 2.0 * 960.0;
        writeMidi (name, oneNote (ticks, 960.0));
    }

    // One track; 960 ticks per quarter unless `timing` sets the division otherwise.
    void writeMidi (const char* name, const juce::MidiMessageSequence& track,
                    const std::function<void (juce::MidiFile&)>& timing = {}) const
    {
        juce::MidiFile file;
        file.setTicksPerQuarterNote (960);
        if (timing)
            timing (file);
        file.addTrack (track);
        juce::MemoryOutputStream out;
        // Written to memory first, so the file is replaced in one write of the finished bytes.
        file.writeTo (out);
        folder.getChildFile (name).replaceWithData (out.getData(), out.getDataSize());
    }

    // Entries are compared by name only, so the listing finds any file added, removed or renamed,
    // but not a changed file's contents.
    juce::StringArray listing() const
    {
        juce::StringArray names;
        // The first pass gives the visible names; the second adds only hidden ones, marked with
        // "hidden: ". A left-over dot file, such as a temporary beside the target, therefore
        // appears once and stands out in a failure message.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
            names.add (f.getFileName());
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (f.isHidden())
                names.add ("hidden: " + f.getFileName());
        // Sorted case-sensitively, so two listings of the same entries compare equal whatever
        // order the file system returned them in.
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
    { "preset value out of range after a byte-order mark", { "--out", "target.wav", "--preset", "bom-out-of-range.txt" }, "line 1: oscA_level = 2: must be a number from 0 to 1" },
    { "binary preset file",            { "--out", "target.wav", "--preset", "binary.txt" },         "is not a text file" },
    { "missing preset file",           { "--out", "target.wav", "--preset", "none.txt" },           "--preset: no such file" },
    { "preset file that is a folder",  { "--out", "target.wav", "--preset", "folder" },             "folder is not a regular file (it is a folder)" },
    { "preset file that is a pipe",    { "--out", "target.wav", "--preset", "pipe" },               "only a regular file is read" },
    { "preset file that is a device",  { "--out", "target.wav", "--preset", "/dev/zero" },          "only a regular file is read" },
    { "--notes beside --midi",         { "--out", "target.wav", "--notes", "60@0:1", "--midi", "late.mid" }, "--notes and --midi cannot be used together" },
    { "missing MIDI file",             { "--out", "target.wav", "--midi", "none.mid" },             "no such MIDI file" },
    { "garbage MIDI file",             { "--out", "target.wav", "--midi", "garbage.mid" },          "cannot read MIDI file" },
    { "MIDI file that is a folder",    { "--out", "target.wav", "--midi", "folder" },               "/folder is not a regular file (it is a folder)" },
    { "MIDI division 0",               { "--out", "target.wav", "--midi", "no-division.mid" },      "/no-division.mid: its header gives a division of 0 ticks per quarter note" },
    { "SMPTE division of 0 ticks",     { "--out", "target.wav", "--midi", "smpte-no-ticks.mid" },   "/smpte-no-ticks.mid: its header gives an SMPTE division of 0 ticks per frame" },
    { "SMPTE rate of 23 fps",          { "--out", "target.wav", "--midi", "smpte-23-fps.mid" },     "/smpte-23-fps.mid: its header gives an SMPTE rate of 23 frames per second" },
    { "tempo of 0 us per quarter",     { "--out", "target.wav", "--midi", "zero-tempo.mid" },       "/zero-tempo.mid: track 1 has a tempo event of 0 microseconds per quarter note" },
    { "tempo event of 1 byte",         { "--out", "target.wav", "--midi", "short-tempo.mid" },      "/short-tempo.mid: track 1 has a tempo event 1 byte long (a tempo is 3 bytes)" },
    { "MIDI file that is a pipe",      { "--out", "target.wav", "--midi", "pipe" },                 "only a regular file is read" },
    { "MIDI file that is a device",    { "--out", "target.wav", "--midi", "/dev/zero" },            "only a regular file is read" },
    { "MIDI file two hours long",      { "--out", "target.wav", "--midi", "late.mid" },             "the limit is 3600 s" },
    { "unknown option",                { "--out", "target.wav", "--loud" },                         "unknown argument --loud" },
};
// clang-format on

bool hasControlCharacters (const std::string& text)
{
    // Flags bytes below 0x20 except newline, and DEL; bytes of 0x80 and above pass, so UTF-8 text
    // in a message is allowed. For example, the ESC from escape.txt must reach the user as '?', as
    // that case's "?[31mred" expects.
    for (const char ch : text)
        if (const auto c = static_cast<unsigned char> (ch); (c < 0x20 && c != '\n') || c == 0x7f)
            return true;
    return false;
}
} // namespace

// Every case in the table must fail with a single well-formed message line and leave the folder
// exactly as it was.
TEST (RenderProcess, RefusesBadArgumentsWithAMessageAndTouchesNothing)
{
    for (const auto& c : badArgumentCases)
    {
        SCOPED_TRACE (c.what);
        // A new folder for each case, so a case that wrongly wrote or deleted something cannot
        // hide or cause a failure in the next one.
        const RenderFolder folder;
        const auto before = folder.listing();
        juce::StringArray args;
        for (const auto* a : c.args)
            args.add (a);

        const auto run = runRenderer (args, folder.folder);

        EXPECT_NE (run.exitCode, 0);
        // rfind starting at position 0 can match only at the very beginning, so this is a prefix
        // test.
        EXPECT_EQ (run.err.rfind ("rsq_render: ", 0), 0u) << run.err;
        // Asserted, not expected, because back() below needs a non-empty string.
        ASSERT_FALSE (run.err.empty());
        EXPECT_EQ (run.err.back(), '\n');
        EXPECT_NE (run.err.find (c.message), std::string::npos) << run.err;
        EXPECT_FALSE (hasControlCharacters (run.err)) << run.err;
        EXPECT_EQ (folder.target().loadFileAsString(), precious);
        EXPECT_EQ (folder.listing(), before);
        // The listing alone would miss "folder" being replaced by a file of the same name, for
        // example by the "--out folder" case.
        EXPECT_TRUE (folder.folder.getChildFile ("folder").isDirectory());
    }
}

// The old file is replaced by a rename: a second name for it still holds the old bytes, a link
// still points to the file it named, and no temporary file is left behind.
TEST (RenderProcess, AGoodRenderReplacesTheTargetWhole)
{
    const RenderFolder folder;
    const auto keep = folder.folder.getChildFile ("old.wav");
    // old.wav becomes a second hard link to the target's data, so any in-place write to the target
    // would change what old.wav reads.
    ASSERT_EQ (link (folder.target().getFullPathName().toRawUTF8(), keep.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.target().createSymbolicLink (folder.folder.getChildFile ("linked.wav"), false));
    // The first line sets a choice by its text and ends in a comment; the third names an unknown
    // id, which must warn and still let the render succeed.
    folder.write ("values.txt", "filter_type = MG Ladder 24   # by its text\nfilter_cutoff = 800\nno_such_id = 1\n");
    // Taken after the links and values.txt exist, so they are part of the expected listing and
    // neither run may add or remove an entry.
    const auto before = folder.listing();

    // The second pass writes through the symbolic link, and the results are still read from
    // target.wav. This shows the renderer replaced the file the link names while the link itself
    // stayed a link.
    for (const auto* out : { "target.wav", "linked.wav" })
    {
        SCOPED_TRACE (out);
        // Note key 57 starts at 0 for 0.3 s with velocity 90; adding the 0.1 s tail gives the 0.4
        // s checked below.
        const auto run = runRenderer ({ "--out", out, "--notes", "57@0:0.3:90", "--tail", "0.1", "--rate", "44100",
                                        "--preset", "values.txt", "--verify" },
                                      folder.folder);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_NE (run.err.find ("rsq_render: warning: line 3: unknown parameter no_such_id ignored\n"), std::string::npos)
            << run.err;

        juce::WavAudioFormat wav;
        // The true argument lets the reader delete the released stream if opening fails; otherwise
        // the reader owns it.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (folder.target().createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 17640); // 0.4 s at 44.1 kHz
        EXPECT_EQ (reader->numChannels, 2u);
        // old.wav keeps the first contents across both passes, since each replacement gives
        // target.wav new data and leaves the old one with old.wav alone.
        EXPECT_EQ (keep.loadFileAsString(), precious);
        EXPECT_TRUE (folder.folder.getChildFile ("linked.wav").isSymbolicLink());
        EXPECT_EQ (folder.listing(), before);
    }
}

// Ctrl-C in the middle of a long render: the target keeps its bytes and no temporary file is left.
// The signal goes once audio reaches the temporary file beside the target, so the render is under
// way however long a loaded machine takes to start the program.
TEST (RenderProcess, AnInterruptedRenderLeavesNothingBehind)
{
    const RenderFolder folder;
    const auto before = folder.listing();
    // Polled as runRenderer's third argument; it reports true once a non-empty hidden file whose
    // name begins ".target" appears in the folder.
    const auto rendering = [&folder] {
        for (const auto& file : folder.folder.findChildFiles (juce::File::findFiles, false, ".target*"))
            if (file.getSize() > 0)
                return true;
        return false;
    };
    // A 3000 s tail makes the render long enough that the interruption lands in the middle of
    // writing.
    const auto run = runRenderer ({ "--out", "target.wav", "--tail", "3000" }, folder.folder, rendering);
    // SIGINT is 2, so the expected exit code is 130.
    EXPECT_EQ (run.exitCode, 128 + SIGINT);
    EXPECT_NE (run.err.find ("rsq_render: interrupted; "), std::string::npos) << run.err;
    EXPECT_EQ (folder.target().loadFileAsString(), precious);
    // A temporary left behind would appear as a "hidden: " entry, so equality here shows it was
    // removed.
    EXPECT_EQ (folder.listing(), before);
}

TEST (RenderProcess, HelpAndParameterListNameEveryOptionAndParameter)
{
    const RenderFolder folder;
    const auto help = runRenderer ({ "--help" }, folder.folder);
    EXPECT_EQ (help.exitCode, 0);
    // Covers every option and the range texts for --rate and --block, so the help text stays in
    // step with the limits the bad-argument cases check.
    for (const auto* text : { "--out", "--notes", "--midi", "--preset", "--rate", "--block", "--tail", "--standalone",
                              "--verify", "--list-parameters", "--help", "key@start:length[:velocity]",
                              "filter_type = MG Ladder 24", "8000 to 384000", "1 to 8192" })
        EXPECT_NE (help.out.find (text), std::string::npos) << text;

    const auto list = runRenderer ({ "--list-parameters" }, folder.folder);
    EXPECT_EQ (list.exitCode, 0);
    // trimEnd drops the final newline, so it does not count as an extra empty line in the 602.
    const auto lines = juce::StringArray::fromLines (juce::String (list.out).trimEnd());
    EXPECT_EQ (lines.size(), 602);
    // Matched as a whole line, so the column padding of the ids and the format of the default are
    // checked too.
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
    // 600 s of tail plus a 0.5 s note at 8000 Hz is 600.5 × 8000 = 4,804,000 stereo frames. The
    // short run has the same settings, so subtracting its peak removes the fixed cost of starting
    // the program.
    const auto longRun = runRenderer ({ "--out", "long.wav", "--notes", "60@0:0.5", "--tail", "600", "--rate", "8000",
                                        "--block", "8192" },
                                      folder.folder);
    ASSERT_EQ (shortRun.exitCode, 0) << shortRun.err;
    ASSERT_EQ (longRun.exitCode, 0) << longRun.err;
    // The bound is 16 MB in KB, well under the 38 MB a buffered copy would add.
    EXPECT_LT (longRun.peakMemoryKb - shortRun.peakMemoryKb, 16 * 1024)
        << shortRun.peakMemoryKb << " KB for 1.5 s, " << longRun.peakMemoryKb << " KB for 600.5 s";
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (folder.folder.getChildFile ("long.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 600.5 * 8000);
}

// The command line end to end: every end the program lists, fed back to it all at once, renders, and
// a value just beyond an end is refused with the parameter's message and a failing exit. Every
// parameter's ends, one by one, are checked in one process by RenderParameterRanges.
TEST (RenderProcess, RendersEveryListedEndAndRefusesJustBeyond)
{
    const RenderFolder folder;
    // The ids and printed ends come from the program's own list, so a changed range is followed
    // here without editing the test; more than 400 guards against a list that parsed nearly empty.
    const auto ranges = printedNumberRanges (runRenderer ({ "--list-parameters" }, folder.folder).out);
    ASSERT_GT (ranges.size(), 400u);
    // A 0.01 s note with no tail at 8000 Hz renders 80 frames, which keeps every run here short.
    const juce::StringArray shortRender { "--notes", "60@0:0.01", "--tail", "0", "--rate", "8000" };

    for (const bool high : { false, true })
    {
        SCOPED_TRACE (high ? "maximums" : "minimums");
        juce::String text;
        for (const auto& r : ranges)
            text << r.id << " = " << (high ? r.high : r.low) << '\n';
        folder.write ("ends.txt", text.toRawUTF8());
        auto args = shortRender;
        args.addArray ({ "--out", "ends.wav", "--preset", "ends.txt" });
        const auto run = runRenderer (args, folder.folder);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        // Empty standard error means no warnings either, so every printed id must be accepted back
        // as known.
        EXPECT_EQ (run.err, "");
    }

    // Five ids chosen for the kind of range each has, as their comments say; each is pushed just
    // past one end.
    struct Beyond
    {
        const char* id;
        bool above;
    };
    // clang-format off
    const Beyond beyond[] = {
        { "seqA_steps",      true  }, // a whole number above its maximum
        { "oscA_semi",       false }, // a whole number below a negative minimum
        { "envA_attack",     false }, // below a minimum of 0.001, which no float holds exactly
        { "chorus_predelay", false }, // below the smallest range, 0 to 0.05
        { "chorus_high_cut", true  }, // above a maximum in the thousands
    };
    // clang-format on
    const auto preset = folder.folder.getChildFile ("beyond.txt");
    for (const auto& b : beyond)
    {
        const auto range = std::find_if (ranges.begin(), ranges.end(), [&b] (const auto& r) { return r.id == b.id; });
        // Asserted so that an id that stops being listed ends the test with its name, instead of
        // dereferencing the end iterator.
        ASSERT_NE (range, ranges.end()) << b.id;
        const auto value = justOutside (*range, b.above);
        SCOPED_TRACE (range->id + " = " + value);
        preset.replaceWithText (range->id + " = " + value + "\n");
        auto args = shortRender;
        args.addArray ({ "--out", "beyond.wav", "--preset", preset.getFullPathName() });
        const auto run = runRenderer (args, folder.folder);
        EXPECT_NE (run.exitCode, 0);
        const auto message = "rsq_render: --preset: " + preset.getFullPathName() + " line 1: "
                             + refusalOf (*range, value);
        // The whole of standard error must be this one line, so a warning or a second message also
        // fails.
        EXPECT_EQ (run.err, (message + "\n").toStdString());
        // The output does not exist before the run, so its absence shows the refusal came before
        // any file was created.
        EXPECT_FALSE (folder.folder.getChildFile ("beyond.wav").exists());
    }
}

// A preset file saved with a UTF-8 byte-order mark reads its first line like any other.
TEST (RenderProcess, APresetFileMayStartWithAByteOrderMark)
{
    const RenderFolder folder;
    folder.writeBytes ("bom.txt", "\xef\xbb\xbf" "filter_type = MG Ladder 24\nfilter_cutoff = 800\n");
    const auto run = runRenderer ({ "--out", "bom.wav", "--preset", "bom.txt", "--notes", "60@0:0.05", "--tail", "0" },
                                  folder.folder);
    EXPECT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (run.err, "");
}

// Ticks become seconds through the file's tempo, or through its SMPTE rate, where "29" is 29.97
// drop-frame time code.
TEST (RenderProcess, AMidiFileIsTimedByItsTempoOrItsSmpteRate)
{
    struct Timing
    {
        const char* what;
        std::function<void (juce::MidiFile&)> division;
        // Seconds per quarter note; 1.0 is written below as 1,000,000 microseconds.
        double tempoSecondsPerQuarter; // 0: none written
        double noteOffTick;
        double seconds; // where the note ends
    };
    // Worked ends: 1440 ticks at 960 per quarter is 1.5 quarters, 1.5 s at 60 bpm or 0.75 s at 120
    // bpm. At 25 fps × 40 ticks, 1000 ticks make a second, so 500 ticks is 0.5 s; 30 × 80 gives
    // 2400 a second, so 1200 is 0.5 s. Drop-frame is about 1198.8 ticks a second, so 1199 ticks is
    // about 1.00017 s.
    const Timing timings[] = {
        { "960 ticks per quarter at 60 bpm", {}, 1.0, 1440.0, 1.5 },
        { "960 ticks per quarter, no tempo (120 bpm)", {}, 0.0, 1440.0, 0.75 },
        { "25 fps, 40 ticks per frame", [] (juce::MidiFile& f) { f.setSmpteTimeFormat (25, 40); }, 0.0, 500.0, 0.5 },
        { "30 fps, 80 ticks per frame", [] (juce::MidiFile& f) { f.setSmpteTimeFormat (30, 80); }, 0.0, 1200.0, 0.5 },
        { "29.97 fps drop-frame, 40 ticks per frame", [] (juce::MidiFile& f) { f.setSmpteTimeFormat (29, 40); }, 0.0,
          1199.0, 1199.0 / (40.0 * 30000.0 / 1001.0) },
    };
    const RenderFolder folder;
    for (const auto& t : timings)
    {
        SCOPED_TRACE (t.what);
        auto track = RenderFolder::oneNote (0.0, t.noteOffTick);
        if (t.tempoSecondsPerQuarter > 0.0)
        {
            const auto microseconds = juce::roundToInt (t.tempoSecondsPerQuarter * 1.0e6);
            track.addEvent (juce::MidiMessage::tempoMetaEvent (microseconds), 0.0);
        }
        // One file name reused for every timing; writeMidi replaces it completely each time.
        folder.writeMidi ("timed.mid", track, t.division);
        // --tail 0, so the sample count in the summary comes from the note's end alone.
        const auto run = runRenderer ({ "--out", "timed.wav", "--midi", "timed.mid", "--tail", "0", "--rate", "8000" },
                                      folder.folder);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        // Expected frames round up to cover the end; the 1e-6 stops a product such as 1.5 × 8000 =
        // 12000 from becoming 12001 when the floating-point result lands a hair above a whole
        // number. For drop-frame, 8001.33 becomes 8002.
        const auto expected = static_cast<long long> (std::ceil (t.seconds * 8000.0 - 1.0e-6));
        const auto summary = ": " + std::to_string (expected) + " samples at 8000 Hz";
        EXPECT_NE (run.out.find (summary), std::string::npos) << run.out;
    }
}

// The renderer plays no user preset or bank, so it creates nothing in the user's folders, whether
// the application data lives under HOME or under XDG_CONFIG_HOME.
TEST (RenderProcess, LeavesTheApplicationDataFolderAlone)
{
    const RenderFolder folder;
    // Run once with only HOME pointed at an empty folder and once with XDG_CONFIG_HOME set as
    // well, so both places the data folder may be found are covered.
    for (const bool xdg : { false, true })
    {
        SCOPED_TRACE (xdg ? "XDG_CONFIG_HOME set" : "HOME only");
        // The environment guards are declared after the folders, so they are destroyed first and
        // the variables are restored before the folders are deleted.
        const rsq::test::TempFolder home, config;
        const rsq::test::ScopedEnv homeVariable ("HOME", home.folder.getFullPathName().toRawUTF8());
        const auto configPath = config.folder.getFullPathName();
        const rsq::test::ScopedEnv configVariable ("XDG_CONFIG_HOME", xdg ? configPath.toRawUTF8() : nullptr);
        const auto run = runRenderer ({ "--out", "home.wav", "--notes", "60@0:0.05", "--tail", "0" }, folder.folder);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        // Both folders must still be empty after a successful render, in either pass.
        EXPECT_EQ (rsq::test::folderSnapshot (home.folder).size(), 0);
        EXPECT_EQ (rsq::test::folderSnapshot (config.folder).size(), 0);
    }
}
