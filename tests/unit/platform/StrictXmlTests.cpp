/*
 * Exercises parseStrictXml and readStrictXml, a reader that accepts only well-formed XML within
 * fixed limits on depth, attributes per element, element count and distinct names. It refuses
 * DOCTYPEs, processing instructions, undefined entities and references to control characters.
 * Every accepted document is also read by JUCE's parser, and the two trees must match. Further
 * tests round-trip the program's preset and bank files, show that control characters are dropped
 * when writing while files carrying such references still load, and check that a callback's
 * exception reaches the caller only after parsing has stopped.
 */
#include "platform/StrictXml.h"
#include "presets/BankRecord.h"
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <string>

using rsq::platform::parseStrictXml;

namespace
{
// The element limit is passed on every call. Depth, attributes per element and distinct names are
// limited by the reader's own constants.
constexpr int elementLimit = 100;

std::unique_ptr<juce::XmlElement> parse (const std::string& bytes)
{
    // The length is passed explicitly, so zero bytes inside the text reach the reader.
    return parseStrictXml (bytes.data(), bytes.size(), elementLimit);
}

// Makes exactly count elements: the root plus count - 1 children. elements (3) is
// "<r><e/><e/></r>".
std::string elements (int count)
{
    std::string text = "<r>";
    for (int i = 1; i < count; ++i)
        text += "<e/>";
    return text + "</r>";
}

// A document of exactly count distinct names: r, e and count - 2 attribute names, as many to an
// element as allowed.
std::string distinctNames (int count)
{
    constexpr int perElement = rsq::platform::xmlAttributeLimit;
    std::string text = "<r>";
    // Names start at 2 because r and e already count. Each element takes up to perElement
    // attributes and the last takes the remainder.
    for (int name = 2; name < count; name += perElement)
    {
        text += "<e";
        for (int i = name; i < std::min (name + perElement, count); ++i)
            text += " a" + std::to_string (i) + "=\"\"";
        text += "/>";
    }
    return text + "</r>";
}

// nested (2) gives "<e><e></e></e>", two levels deep.
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

// withAttributes (2) gives <e a0="0" a1="1"/>, all names distinct.
std::string withAttributes (int count)
{
    std::string text = "<e";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
    return text + "/>";
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
} // namespace

TEST (StrictXml, AcceptsWellFormedDocumentsAndRefusesEverythingElse)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    // The limit cases are inclusive: a document exactly at a limit is accepted and one past it is
    // refused.
    const Case cases[] = {
        { "bare root", "<a/>", true },
        { "declaration and root", declaration + "\r\n<a x=\"1\"/>\r\n", true },
        { "UTF-8 byte-order mark", "\xef\xbb\xbf" + declaration + "<a/>", true },
        { "comments around the root", "<!-- c --><a><!-- d --></a><!-- e -->", true },
        { "text and references", "<a>x &amp; &#65;<b/> y </a>", true },
        { "CDATA", "<a><![CDATA[<y>]]></a>", true },
        { "nesting at the limit", nested (rsq::platform::xmlDepthLimit), true },
        { "attributes at the limit", withAttributes (rsq::platform::xmlAttributeLimit), true },
        { "elements at the limit", elements (elementLimit), true },
        { "distinct names at the limit", distinctNames (rsq::platform::xmlNameLimit), true },

        { "instruction then text inside an element", "<a><?pi?>text</a>", false },
        { "instruction before the root", "<?pi?><a/>", false },
        { "instruction after the root", "<a/><?pi?>", false },
        { "declaration not at the start", " " + declaration + "<a/>", false },
        { "mismatched closing tag", "<a><b></a></b>", false },
        { "stray closing tag", "<a><b/></b></a>", false },
        { "closing tag after the root", "<a/></a>", false },
        { "unclosed root", "<a><b/>", false },
        { "text after the root", "<a/>x", false },
        { "second root", "<a/><b/>", false },
        { "DOCTYPE with an entity", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false },
        { "DOCTYPE naming a file", "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>", false },
        { "undefined entity", "<a>&e;</a>", false },
        { "hexadecimal reference to a control character", "<a x=\"&#x1;\"/>", false },
        { "reference to zero", "<a>&#0;</a>", false },
        { "invalid UTF-8", "<a x=\"\xff\"/>", false },
        { "zero byte", std::string ("<a>\0</a>", 8), false },
        { "unknown encoding", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>", false },
        { "nesting past the limit", nested (rsq::platform::xmlDepthLimit + 1), false },
        { "attributes past the limit", withAttributes (rsq::platform::xmlAttributeLimit + 1), false },
        { "root with too many attributes, empty", withAttributes (1000), false },
        { "elements past the limit", elements (elementLimit + 1), false },
        { "distinct names past the limit", distinctNames (rsq::platform::xmlNameLimit + 1), false },
        { "duplicate attribute", "<a x=\"1\" x=\"2\"/>", false },
        { "unquoted attribute", "<a x=1/>", false },
        { "empty", "", false },
        { "only white space", " \r\n", false },
    };
    for (const auto& c : cases)
    {
        const auto xml = parse (c.bytes);
        EXPECT_EQ (xml != nullptr, c.accepted) << c.what;
        // Whatever the reader accepts, JUCE's own parser reads the same way.
        if (xml != nullptr)
        {
            // The JUCE parser gets the same bytes as a juce::String. Passing false to
            // isEquivalentTo makes attribute order count as well.
            const auto juceTree = juce::parseXML (juce::String::createStringFromData (c.bytes.data(), (int) c.bytes.size()));
            EXPECT_TRUE (xml->isEquivalentTo (juceTree.get(), false)) << c.what;
        }
    }
}

TEST (StrictXml, TakesTheVersionsXml10Allows)
{
    struct Case
    {
        const char* version;
        bool accepted;
    };
    // A version is accepted only as "1." followed by at least one digit, in either quote style. A
    // document with no declaration is accepted too.
    const Case cases[] = {
        { "1.0", true }, { "1.1", true }, { "1.10", true }, { "1.0123456789", true },
        { "banana", false }, { "2.0", false }, { "1.", false }, { "1", false }, { "", false }, { "1.0a", false }, { "01.0", false },
    };
    for (const auto& c : cases)
        for (const auto* quote : { "\"", "'" })
        {
            const auto document = std::string ("<?xml version=") + quote + c.version + quote + " encoding=\"UTF-8\"?><a/>";
            EXPECT_EQ (parse (document) != nullptr, c.accepted) << document;
        }
    EXPECT_NE (parse ("<a/>"), nullptr) << "no declaration";
}

TEST (StrictXml, DecodesTheDocumentsEncoding)
{
    // "é" in UTF-16 with a byte-order mark and in declared ISO-8859-1.
    const char utf16Bytes[] = "\xff\xfe<\0a\0 \0x\0=\0\"\0\xe9\0\"\0/\0>\0";
    // sizeof - 1 drops the literal's closing zero but keeps the zero bytes that belong to the
    // UTF-16 text.
    const std::string utf16 (utf16Bytes, sizeof (utf16Bytes) - 1);
    const auto latin1 = std::string ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xe9\"/>");
    for (const auto& bytes : { utf16, latin1 })
    {
        const auto xml = parse (bytes);
        ASSERT_NE (xml, nullptr);
        // Both encodings must decode to the same single character.
        EXPECT_EQ (xml->getStringAttribute ("x"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));
    }
}

TEST (StrictXml, ReadsWhatTheProgramWritesAsJucesParserDoes)
{
    using namespace rsq::presets;
    PresetRecord preset;
    // The name forces escaping of quotes, ampersand and angle brackets and carries non-ASCII
    // bytes. The description's CR LF and tab must survive as attribute text.
    preset.name = "Quotes \" & <angles> \xc3\xa9";
    preset.description = "Two\r\nlines\tand a tab";
    preset.parameters = defaultParameterValues();
    preset.setParameter ("filter_cutoff", 1234.5f);

    BankRecord bank;
    bank.name = "Bank";
    bank.presets = { preset, preset };

    for (const auto& tree : { presetToValueTree (preset), bankToValueTree (bank) })
    {
        const auto text = tree.createXml()->toString().toStdString();
        // The bank limit is used for both trees, so a single preset must also fit within it.
        const auto xml = parseStrictXml (text.data(), text.size(), bankFileElementLimit);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->isEquivalentTo (juce::parseXML (text).get(), false));
        EXPECT_TRUE (juce::ValueTree::fromXml (*xml).isEquivalentTo (tree));
        // Writing the parsed tree again gives the same text, so reading drops or changes nothing.
        EXPECT_EQ (xml->toString().toStdString(), text);
    }
}

// JUCE writes U+0001 as "&#1;", which the reader refuses: such characters never reach a file, so a
// preset or bank named with a pasted control character still reads back, without it.
TEST (StrictXml, TextsWithControlCharactersAreWrittenReadably)
{
    using namespace rsq::presets;
    const rsq::test::TempFolder temp;
    PresetRecord record;
    record.name = juce::String ("Bell") + juce::String::charToString (1) + "Pad";
    // The tab and newline are kept, while characters 7 and 0xfffe are expected to be gone after
    // the round trip.
    record.description = juce::String ("tab\tline\nbell") + juce::String::charToString (7)
                         + juce::String::charToString (0xfffe);
    PresetRecord expected = record;
    expected.name = "BellPad";
    expected.description = "tab\tline\nbell";

    juce::String error;
    const auto file = temp / "bell.rsqpreset";
    ASSERT_TRUE (savePresetFile (record, file, error)) << error;
    PresetRecord read;
    ASSERT_TRUE (loadPresetFile (file, read, error)) << error;
    // The expected record also goes through a value-tree round trip, so any normalisation there
    // applies to both sides.
    EXPECT_EQ (read, (presetFromValueTree (presetToValueTree (expected))));

    BankRecord bank;
    bank.name = juce::String ("Bank") + juce::String::charToString (2);
    bank.presets = { record };
    // Character 2 in the bank name is dropped when writing, and the name reads back as "Bank".
    ASSERT_TRUE (bank.writeToFile (temp / "bank.qel", error)) << error;
    BankRecord readBank;
    ASSERT_TRUE (readBankFile (temp / "bank.qel", readBank, error)) << error;
    EXPECT_EQ (readBank.name, "Bank");
}

namespace
{
// A preset as the previous release wrote it, a control character pasted into its name and one into
// its description.
const std::string previousReleasePreset =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
    "<RuvonaSovelQelPreset bank=\"User\" category=\"Pad\" name=\"Bell&#1;Pad\" author=\"Me\"\r\n"
    "                      type=\"Pad\" character=\"warm\" bpm_sync=\"0\" favorite=\"1\" cpu_class=\"Rich\"\r\n"
    "                      recommended_polyphony=\"6\" description=\"Soft&#31; bell&#13;&#10;pad\"\r\n"
    "                      version=\"1.0.0\" created_at=\"2023-05-01T10:00:00\" modified_at=\"\">\r\n"
    "  <Parameters>\r\n"
    "    <Parameter id=\"filter_cutoff\" value=\"1234.5\"/>\r\n"
    "    <Parameter id=\"oscA_level\" value=\"0.300000011920928955078125\"/>\r\n"
    "  </Parameters>\r\n"
    "</RuvonaSovelQelPreset>\r\n";

std::string without (std::string text, const std::string& piece)
{
    // Each search resumes at the erase position because erase moves the rest left. So without
    // ("a&#1;&#1;b", "&#1;") gives "ab".
    for (auto at = text.find (piece); at != std::string::npos; at = text.find (piece, at))
        text.erase (at, piece.size());
    return text;
}

void writeFile (const juce::File& file, const std::string& bytes)
{
    // A failed ASSERT here returns only from this helper, not from the calling test, which carries
    // on.
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}
} // namespace

TEST (StrictXml, PresetsOfThePreviousReleaseWithControlCharacterReferencesRead)
{
    using namespace rsq::presets;
    const rsq::test::TempFolder temp;
    writeFile (temp / "old.rsqpreset", previousReleasePreset);
    writeFile (temp / "clean.rsqpreset", without (without (previousReleasePreset, "&#1;"), "&#31;"));

    PresetRecord read, clean;
    juce::String error;
    ASSERT_TRUE (loadPresetFile (temp / "old.rsqpreset", read, error)) << error;
    ASSERT_TRUE (loadPresetFile (temp / "clean.rsqpreset", clean, error)) << error;
    // Dropping the &#1; and &#31; references gives the same record as a file written without them.
    // &#13;&#10; still decode to CR LF.
    EXPECT_EQ (read, clean);
    EXPECT_EQ (read.name, "BellPad");
    EXPECT_EQ (read.description, "Soft bell\r\npad");
    // The stored text "Rich" reads back as index 2 of the CPU quality list.
    EXPECT_EQ (read.cpu_class, 2);
    EXPECT_EQ (read.parameterOr ("filter_cutoff", 0.0f), 1234.5f);
    // The long decimal in the file reads back as exactly 0.3f.
    EXPECT_EQ (read.parameterOr ("oscA_level", 0.0f), 0.3f);
}

TEST (StrictXml, BanksOfThePreviousReleaseWithControlCharacterReferencesReadWhole)
{
    using namespace rsq::presets;
    // Keeps only the preset element, from its opening tag on, without the declaration.
    const auto body = previousReleasePreset.substr (previousReleasePreset.find ("<RuvonaSovelQelPreset"));
    // Strips the references and overwrites the 7-character "BellPad" with a new name. The bank
    // holds three presets, and only the middle one, at index 1, keeps the references.
    const auto renamed = [&body] (const std::string& name) {
        auto preset = without (without (body, "&#1;"), "&#31;");
        return preset.replace (preset.find ("BellPad"), 7, name);
    };
    const auto bank = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                      "<RuvonaSovelQelExpansion format_version=\"1\" id=\"old-bank\" name=\"Old&#2; Bank\" author=\"Me\"\r\n"
                      "    version=\"1.0.0\" description=\"\" product=\"Ruvona Sovel Qel\" minimum_synth_version=\"1.0.0\">\r\n"
                      "  <Categories>\r\n    <Category name=\"Pad\" order=\"0\"/>\r\n  </Categories>\r\n"
                      "  <Presets>\r\n"
                      + renamed ("Warm Pad") + body + renamed ("Sub Bass")
                      + "  </Presets>\r\n"
                        "</RuvonaSovelQelExpansion>\r\n";

    const rsq::test::TempFolder temp;
    writeFile (temp / "old.qel", bank);
    // The clean copy drops all three references, the bank name's &#2; included, so both files
    // should give the same presets.
    writeFile (temp / "clean.qel", without (without (without (bank, "&#1;"), "&#2;"), "&#31;"));
    BankRecord read, clean;
    juce::String error;
    ASSERT_TRUE (readBankFile (temp / "old.qel", read, error)) << error;
    ASSERT_TRUE (readBankFile (temp / "clean.qel", clean, error)) << error;
    EXPECT_EQ (read.name, "Old Bank");
    ASSERT_EQ (read.presets.size(), 3u);
    EXPECT_EQ (read.presets[1].name, "BellPad");
    EXPECT_EQ (read.presets, clean.presets);
    for (const auto& preset : read.presets)
        EXPECT_EQ (preset.parameterOr ("filter_cutoff", 0.0f), 1234.5f) << preset.name;
}

// Whatever the parts handed on throw (memory running out while a record is built) reaches the caller
// once the parser has stopped, never through it: a parser unwound mid-document leaves what it was
// building unfreed. Nothing is handed on after the throw, and a thousand such reads leave the heap
// as they found it.
TEST (StrictXml, WhatAPartThrowsReachesTheCallerAfterTheParserStopped)
{
    // Declares a namespace prefix and puts a prefixed attribute on a, so start tags, element ends
    // and text all reach the parts.
    const std::string document = "<r xmlns:p='urn:p'><a p:x='1'/><b>text</b><c/></r>";
    enum class Part { start, end, text };
    // clang-format off
    const struct { const char* where; Part part; int callsBefore; } cases[] = {
        { "start of the root",      Part::start, 0 },
        { "start of a child",       Part::start, 2 },
        { "end of an element",      Part::end,   1 },
        { "text",                   Part::text,  0 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        // Calls are counted per part, indexed by Part.
        int calls[3] = {};
        bool threw = false;
        const auto call = [&] (Part part)
        {
            // Any call after the throw fails the test: nothing may be handed on once a part has
            // thrown.
            EXPECT_FALSE (threw) << "handed on after the throw";
            // Throws on call callsBefore + 1 of the chosen part. For "start of a child" that is
            // the third start tag handed on.
            if (part == c.part && calls[(int) part]++ == c.callsBefore)
            {
                threw = true;
                throw std::bad_alloc();
            }
        };
        // Each callback only reports its part to call. The rule pointers, names, attributes and
        // text are ignored.
        rsq::platform::XmlKeptParts parts { [&] (const rsq::platform::XmlRule*, const char*, const char**) { call (Part::start); },
                                            [&] (const rsq::platform::XmlRule*) { call (Part::end); },
                                            [&] (const char*, int) { call (Part::text); } };
        EXPECT_THROW (rsq::platform::readStrictXml (document.data(), document.size(), elementLimit, nullptr, parts),
                      std::bad_alloc);
        // Confirms the exception came from the chosen part, not from the reader itself.
        EXPECT_TRUE (threw);

        // The heap in use after the first reads, which may set up what lasts (JUCE's name pool).
        const auto heapInUse = []
        {
            // glibc's mallinfo2: uordblks counts bytes in allocated heap chunks and hblkhd counts
            // bytes in separately mapped blocks, so their sum is the memory in use.
            const auto info = mallinfo2();
            return info.uordblks + info.hblkhd;
        };
        // The baseline is taken after the first throwing read, so lasting setup done by that read
        // is not counted.
        const auto before = heapInUse();
        for (int i = 0; i < 1000; ++i)
        {
            // Counters and flag are reset every round so that each read throws at the same point.
            std::fill (std::begin (calls), std::end (calls), 0);
            threw = false;
            try
            {
                rsq::platform::readStrictXml (document.data(), document.size(), elementLimit, nullptr, parts);
            }
            catch (const std::bad_alloc&)
            {
            }
        }
        // 16 KiB over 1000 reads allows under about 16 bytes per read, less than one element left
        // unfreed each time.
        EXPECT_LT ((long long) heapInUse() - (long long) before, 16 * 1024) << "bytes left behind by a thousand reads";
    }
}
