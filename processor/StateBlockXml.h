#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace rsq
{
// The state block's caps, far above what the program writes: the block holds one element per
// parameter (about six hundred) in about 25 KB of text.
inline constexpr std::size_t stateBlockTextByteLimit = std::size_t { 1 } << 20;
inline constexpr int stateBlockElementLimit = 1 << 14;

// The document of a host state block in the framework's binary XML format (a magic number, the
// text's length as a signed 32-bit number, the text): at least 9 bytes, the magic number, a length
// above 0; the text taken is the smaller of the length and the bytes after the header, up to a
// zero byte. A text longer than stateBlockTextByteLimit is refused; any other goes through the
// strict reader with stateBlockElementLimit. Null for anything refused.
std::unique_ptr<juce::XmlElement> readStateBlockXml (const void* data, std::size_t sizeInBytes);
} // namespace rsq
