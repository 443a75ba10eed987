#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace rsq::platform
{
// The previous release wrote a control character typed or pasted into a name as JUCE writes it, a
// reference such as "&#1;" (decimal, no leading zeros), which XML 1.0 does not allow: such a preset,
// bank or host project would be refused whole. This gives the document with every such reference to
// U+0001-U+001F other than tab, line feed and carriage return left out of its texts and quoted
// attribute values, as the writer now leaves the character out; comments, CDATA sections and
// processing instructions keep their bytes. The result reads as if each reference resolved to
// nothing: a line end it split stays two line ends, and a "]]>" it would join is written with "&gt;".
//
// Gives nothing, so the caller reads its own bytes without a copy, when the document holds no such
// reference, is not in an ASCII-compatible encoding (UTF-16 is read as it is), or is refused anyway
// (malformed markup or references around the reference, a reference outside the root element, a
// DOCTYPE): the reader then refuses the unchanged bytes as before. Linear in the size; a document
// without "&#" costs one quick scan.
std::optional<std::string> withoutControlCharRefs (const void* data, std::size_t sizeInBytes);
} // namespace rsq::platform
