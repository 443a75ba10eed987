/*
 * Tests a pass that drops decimal references to control codes from XML bytes, and checks whether
 * the strict parser accepts the raw input. The helper cleaned wraps withoutControlCharRefs, and
 * the helper accepted reports whether parseStrictXml returns a tree. The table test pairs each
 * input with its expected cleaned text and a verdict. A sweep over codes 1 to 39 then fixes
 * exactly which codes are dropped. A final UTF-16 case shows that such documents get neither
 * treatment.
 */
#include "platform/StrictXml.h"
#include "platform/XmlControlCharRefs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using rsq::platform::withoutControlCharRefs;

namespace
{
// An empty optional means the pass left the bytes as they are; it does not mean failure.
std::optional<std::string> cleaned (const std::string& bytes) { return withoutControlCharRefs (bytes.data(), bytes.size()); }

// The parse is of the bytes as given, not the cleaned ones, so this verdict is independent of what
// cleaned returns.
bool accepted (const std::string& bytes) { return rsq::platform::parseStrictXml (bytes.data(), bytes.size(), 100) != nullptr; }
} // namespace

// What the pass leaves out, what it leaves to the reader, and whether the reader then takes the
// document.
TEST (XmlControlCharRefs, LeavesOutOnlyTheFormsThePreviousReleaseWroteInTextsAndValues)
{
    // Expected value for every case in which the pass must leave the input alone.
    const std::optional<std::string> unchanged;
    struct Case
    {
        const char* what;
        std::string bytes;
        std::optional<std::string> cleaned;
        bool accepted;
    };
    // The cleaned text keeps line ends from merging: a '\r' before a dropped reference becomes
    // '\n', so "x\r&#1;\ny" gives "x\n\ny", not a single CRLF. Drops that would join "]]>" in a
    // text write "]]&gt;" instead. A reference between two bytes of one UTF-8 character blocks the
    // pass. Declaring ISO-8859-1 allows it, because each byte is then a whole character.
    // Hexadecimal forms, a leading zero, zero and references outside element texts and values are
    // never touched.
    const Case cases[] = {
        { "in a double-quoted value", "<a x=\"Bell&#1;Pad\"/>", "<a x=\"BellPad\"/>", true },
        { "in a single-quoted value", "<a x='Bell&#31;Pad'/>", "<a x='BellPad'/>", true },
        { "in a text", "<a>Bell&#8;Pad</a>", "<a>BellPad</a>", true },
        { "the whole text", "<a>&#1;</a>", "<a></a>", true },
        { "several, among other references", "<a x=\"&amp;&#11;&#12;&quot;\">&#14;&lt;&#233;&#2;</a>",
          "<a x=\"&amp;&quot;\">&lt;&#233;</a>", true },
        { "after the declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a x=\"&#1;\"/>",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a x=\"\"/>", true },
        { "beside a comment and CDATA that keep theirs", "<a x=\"&#1;\"><!-- &#1; --><![CDATA[&#1;]]></a>",
          "<a x=\"\"><!-- &#1; --><![CDATA[&#1;]]></a>", true },
        { "a line end split in a text stays two", "<a>x\r&#1;\ny</a>", "<a>x\n\ny</a>", true },
        { "a line end split in a value stays two", "<a x=\"x\r&#1;&#2;\ny\"/>", "<a x=\"x\n\ny\"/>", true },
        { "']]>' joined in a text", "<a>]]&#1;>]&#1;]>]&#1;]&#2;></a>", "<a>]]&gt;]]&gt;]]&gt;</a>", true },
        { "after a whole UTF-8 character", "<a>\xc3\xa9&#1;</a>", "<a>\xc3\xa9</a>", true },
        { "between the halves of a UTF-8 character", "<a>\xc3&#1;\xa9</a>", unchanged, false },
        { "between two ISO-8859-1 characters", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xc3&#1;\xa9</a>",
          "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>\xc3\xa9</a>", true },

        { "zero", "<a>&#0;</a>", unchanged, false },
        { "hexadecimal", "<a x=\"&#x1;\">&#x1F;</a>", unchanged, false },
        { "leading zero", "<a>&#01;</a>", unchanged, false },
        { "tab", "<a x=\"&#9;\"/>", unchanged, true },
        { "line feed and carriage return", "<a>&#13;&#10;</a>", unchanged, true },
        { "space", "<a>&#32;</a>", unchanged, true },
        { "only in a comment", "<a><!--&#1;--></a>", unchanged, true },
        { "only in CDATA", "<a><![CDATA[&#1;]]></a>", unchanged, true },
        { "only in a processing instruction", "<a><?p &#1;?></a>", unchanged, false },
        { "unterminated at the end", "<a>&#1", unchanged, false },
        { "unterminated in a value", "<a x=\"&#1\"/>", unchanged, false },
        { "completing a broken reference", "<a>&amp&#1;;</a>", unchanged, false },
        { "completing a bare ampersand", "<a x=\"&&#1;#65;\"/>", unchanged, false },
        { "joining a tag", "<a><&#1;b/></a>", unchanged, false },
        { "before the root", "&#1;<a/>", unchanged, false },
        { "after the root", "<a/>&#1;", unchanged, false },
        { "with a DOCTYPE", "<!DOCTYPE a><a>&#1;</a>", unchanged, false },
    };
    // The description is streamed into each failure so a broken row can be named.
    for (const auto& c : cases)
    {
        EXPECT_EQ (cleaned (c.bytes), c.cleaned) << c.what;
        EXPECT_EQ (accepted (c.bytes), c.accepted) << c.what;
    }
}

TEST (XmlControlCharRefs, EveryControlCodeButTabLineFeedAndReturnIsLeftOut)
{
    // The range runs past 31 so printable codes 32 to 39 are covered too.
    for (int code = 1; code < 40; ++code)
    {
        const auto bytes = "<a x=\"a&#" + std::to_string (code) + ";b\"/>";
        // Code 31 is dropped, code 32 is kept, and the three whitespace codes below 32 are also
        // kept.
        const bool leftOut = code < 32 && code != 9 && code != 10 && code != 13;
        EXPECT_EQ (cleaned (bytes), leftOut ? std::optional<std::string> ("<a x=\"ab\"/>") : std::nullopt) << code;
        // Every code in the range is accepted in an attribute value, whether or not the pass drops
        // it.
        EXPECT_TRUE (accepted (bytes)) << code;
    }
}

// A UTF-16 document is read as it is, even where its bytes spell "&#1;": here the text
// U+2326 U+3B31.
TEST (XmlControlCharRefs, Utf16DocumentsAreReadAsTheyAre)
{
    // The FF FE prefix marks little-endian UTF-16, so each ASCII character is followed by a NUL
    // byte. The four bytes of "&#1;" are not spread out that way, so they pair into two code
    // units.
    const char bytes[] = "\xff\xfe<\0a\0>\0&#1;<\0/\0a\0>\0";
    // Subtracting one drops only the literal's final NUL, keeping the embedded NULs that a
    // C-string constructor would stop at.
    const std::string document (bytes, sizeof (bytes) - 1);
    EXPECT_EQ (cleaned (document), std::nullopt);
    const auto xml = rsq::platform::parseStrictXml (document.data(), document.size(), 100);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getAllSubText(), juce::String::charToString (0x2326) + juce::String::charToString (0x3b31));
}
