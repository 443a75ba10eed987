/*
 * Brings text and element trees down to the characters XML 1.0 allows. Each filter scans first and
 * returns its input untouched when nothing is refused, rebuilding only when needed. The element
 * functions recurse through children, checking or rewriting attribute values and the text of text
 * elements.
 */
#include "platform/XmlChars.h"

namespace rsq::platform
{
namespace
{
bool hasOnlyXmlChars (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (! isXmlChar (p.getAndAdvance()))
            return false;
    return true;
}
} // namespace

juce::String withOnlyXmlChars (const juce::String& text)
{
    // The common case hands back the same string, so a document without refused characters is
    // written exactly as before.
    if (hasOnlyXmlChars (text))
        return text;
    juce::String kept;
    // Reserving the input's full UTF-8 size covers the result, which can only be shorter.
    kept.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); isXmlChar (c))
            kept += juce::String::charToString (c);
    return kept;
}

bool isXmlChar (juce::juce_wchar c) noexcept
{
    const auto code = (juce::uint32) c;
    if (code < 0x20)
        return code == 0x09 || code == 0x0a || code == 0x0d;
    // For example, 0xFFFE and 0xD800 give false, 0x10000 gives true, and anything above 0x10FFFF
    // is refused.
    return (code < 0xd800 || (code > 0xdfff && code < 0xfffe)) || (code > 0xffff && code <= 0x10ffff);
}

bool hasOnlyXmlChars (const juce::XmlElement& element)
{
    if (element.isTextElement())
        return hasOnlyXmlChars (element.getText());
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! hasOnlyXmlChars (element.getAttributeValue (i)))
            return false;
    for (const auto* child : element.getChildIterator())
        if (! hasOnlyXmlChars (*child))
            return false;
    return true;
}

void removeNonXmlChars (juce::XmlElement& element)
{
    if (element.isTextElement())
    {
        element.setText (withOnlyXmlChars (element.getText()));
        return;
    }
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (const auto value = element.getAttributeValue (i); ! hasOnlyXmlChars (value))
            element.setAttribute (element.getAttributeName (i), withOnlyXmlChars (value));
    for (auto* child : element.getChildIterator())
        removeNonXmlChars (*child);
}
} // namespace rsq::platform
