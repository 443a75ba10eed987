#pragma once

#include <juce_core/juce_core.h>

namespace rsq::platform
{
// Whether XML 1.0 allows the character in a document: tab, line feed, carriage return, and the
// rest of Unicode except the other control characters below space, the surrogates, U+FFFE and U+FFFF.
bool isXmlChar (juce::juce_wchar c) noexcept;

// JUCE writes a control character such as U+0001 as "&#1;", which no XML 1.0 reader accepts, so a
// name pasted with one would make its file unreadable. Before a document is written, these remove
// every character XML does not allow from the element's attribute values and texts, at every depth;
// a document without such characters is left as it is, so it is written byte for byte as before.
bool hasOnlyXmlChars (const juce::XmlElement& element);
void removeNonXmlChars (juce::XmlElement& element);

// The text as a document written by the above holds it.
juce::String withOnlyXmlChars (const juce::String& text);
} // namespace rsq::platform
