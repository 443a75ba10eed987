/*
 * Builds two thousand damaged variants of one valid preset document and writes them into a
 * temporary folder. Beside them it puts a file just over the size limit and a named pipe. It then
 * reads each file with loadPresetFile. Every read must either succeed with a record whose
 * polyphony and parameters are in range and whose name holds no external entity text, or fail with
 * one of two exact messages while leaving the caller's record equal to a sentinel. Afterwards more
 * than a tenth of the variants must have read, and the folder must match the snapshot taken before
 * reading.
 */
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

using namespace rsq::presets;

namespace
{
// Serialises a record holding the default parameter set with the master gain moved to 0.8, so each
// mutation has a Parameters element and value attributes to find.
juce::String fullPresetText()
{
    PresetRecord record;
    record.name = "Fuzz Seed";
    record.parameters = defaultParameterValues();
    record.setParameter ("global_master_gain", 0.8f);
    return presetToValueTree (record).createXml()->toString();
}

// One hostile variant of a valid preset document per call.
std::string mutate (const juce::String& seed, juce::Random& random)
{
    // pick (n) draws from 0 to n-1 using the caller's generator only, so the fixed seed in the
    // test reproduces the same files on every run.
    const auto pick = [&random] (int n) { return random.nextInt (n); };
    auto bytes = seed.toStdString();

    // Ten equally likely cases; only the value 9 reaches the default, so about one variant in ten
    // is the untouched seed.
    switch (pick (10))
    {
        case 0: // truncated anywhere
            // The new size is drawn from 0 to size-1, so the document is always cut short,
            // possibly to nothing.
            bytes.resize ((size_t) pick ((int) bytes.size()));
            break;
        // Between 1 and 16 single-bit flips at random offsets; the same byte may be hit more than
        // once.
        case 1: // bit flips
            for (int i = 0, n = 1 + pick (16); i < n; ++i)
                bytes[(size_t) pick ((int) bytes.size())] ^= (char) (1 << pick (8));
            break;
        case 2: // random binary
        {
            // Replaces the whole document with 0 to 4095 arbitrary bytes, so no markup need
            // survive.
            bytes.assign ((size_t) pick (4096), '\0');
            for (auto& b : bytes)
                b = (char) pick (256);
            break;
        }
        case 3: // a DOCTYPE with entities, inline or outside
        {
            const char* doctypes[] = { "<!DOCTYPE a SYSTEM \"/dev/zero\">", "<!DOCTYPE a [<!ENTITY e \"<x>\">]>",
                                       "<!DOCTYPE a [<!ENTITY e SYSTEM \"secret.dtd\">]>", "<!doctype a>" };
            // The DOCTYPE goes just before the root element, so any entity it declares would be in
            // scope for the document.
            bytes.insert (bytes.find ("<RuvonaSovelQelPreset"), doctypes[pick (4)]);
            // Puts a reference to entity e at the start of the first name attribute value. If
            // secret.dtd were resolved, "leaked" would land in the record name, which the test
            // checks.
            bytes.insert (bytes.find ("name=\"") + 6, "&e;");
            break;
        }
        case 4: // a huge attribute
            // Prefixes the name value with 1 to 300000 'n' characters.
            bytes.insert (bytes.find ("name=\"") + 6, std::string ((size_t) (1 + pick (300000)), 'n'));
            break;
        case 5: // deep nesting inside the parameters
        {
            std::string deep;
            // Between 1 and 50000 unclosed <p> tags are inserted; 12 is the length of
            // "<Parameters>", so they start right after that tag.
            for (int i = 0, n = 1 + pick (50000); i < n; ++i)
                deep += "<p>";
            bytes.insert (bytes.find ("<Parameters>") + 12, deep);
            break;
        }
        case 6: // values that are not finite numbers, or not numbers at all
        {
            const char* values[] = { "nan", "inf", "-inf", "1e999", "", "abc", "0x10", "1e-999" };
            // Visits every value=" occurrence, resuming the search one past the last hit. About
            // one in four has its text, from after the 7-character prefix up to the next quote,
            // replaced by an entry from the list.
            for (size_t at = bytes.find ("value=\""); at != std::string::npos; at = bytes.find ("value=\"", at + 1))
                if (pick (4) == 0)
                    bytes.replace (at + 7, bytes.find ('"', at + 7) - at - 7, values[pick (8)]);
            break;
        }
        case 7: // stray markup spliced in
        {
            const char* pieces[] = { "<", ">", "\"", "'", "&", "&#0;", "&#99999999;", "&#x110000;", "<!--",
                                     "<![CDATA[", "]]>", "<?", "</", "/>", "\0", "\xff\xfe", "\xef\xbb\xbf" };
            // Inserts 1 to 8 pieces, each at a random offset, so they can split tags, attribute
            // values or earlier insertions.
            for (int i = 0, n = 1 + pick (8); i < n; ++i)
                bytes.insert ((size_t) pick ((int) bytes.size()), pieces[pick (17)]);
            break;
        }
        case 8: // chunks duplicated or removed
        {
            // The start offset is below the size and the length is below 2000; substr and erase
            // clip a length that runs past the end. The chunk is either copied to a random
            // position or erased.
            const auto from = (size_t) pick ((int) bytes.size());
            const auto length = (size_t) pick (2000);
            if (pick (2) == 0)
                bytes.insert ((size_t) pick ((int) bytes.size()), bytes.substr (from, length));
            else
                bytes.erase (from, length);
            break;
        }
        default: // unchanged: the valid seed must keep reading
            break;
    }
    return bytes;
}

bool recordIsSane (const PresetRecord& record)
{
    // Polyphony must lie in 1 to 16 inclusive.
    if (record.recommended_polyphony < 1 || record.recommended_polyphony > 16)
        return false;
    // Every parameter id must be non-empty and every value finite, so NaN or infinity from case 6
    // must not reach a record that reads successfully.
    for (const auto& [id, value] : record.parameters)
        if (id.isEmpty() || ! std::isfinite (value))
            return false;
    return true;
}
} // namespace

TEST (PresetReaderFuzz, HostileFilesGiveARecordOrTheMessageAndChangeNothing)
{
    const rsq::test::TempFolder temp;
    // Defines entity e as "leaked" next to the presets, so external entity resolution would show
    // up in a record name.
    ASSERT_TRUE ((temp / "secret.dtd").replaceWithText ("<!ENTITY e \"leaked\">"));
    // Opening a named pipe for reading waits for a writer, so this file tests how the reader
    // treats something that is not a regular file.
    ASSERT_EQ (::mkfifo ((temp / "fifo.rsqpreset").getFullPathName().toRawUTF8(), 0600), 0);
    {
        juce::FileOutputStream big (temp / "big.rsqpreset");
        ASSERT_TRUE (big.openedOk());
        const auto seed = fullPresetText();
        // Appends whole seeds while the position is at or below presetFileByteLimit, so the file
        // ends strictly larger than the limit.
        while (big.getPosition() <= (juce::int64) presetFileByteLimit)
            big << seed;
    }

    const auto seed = fullPresetText();
    // A fixed seed keeps the two thousand variants identical from run to run.
    juce::Random random (20261213);
    const int variants = 2000;
    for (int i = 0; i < variants; ++i)
    {
        const auto bytes = mutate (seed, random);
        ASSERT_TRUE ((temp / ("case" + juce::String (i) + ".rsqpreset")).replaceWithData (bytes.data(), bytes.size()));
    }

    // Taken after every file, including the pipe and the oversized file, exists, so the final
    // comparison covers all of them.
    const auto before = rsq::test::folderSnapshot (temp.folder);
    PresetRecord sentinel;
    sentinel.name = "sentinel";
    int readOk = 0;

    // Non-recursive and limited to the preset extension: the variants, the oversized file and the
    // pipe, but not secret.dtd.
    for (const auto& file : temp.folder.findChildFiles (juce::File::findFiles, false, "*.rsqpreset"))
    {
        // Each load starts from a fresh sentinel copy, so a failed load that partly filled the
        // record is caught below.
        auto record = sentinel;
        juce::String error;
        if (loadPresetFile (file, record, error))
        {
            ++readOk;
            EXPECT_TRUE (recordIsSane (record)) << file.getFileName();
            EXPECT_FALSE (record.name.contains ("leaked")) << file.getFileName();
        }
        else
        {
            // Only these two exact messages are accepted for any failure, including for the
            // oversized file and the pipe.
            EXPECT_TRUE (error == "Could not parse preset file: " + file.getFullPathName()
                         || error == "Invalid preset root: " + file.getFullPathName())
                << error;
            // A failed load must leave the output record exactly as it was passed in.
            EXPECT_EQ (record, sentinel) << file.getFileName();
        }
    }

    EXPECT_GT (readOk, variants / 10); // the unchanged and mildly changed variants still read
    // Reading must neither create, change nor remove anything in the folder.
    EXPECT_EQ (rsq::test::folderSnapshot (temp.folder), before);
}
