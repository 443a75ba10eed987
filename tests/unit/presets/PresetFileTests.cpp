/*
 * Tests the preset file format end to end through savePresetFile and loadPresetFile, and through
 * presetToValueTree and presetFromValueTree. Writing covers attribute order and defaults, the
 * exact bytes, and a round trip in which the loader fills missing ids with table defaults. Reading
 * covers how each attribute text converts, how Parameter children are picked and filtered, and the
 * refusal of DOCTYPEs, deep nesting, FIFOs and files over presetFileByteLimit. Every failure
 * returns false with a message naming the path and leaves the caller's record unchanged; a failed
 * write leaves the old file in place. The helpers write text into a TempFolder and read it back.
 */
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "processor/ParameterSpec.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace rsq::presets;
using rsq::test::TempFolder;

namespace
{
// Builds a complete preset document around the given attribute text; body goes between the root's
// tags and is empty by default.
juce::String presetDocument (const juce::String& attributes, const juce::String& body = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RuvonaSovelQelPreset " + attributes + ">" + body
           + "</RuvonaSovelQelPreset>\n";
}

// Every call overwrites the same case.rsqpreset. EXPECT rather than ASSERT lets the caller's check
// run too; on a failed load the record stays default-constructed.
PresetRecord readText (const TempFolder& temp, const juce::String& text)
{
    const auto file = temp / "case.rsqpreset";
    EXPECT_TRUE (file.replaceWithText (text));
    PresetRecord record;
    juce::String error;
    EXPECT_TRUE (loadPresetFile (file, record, error)) << error;
    return record;
}

// Sets every field away from its default. The name needs XML escaping and has non-ASCII text, and
// the description has CR LF and a tab. The parameters mix table ids with two ids that are not in
// the table.
PresetRecord unusualRecord()
{
    PresetRecord record;
    record.bank = 1;
    record.category = "Lead";
    record.name = "Größe & \"Quotes\" <x>";
    record.author = "Someone";
    record.type = "SuperSaw Lead";
    record.character = "wide / uplifting / club";
    record.bpm_sync = true;
    record.favorite = true;
    record.cpu_class = 3;
    record.recommended_polyphony = 12;
    record.description = "two\r\nlines\tand a tab";
    record.version = "2.1.0";
    record.created_at = "2026-12-12T18:19:55.123+01:00";
    record.modified_at = "2026-12-13T08:00:00.000Z";
    record.setParameter ("global_master_gain", 0.8f);
    record.setParameter ("filter_cutoff", 1234.5678f);
    record.setParameter ("filter_resonance", 1.0e-7f);
    record.setParameter ("fx1_type", 2.0f);
    // The loader keeps ids that are not in the table, so the read record has parameterCount + 2
    // entries.
    record.setParameter ("not_a_parameter", -0.3f);
    record.setParameter ("huge_unknown", 3.0e12f);
    return record;
}
} // namespace

// A default record writes fourteen attributes in a fixed order. bank 0 is written as "Factory" and
// cpu_class 1 as "Normal". The Parameters child is empty because the default map is empty.
TEST (PresetFile, DefaultRecordWritesTheInitAttributesInOrder)
{
    const auto xml = presetToValueTree (PresetRecord {}).createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "RuvonaSovelQelPreset");

    // clang-format off
    const char* expected[][2] = {
        { "bank", "Factory" }, { "category", "Init" }, { "name", "Init Clean Qel" },
        { "author", "Ruvona Sovel" }, { "type", "Init" }, { "character", "neutral" },
        { "bpm_sync", "0" }, { "favorite", "0" }, { "cpu_class", "Normal" },
        { "recommended_polyphony", "8" }, { "description", "" }, { "version", "1.0.0" },
        { "created_at", "" }, { "modified_at", "" },
    };
    // clang-format on
    ASSERT_EQ (xml->getNumAttributes(), (int) std::size (expected));
    // Compares attributes by index, so order is checked as well as presence.
    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), expected[i][0]);
        EXPECT_EQ (xml->getAttributeValue (i), expected[i][1]) << expected[i][0];
    }
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Parameters");
    EXPECT_EQ (xml->getChildElement (0)->getNumChildElements(), 0);
}

// The target sits under folders that do not exist yet; savePresetFile creates them. error must be
// left alone on success. The expected record overlays the written values on the table defaults,
// because the loader adds a default for every missing id.
TEST (PresetFile, WriteThenReadGivesTheSameRecordWithTableDefaultsAdded)
{
    const TempFolder temp;
    const auto file = temp / "nested/folder/Lead.rsqpreset";
    const auto written = unusualRecord();
    juce::String error = "untouched";
    ASSERT_TRUE (savePresetFile (written, file, error));
    EXPECT_EQ (error, "untouched");

    auto expected = written;
    expected.parameters = defaultParameterValues();
    for (const auto& [id, value] : written.parameters)
        expected.parameters[id] = value;

    PresetRecord read;
    ASSERT_TRUE (loadPresetFile (file, read, error));
    EXPECT_EQ (read, expected); // map values compare exactly as floats
    // The full table plus the two ids that are not in it.
    EXPECT_EQ (read.parameters.size(), rsq::params::parameterCount + 2);

    // Writing what was read gives the same record again.
    ASSERT_TRUE (savePresetFile (read, file, error));
    PresetRecord again;
    ASSERT_TRUE (loadPresetFile (file, again, error));
    EXPECT_EQ (again, expected);
}

// Pins the exact text: CRLF line endings, a blank line after the declaration, wrapped attributes,
// and values printed at double precision. For example, 0.8f widens to 0.800000011920929 and whole
// values get ".0".
TEST (PresetFile, BytesAreJucesDefaultDocumentWithCrlfAndNoByteOrderMark)
{
    const TempFolder temp;
    const auto file = temp / "Bytes.rsqpreset";
    PresetRecord record;
    record.setParameter ("a_one", 1.0f);
    record.setParameter ("b_point_eight", 0.8f);
    record.setParameter ("c_zero", 0.0f);
    juce::String error;
    ASSERT_TRUE (savePresetFile (record, file, error));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();

    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<RuvonaSovelQelPreset bank=\"Factory\" category=\"Init\" name=\"Init Clean Qel\" author=\"Ruvona Sovel\"\r\n"
        "                      type=\"Init\" character=\"neutral\" bpm_sync=\"0\" favorite=\"0\" cpu_class=\"Normal\"\r\n"
        "                      recommended_polyphony=\"8\" description=\"\" version=\"1.0.0\" created_at=\"\"\r\n"
        "                      modified_at=\"\">\r\n"
        "  <Parameters>\r\n"
        "    <Parameter id=\"a_one\" value=\"1.0\"/>\r\n"
        "    <Parameter id=\"b_point_eight\" value=\"0.800000011920929\"/>\r\n"
        "    <Parameter id=\"c_zero\" value=\"0.0\"/>\r\n"
        "  </Parameters>\r\n"
        "</RuvonaSovelQelPreset>\r\n";
    EXPECT_EQ (text, expected);
    // The first byte is checked separately so that a byte order mark in front would fail here by
    // name.
    EXPECT_NE ((unsigned char) text[0], 0xef);
}

TEST (PresetFile, AttributeTextsReadWithTheirDefaultsAndConversions)
{
    const auto fields = [] (const PresetRecord& r) {
        // Joins the fourteen fields with "|" so that each case compares one string.
        return juce::StringArray { juce::String (r.bank), r.category, r.name, r.author, r.type, r.character,
                                   juce::String ((int) r.bpm_sync), juce::String ((int) r.favorite),
                                   juce::String (r.cpu_class), juce::String (r.recommended_polyphony),
                                   r.description, r.version, r.created_at, r.modified_at }
            .joinIntoString ("|");
    };
    // What a document with no attributes reads as; several cases below with unrecognised texts
    // expect exactly this.
    const juce::String allMissing = "0|Init|Untitled|Unknown|Init|neutral|0|0|1|8||1.0.0||";

    // clang-format off
    const struct { const char* attributes; const char* expected; } cases[] = {
        { "",                               "0|Init|Untitled|Unknown|Init|neutral|0|0|1|8||1.0.0||" },
        { "name=\"\" type=\"\"",            "0|Init||Unknown||neutral|0|0|1|8||1.0.0||" },
        { "category=\"Lead\"",              "0|Lead|Untitled|Unknown|Lead|neutral|0|0|1|8||1.0.0||" },
        { "category=\"\"",                  "0||Untitled|Unknown||neutral|0|0|1|8||1.0.0||" },
        { "bank=\"User\"",                  "1|Init|Untitled|Unknown|Init|neutral|0|0|1|8||1.0.0||" },
        { "bank=\"user\"",                  allMissing.toRawUTF8() },
        { "cpu_class=\"Extreme\"",          "0|Init|Untitled|Unknown|Init|neutral|0|0|3|8||1.0.0||" },
        { "cpu_class=\"extreme\"",          allMissing.toRawUTF8() },
        { "cpu_class=\"Lite\"",             "0|Init|Untitled|Unknown|Init|neutral|0|0|0|8||1.0.0||" },
        { "recommended_polyphony=\"\"",     "0|Init|Untitled|Unknown|Init|neutral|0|0|1|1||1.0.0||" },
        { "recommended_polyphony=\"0\"",    "0|Init|Untitled|Unknown|Init|neutral|0|0|1|1||1.0.0||" },
        { "recommended_polyphony=\"64\"",   "0|Init|Untitled|Unknown|Init|neutral|0|0|1|16||1.0.0||" },
        { "recommended_polyphony=\"-3\"",   "0|Init|Untitled|Unknown|Init|neutral|0|0|1|1||1.0.0||" },
        { "recommended_polyphony=\"12ab\"", "0|Init|Untitled|Unknown|Init|neutral|0|0|1|12||1.0.0||" },
        { "bpm_sync=\"yes\" favorite=\"2\"", "0|Init|Untitled|Unknown|Init|neutral|1|1|1|8||1.0.0||" },
        { "bpm_sync=\" TRUE \"",            "0|Init|Untitled|Unknown|Init|neutral|1|0|1|8||1.0.0||" },
        { "bpm_sync=\"0\" favorite=\"no\"", allMissing.toRawUTF8() },
        { "bpm_sync=\"\" favorite=\"maybe\"", allMissing.toRawUTF8() },
        { "description=\" d \" version=\"\" created_at=\"c\" modified_at=\"m\"",
                                            "0|Init|Untitled|Unknown|Init|neutral|0|0|1|8| d ||c|m" },
    };
    // clang-format on
    const TempFolder temp;
    // Each case is read with no Parameters child. "user" and "extreme" do not match "User" and
    // "Extreme", so attribute names match case-sensitively. A missing type follows the category:
    // "Lead" gives type Lead, and an empty category gives an empty type. Polyphony is held between
    // 1 and 16 and takes leading digits: "12ab" gives 12. An empty polyphony gives 1, but a
    // missing one gives 8.
    for (const auto& c : cases)
    {
        // Every case reuses the same file, and with no Parameters child the map is always exactly
        // the table defaults.
        const auto record = readText (temp, presetDocument (c.attributes));
        EXPECT_EQ (fields (record), c.expected) << c.attributes;
        EXPECT_EQ (record.parameters, defaultParameterValues()) << c.attributes;
    }
}

// Any child tag inside the first Parameters element counts, and a later duplicate overrides an
// earlier one. Children with no id or an empty id are skipped, and a missing value reads as 0.
// Non-finite or unrepresentable values leave no entry: filter_drive keeps 0.5 after "inf", and
// 1e39 is dropped because it exceeds the float maximum. The second Parameters element is ignored.
TEST (PresetFile, ParameterChildrenAreReadWhateverTheirTag)
{
    const TempFolder temp;
    const auto* cutoff = rsq::params::findParameterSpec ("filter_cutoff");
    const auto* resonance = rsq::params::findParameterSpec ("filter_resonance");
    const auto* drive = rsq::params::findParameterSpec ("filter_drive");
    ASSERT_TRUE (cutoff != nullptr && resonance != nullptr && drive != nullptr);

    const auto record = readText (temp, presetDocument ("name=\"P\"",
        "<Parameters>"
        "  <Parameter id=\"filter_cutoff\" value=\"500\"/>"
        "  <Other id=\"filter_cutoff\" value=\"600.5\"/>"           // a later duplicate wins, any tag
        "  <Parameter id=\"unknown_id\" value=\"0.25\"/>"           // kept
        "  <Parameter value=\"9\"/><Parameter id=\"\" value=\"9\"/>" // no id: skipped
        "  <Parameter id=\"key_offset\"/>"                          // no value: 0
        "  <Parameter id=\"filter_resonance\" value=\"nan\"/>"      // not a number: absent
        "  <Parameter id=\"filter_drive\" value=\"0.5\"/><Parameter id=\"filter_drive\" value=\"inf\"/>"
        "  <Parameter id=\"unknown_nan\" value=\"NaN\"/><Parameter id=\"unknown_big\" value=\"1e999\"/>"
        "  <Parameter id=\"unknown_neg\" value=\"-inf\"/><Parameter id=\"unknown_over\" value=\"1e39\"/>"
        "</Parameters>"
        "<Parameters><Parameter id=\"gain\" value=\"0.1\"/></Parameters>")); // only the first counts

    // Only these four entries differ from the table defaults. filter_resonance keeps its default
    // because "nan" left no entry.
    auto expected = defaultParameterValues();
    expected["filter_cutoff"] = 600.5f;
    expected["unknown_id"] = 0.25f;
    expected["key_offset"] = 0.0f;
    expected["filter_drive"] = 0.5f;
    EXPECT_EQ (record.parameters, expected);
    EXPECT_EQ (record.name, "P");

    // A root with no Parameters element still yields the full default map.
    EXPECT_EQ (readText (temp, presetDocument ("", "<Nothing/>")).parameters, defaultParameterValues());
    // A tree of the wrong type converts to a default-constructed record.
    EXPECT_EQ (presetFromValueTree (juce::ValueTree ("SomethingElse")), PresetRecord {});
}

// Load failures cover a missing file, a truncated document, an empty file, a folder, a wrong root
// and a default juce::File; each message ends in the path, which is empty for the default File.
// Only a wrong root gets its own message. Save failures are checked after the loads, so the same
// error string is reused.
TEST (PresetFile, EveryFailureNamesItsPathAndLeavesTheRecordUntouched)
{
    const TempFolder temp;
    const auto blocker = temp / "blocker";
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));
    const auto wrongRoot = temp / "wrong.rsqpreset";
    ASSERT_TRUE (wrongRoot.replaceWithText ("<SomethingElse name=\"x\"/>"));
    const auto malformed = temp / "malformed.rsqpreset";
    ASSERT_TRUE (malformed.replaceWithText ("<RuvonaSovelQelPreset name=\"x\"><Parameters>"));
    const auto empty = temp / "empty.rsqpreset";
    ASSERT_TRUE (empty.create());
    const auto folder = temp / "folder.rsqpreset";
    // Creating a child file makes folder.rsqpreset a directory with that name.
    ASSERT_TRUE (folder.getChildFile ("inside").create());

    // clang-format off
    const struct { juce::File file; juce::String message; } loads[] = {
        { temp / "missing.rsqpreset", "Could not parse preset file: " + (temp / "missing.rsqpreset").getFullPathName() },
        { malformed,                  "Could not parse preset file: " + malformed.getFullPathName() },
        { empty,                      "Could not parse preset file: " + empty.getFullPathName() },
        { folder,                     "Could not parse preset file: " + folder.getFullPathName() },
        { wrongRoot,                  "Invalid preset root: " + wrongRoot.getFullPathName() },
        { juce::File(),               "Could not parse preset file: " },
    };
    // clang-format on
    const auto sentinel = unusualRecord();
    for (const auto& load : loads)
    {
        // Starts from the full sentinel, so any field a failed load touched would show in the
        // comparison.
        auto record = sentinel;
        juce::String error;
        EXPECT_FALSE (loadPresetFile (load.file, record, error));
        EXPECT_EQ (error, load.message);
        EXPECT_EQ (record, sentinel);
    }

    juce::String error;
    EXPECT_FALSE (savePresetFile (sentinel, blocker.getChildFile ("x.rsqpreset"), error));
    // The message names the blocking path that could not be made a folder, not the file that was
    // to be written.
    EXPECT_EQ (error, "Could not create preset directory: " + blocker.getFullPathName());

    // A directory already sits at the target path; the save must fail with the write message and
    // leave the directory in place.
    EXPECT_FALSE (savePresetFile (sentinel, folder, error));
    EXPECT_EQ (error, "Could not write preset file: " + folder.getFullPathName());
    EXPECT_TRUE (folder.isDirectory());

    // A default juce::File fails at the directory step; the message mentions the application-data
    // folder.
    EXPECT_FALSE (savePresetFile (sentinel, juce::File(), error));
    EXPECT_TRUE (error.startsWith ("Could not create preset directory: ")) << error;
    EXPECT_TRUE (error.contains ("application-data folder")) << error;
}

TEST (PresetFile, AFailedWriteKeepsTheOldFile)
{
    // Running as root ignores the read-only folder, so the save would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

    const TempFolder temp;
    const auto file = temp / "Keep.rsqpreset";
    juce::String error;
    ASSERT_TRUE (savePresetFile (PresetRecord {}, file, error));
    const auto before = file.loadFileAsString();

    // Only the folder is made read-only; the file itself stays writable, yet the save must still
    // fail and leave its old bytes.
    ASSERT_TRUE (temp.folder.setReadOnly (true));
    EXPECT_FALSE (savePresetFile (unusualRecord(), file, error));
    EXPECT_EQ (error, "Could not write preset file: " + file.getFullPathName());
    temp.folder.setReadOnly (false);
    EXPECT_EQ (file.loadFileAsString(), before);
}

// Any DOCTYPE is refused, whatever its case, whether it points at a file beside the preset, at
// /dev/zero, or declares entities inline. A document of 100000 unclosed elements is refused too.
// Each refusal gives the ordinary parse message.
TEST (PresetFile, ReaderRefusesWhatCouldReachOutsideTheFile)
{
    const TempFolder temp;
    ASSERT_TRUE ((temp / "secret.dtd").replaceWithText ("<!ENTITY secret \"from beside\">"));
    const auto valid = presetDocument ("name=\"Plain\"");

    const auto withDoctype = [&] (const juce::String& doctype) {
        return "<?xml version=\"1.0\"?>\n" + doctype + "\n<RuvonaSovelQelPreset name=\"&secret;\"/>";
    };
    // 100000 opening tags that are never closed.
    const auto deep = juce::String::repeatedString ("<p>", 100000);

    // clang-format off
    const struct { const char* label; juce::String text; } refused[] = {
        { "system dtd beside",  withDoctype ("<!DOCTYPE RuvonaSovelQelPreset SYSTEM \"secret.dtd\">") },
        { "system dev zero",    withDoctype ("<!DOCTYPE RuvonaSovelQelPreset SYSTEM \"/dev/zero\">") },
        { "internal entities",  withDoctype ("<!DOCTYPE x [<!ENTITY secret \"inline\">]>") },
        { "lower-case doctype", withDoctype ("<!doctype x>") },
        { "deep nesting",       "<RuvonaSovelQelPreset>" + deep },
    };
    // clang-format on
    const auto file = temp / "attack.rsqpreset";
    for (const auto& c : refused)
    {
        ASSERT_TRUE (file.replaceWithText (c.text)) << c.label;
        PresetRecord record;
        juce::String error;
        EXPECT_FALSE (loadPresetFile (file, record, error)) << c.label;
        EXPECT_EQ (error, "Could not parse preset file: " + file.getFullPathName()) << c.label;
    }

    // Entities JUCE knows without a DTD still read.
    ASSERT_TRUE (file.replaceWithText (presetDocument ("name=\"a &amp; b &#65; &lt;\"")));
    PresetRecord record;
    juce::String error;
    ASSERT_TRUE (loadPresetFile (file, record, error)) << error;
    EXPECT_EQ (record.name, "a & b A <");
    EXPECT_EQ (readText (temp, valid).name, "Plain");
}

TEST (PresetFile, ReaderTakesOnlyRegularFilesUpToTheCap)
{
    const TempFolder temp;

    // A FIFO must be refused at once, not wait for a writer.
    const auto fifo = temp / "fifo.rsqpreset";
    // Opening a FIFO for reading would block until a writer appears, so the reader must refuse it
    // without opening it as a stream.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    PresetRecord record;
    juce::String error;
    EXPECT_FALSE (loadPresetFile (fifo, record, error));
    EXPECT_EQ (error, "Could not parse preset file: " + fifo.getFullPathName());

    // A valid document padded to just under and just over the cap.
    const auto head = presetDocument ("name=\"Padded\"");
    // The four bytes of "<!--" and the four of "-->\n" account for the 8. For a head of H bytes
    // and a target T, the comment holds T − H − 8 x's, and the EXPECT_EQ checks the total.
    const auto padded = [&] (size_t total) {
        juce::String text = head + "<!--";
        text << juce::String::repeatedString ("x", (int) (total - (size_t) head.getNumBytesAsUTF8() - 8)) << "-->\n";
        EXPECT_EQ ((size_t) text.getNumBytesAsUTF8(), total);
        return text;
    };
    const auto file = temp / "big.rsqpreset";
    // A null line-ending argument writes "\n" unconverted; the default CR LF would add bytes and
    // spoil the exact size. A file of exactly presetFileByteLimit bytes still loads.
    ASSERT_TRUE (file.replaceWithText (padded (presetFileByteLimit), false, false, nullptr));
    EXPECT_TRUE (loadPresetFile (file, record, error)) << error;
    EXPECT_EQ (record.name, "Padded");
    // One byte over the limit is refused with the parse message.
    ASSERT_TRUE (file.replaceWithText (padded (presetFileByteLimit + 1), false, false, nullptr));
    EXPECT_FALSE (loadPresetFile (file, record, error));
    EXPECT_EQ (error, "Could not parse preset file: " + file.getFullPathName());

    // A symbolic link to a regular file reads like the file.
    const auto target = temp / "target.rsqpreset";
    ASSERT_TRUE (target.replaceWithText (presetDocument ("name=\"Linked\"")));
    const auto link = temp / "link.rsqpreset";
    // The second argument, true, overwrites an existing link at that path.
    ASSERT_TRUE (target.createSymbolicLink (link, true));
    EXPECT_TRUE (loadPresetFile (link, record, error));
    EXPECT_EQ (record.name, "Linked");
}
