#include "platform/XmlControlCharRefs.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace rsq::platform
{
namespace
{
constexpr auto npos = std::string_view::npos;

// The length of the reference at "at" when it is one the previous release wrote for a control
// character: "&#", one or two digits without a leading zero, ";", a code of 1-31 other than tab,
// line feed and carriage return. 0 for anything else.
std::size_t controlCharRefLength (std::string_view document, std::size_t at)
{
    const auto ref = document.substr (at, 5);
    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    if (ref.size() < 4 || ref[1] != '#' || ref[2] < '1' || ref[2] > '9')
        return 0;
    int code = ref[2] - '0';
    std::size_t length = 4;
    if (isDigit (ref[3]))
    {
        code = code * 10 + (ref[3] - '0');
        length = 5;
    }
    if (ref.size() < length || ref[length - 1] != ';')
        return 0;
    return code < 32 && code != 9 && code != 10 && code != 13 ? length : 0;
}

bool holdsControlCharRef (std::string_view document)
{
    for (auto at = document.find ('&'); at != npos; at = document.find ('&', at + 1))
        if (controlCharRefLength (document, at) > 0)
            return true;
    return false;
}

// The markup is found byte by byte only where every character XML gives meaning to is one byte:
// UTF-8 (with or without a byte-order mark), US-ASCII and ISO-8859-1. A zero among the first two
// bytes or a UTF-16 byte-order mark is how a UTF-16 document starts.
bool isAsciiCompatible (std::string_view document)
{
    const auto first = (unsigned char) document[0];
    return first != 0 && first != 0xfe && first != 0xff && (document.size() < 2 || document[1] != 0);
}

// Whether the declaration names ISO-8859-1, where every byte is a whole character.
bool declaresLatin1 (std::string_view document)
{
    if (! document.starts_with ("<?xml"))
        return false;
    const auto declaration = document.substr (0, document.find ("?>"));
    const auto name = declaration.find ("encoding");
    const auto open = declaration.find_first_of ("\"'", name == npos ? declaration.size() : name);
    if (open == npos)
        return false;
    const auto close = declaration.find (declaration[open], open + 1);
    const auto value = declaration.substr (open + 1, close == npos ? 0 : close - open - 1);
    constexpr std::string_view latin1 = "ISO-8859-1";
    return std::equal (value.begin(), value.end(), latin1.begin(), latin1.end(), [] (char a, char b) {
        return std::toupper ((unsigned char) a) == b;
    });
}

// Whether the bytes end with a whole UTF-8 sequence: leaving a reference out must not join the
// halves of a broken character into one.
bool endsWithWholeUtf8Char (std::string_view bytes)
{
    const auto isContinuation = [] (char c) { return ((unsigned char) c & 0xc0) == 0x80; };
    std::size_t continuation = 0;
    while (continuation < bytes.size() && continuation < 4 && isContinuation (bytes[bytes.size() - 1 - continuation]))
        ++continuation;
    if (continuation == bytes.size())
        return continuation == 0;
    const auto lead = (unsigned char) bytes[bytes.size() - 1 - continuation];
    const std::size_t expected = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 4;
    return continuation == expected;
}

// One pass over the document that knows just enough markup to tell texts and attribute values from
// comments, CDATA sections and processing instructions. Every construct it does not expect is one
// the reader refuses, so it gives up there and the unchanged bytes are refused.
class Cleaner
{
public:
    Cleaner (std::string_view documentToClean, bool isLatin1) : document (documentToClean), latin1 (isLatin1) {}

    std::optional<std::string> run()
    {
        for (std::size_t at = 0; at < document.size();)
        {
            const char c = document[at];
            if (c == '<')
                at = markup (at);
            else if (c == '&')
                at = depth > 0 ? reference (at) : npos; // text outside the root element
            else
                ++at;
            if (at == npos)
                return std::nullopt;
        }
        if (! removedAny)
            return std::nullopt;
        appendUpTo (document.size());
        return std::move (cleaned);
    }

private:
    std::string_view document;
    bool latin1;
    int depth = 0;
    bool removedAny = false;
    // The bytes up to "copied" are in "cleaned"; a reference was left out just before "copied" and
    // the bytes on either side are not yet joined while joinPending is set.
    std::string cleaned;
    std::size_t copied = 0;
    bool joinPending = false;

    // Past the first terminator from "from", or npos: the end of a comment, CDATA section or tag.
    std::size_t past (std::size_t from, std::string_view terminator) const
    {
        const auto end = document.find (terminator, from);
        return end == npos ? npos : end + terminator.size();
    }

    std::size_t markup (std::size_t at)
    {
        const auto rest = document.substr (at);
        if (rest.starts_with ("<!--"))
            return past (at + 4, "-->");
        if (rest.starts_with ("<![CDATA["))
            return past (at + 9, "]]>");
        if (rest.starts_with ("<?"))
            return past (at + 2, "?>");
        if (rest.starts_with ("<!"))
            return npos; // a DOCTYPE
        if (rest.starts_with ("</"))
        {
            --depth;
            return past (at + 2, ">");
        }
        return startTag (at + 1);
    }

    std::size_t startTag (std::size_t at)
    {
        while (at < document.size())
        {
            const char c = document[at];
            if (c == '>')
            {
                if (document[at - 1] != '/')
                    ++depth;
                return at + 1;
            }
            if (c == '<' || c == '&')
                return npos;
            at = c == '"' || c == '\'' ? attributeValue (at + 1, c) : at + 1;
        }
        return npos;
    }

    // Past the closing quote of the value from "at", or npos.
    std::size_t attributeValue (std::size_t at, char quote)
    {
        while (at < document.size())
        {
            const char c = document[at];
            if (c == quote)
                return at + 1;
            if (c == '<')
                return npos;
            at = c == '&' ? reference (at) : at + 1;
        }
        return npos;
    }

    // Past the reference at "at", left out when it is a control character's, or npos when the "&"
    // starts no reference: a reference must end with ";" before the next "&", so leaving one out
    // never completes an earlier broken one.
    std::size_t reference (std::size_t at)
    {
        const auto end = document.find_first_of ("&<>\"'; \t\r\n", at + 1);
        if (end == npos || document[end] != ';' || end == at + 1)
            return npos;
        if (controlCharRefLength (document, at) == 0)
            return end + 1;
        if (! latin1 && ! endsWithWholeUtf8Char (document.substr (copied, at - copied)))
            return npos;
        appendUpTo (at);
        copied = end + 1;
        joinPending = removedAny = true;
        return end + 1;
    }

    void appendUpTo (std::size_t end)
    {
        if (cleaned.empty())
            cleaned.reserve (document.size());
        auto from = copied;
        if (joinPending && from < end)
        {
            joinPending = false;
            const auto last = [this] (std::size_t n) {
                return cleaned.size() >= n ? std::string_view (cleaned).substr (cleaned.size() - n) : std::string_view();
            };
            // A lone CR reads as a line end: CR, reference, LF are two line ends, CR LF only one.
            if (document[from] == '\n' && last (1) == "\r")
                cleaned.back() = '\n';
            // "]]>" may not stand in a text; the reference means the same there and in a value.
            if (document[from] == '>' && last (2) == "]]")
            {
                cleaned += "&gt;";
                ++from;
            }
            else if (document.substr (from, std::min<std::size_t> (2, end - from)) == "]>" && last (1) == "]")
            {
                cleaned += "]&gt;";
                from += 2;
            }
        }
        cleaned.append (document.substr (from, end - from));
        copied = end;
    }
};
} // namespace

std::optional<std::string> withoutControlCharRefs (const void* data, std::size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return std::nullopt;
    const std::string_view document (static_cast<const char*> (data), sizeInBytes);
    if (! holdsControlCharRef (document) || ! isAsciiCompatible (document))
        return std::nullopt;
    return Cleaner (document, declaresLatin1 (document)).run();
}
} // namespace rsq::platform
