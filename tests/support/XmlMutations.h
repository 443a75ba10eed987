#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace rsq::test
{
// Variants of a document the program wrote, hostile and harmless alike: the kinds of damage a disk,
// a transfer or a hand edit does, plus the markup that has made XML parsers hang or half-read.
inline std::string mutateXml (const std::string& seed, juce::Random& random)
{
    const auto pick = [&random] (int n) { return n > 0 ? random.nextInt (n) : 0; };
    const auto anywhere = [&] (const std::string& bytes) { return (std::size_t) pick ((int) bytes.size() + 1); };
    // The position just after a random '>' (inside an element's content), or the end.
    const auto afterSomeTag = [&] (const std::string& bytes) {
        const auto at = bytes.find ('>', anywhere (bytes));
        return at == std::string::npos ? bytes.size() : at + 1;
    };
    // The name of a random element of the document.
    const auto someName = [&] (const std::string& bytes) {
        auto at = bytes.find ('<', anywhere (bytes));
        while (at != std::string::npos && at + 1 < bytes.size() && (bytes[at + 1] == '?' || bytes[at + 1] == '/'))
            at = bytes.find ('<', at + 1);
        if (at == std::string::npos)
            return std::string ("Presets");
        const auto end = bytes.find_first_of (" />", at);
        return bytes.substr (at + 1, end == std::string::npos ? 1 : end - at - 1);
    };

    auto bytes = seed;
    switch (pick (13))
    {
        case 0: // truncated anywhere
            bytes.resize (anywhere (bytes));
            break;
        case 1: // bit flips
            for (int i = 0, n = 1 + pick (16); i < n && ! bytes.empty(); ++i)
                bytes[(std::size_t) pick ((int) bytes.size())] ^= (char) (1 << pick (8));
            break;
        case 2: // stray markup spliced in anywhere
        {
            static const std::string pieces[] = { "<", ">", "\"", "'", "&", "<!--", "-->", "<![CDATA[", "]]>",
                                                  "<?pi?>", "<?pi?>text", "</", "/>", "&#0;", "&#1;", "\xff",
                                                  "\xc3", std::string (1, '\0'), "<!DOCTYPE a>", "<x>",
                                                  "</x>", "&e;", "\xef\xbb\xbf" };
            for (int i = 0, n = 1 + pick (4); i < n; ++i)
                bytes.insert (anywhere (bytes), pieces[pick ((int) std::size (pieces))]);
            break;
        }
        case 3: // a processing instruction followed by text inside an element
            bytes.insert (afterSomeTag (bytes), pick (2) == 0 ? "<?pi?>text" : "<?xml-stylesheet href=\"a\"?>t");
            break;
        case 4: // a stray closing tag of an element the document has
            bytes.insert (afterSomeTag (bytes), "</" + someName (bytes) + ">");
            break;
        case 5: // a closing tag renamed
        {
            const auto at = bytes.find ("</", anywhere (bytes));
            if (at != std::string::npos)
                bytes.replace (at + 2, bytes.find ('>', at) - at - 2, someName (bytes));
            break;
        }
        case 6: // a chunk duplicated or removed
        {
            const auto from = anywhere (bytes);
            const auto length = (std::size_t) pick (2000);
            if (pick (2) == 0)
                bytes.insert (anywhere (bytes), bytes.substr (from, length));
            else
                bytes.erase (from, length);
            break;
        }
        case 7: // something after the root element
        {
            static const char* const tails[] = { "x", "<a/>", "</a>", "<?pi?>", "<!-- fine -->", "\r\n", "]]>" };
            bytes += tails[pick ((int) std::size (tails))];
            break;
        }
        case 8: // nesting around the limit
        {
            std::string open, close;
            for (int i = 0, n = 20 + pick (20); i < n; ++i)
            {
                open += "<n>";
                close += "</n>";
            }
            bytes.insert (afterSomeTag (bytes), open + close);
            break;
        }
        case 9: // values that are no finite numbers
        {
            static const char* const values[] = { "nan", "inf", "-inf", "1e999", "", "abc", "0x10" };
            for (auto at = bytes.find ("value=\""); at != std::string::npos; at = bytes.find ("value=\"", at + 1))
                if (pick (8) == 0)
                    bytes.replace (at + 7, bytes.find ('"', at + 7) - at - 7, values[pick ((int) std::size (values))]);
            break;
        }
        case 10: // harmless: comments and white space between elements
            for (int i = 0, n = 1 + pick (4); i < n; ++i)
                bytes.insert (afterSomeTag (bytes), pick (2) == 0 ? "<!-- note -->" : " \t\r\n");
            break;
        case 11: // references to control characters as the previous release wrote them, forms it
                 // never wrote, and what may stand beside them, most in attribute values
        {
            static const std::string pieces[] = { "&#1;", "&#8;", "&#11;", "&#31;", "&#1;&#2;", "&#0;", "&#01;",
                                                  "&#x1;", "&#9;", "&#32;", "&#1", "\r", "]]", ">", "&amp", "\xc3" };
            for (int i = 0, n = 1 + pick (4); i < n; ++i)
            {
                const auto value = bytes.find ("=\"", anywhere (bytes));
                const auto at = pick (3) > 0 && value != std::string::npos ? value + 2 : anywhere (bytes);
                bytes.insert (at, pieces[pick (i == 0 ? 5 : (int) std::size (pieces))]);
            }
            break;
        }
        default: // unchanged
            break;
    }
    return bytes;
}

inline std::vector<std::string> mutatedXmlCorpus (const std::string& seed, int count, juce::int64 randomSeed)
{
    juce::Random random (randomSeed);
    std::vector<std::string> corpus;
    corpus.reserve ((std::size_t) count);
    for (int i = 0; i < count; ++i)
        corpus.push_back (mutateXml (seed, random));
    return corpus;
}

// A state block in the framework's binary XML layout around the given text.
inline juce::MemoryBlock stateBlockAround (const std::string& text)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
    }
    return block;
}
} // namespace rsq::test
