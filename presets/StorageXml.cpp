#include "presets/StorageXml.h"

#include "platform/AtomicFileWrite.h"
#include "platform/RegularFileRead.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace rsq::presets
{
namespace
{
bool startsWith (const char* p, const char* prefix) { return std::strncmp (p, prefix, std::strlen (prefix)) == 0; }

// True when the document holds a DOCTYPE in any letter case, anywhere (comments included).
bool hasDoctype (const char* text)
{
    for (auto* p = std::strchr (text, '<'); p != nullptr; p = std::strchr (p + 1, '<'))
        if (p[1] == '!' && strncasecmp (p + 2, "doctype", 7) == 0)
            return true;
    return false;
}

// An upper bound of the element nesting that JUCE's parser would reach: comments, CDATA and
// processing instructions are skipped as the parser skips them, quoted attribute values may hold
// ">" and "/>", and an unterminated construct ends the scan (the parser fails there too).
int deepestNesting (const char* p)
{
    int depth = 0, deepest = 0;
    const auto skipPast = [&p] (const char* terminator) {
        const auto* at = std::strstr (p, terminator);
        p = at != nullptr ? at + std::strlen (terminator) : nullptr;
        return p != nullptr;
    };

    while ((p = std::strchr (p, '<')) != nullptr)
    {
        if (startsWith (p, "<!--"))
        {
            if (! skipPast ("-->"))
                break;
        }
        else if (startsWith (p, "<![CDATA["))
        {
            if (! skipPast ("]]>"))
                break;
        }
        else if (p[1] == '?')
        {
            if (! skipPast ("?>"))
                break;
        }
        else if (p[1] == '/' || p[1] == '!')
        {
            if (p[1] == '/')
                --depth;
            if (! skipPast (">"))
                break;
        }
        else
        {
            // An opening tag: find its end outside quotes; "/>" closes it at once.
            char quote = 0, previous = 0;
            for (++p; *p != 0 && (quote != 0 || *p != '>'); ++p)
            {
                if (quote != 0)
                    quote = *p == quote ? 0 : quote;
                else if (*p == '"' || *p == '\'')
                    quote = *p;
                previous = *p;
            }
            if (previous != '/')
                deepest = std::max (deepest, ++depth);
            if (*p == 0)
                break;
            ++p;
        }
    }
    return deepest;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStorageXml (const juce::String& text)
{
    // A DOCTYPE may name outside files or define entities that expand without bound.
    const auto* raw = text.toRawUTF8();
    if (hasDoctype (raw) || deepestNesting (raw) > storageXmlDepthLimit)
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> readStorageXml (const juce::File& file, std::size_t byteLimit)
{
    const auto content = platform::readRegularFile (file, byteLimit);
    if (! content.has_value())
        return {};

    return parseStorageXml (juce::String::createStringFromData (content->getData(), (int) content->getSize()));
}

bool writeStorageXml (const juce::XmlElement& element, const juce::File& file)
{
    return platform::writeTextAtomically (file, element.toString(), "\r\n");
}
} // namespace rsq::presets
