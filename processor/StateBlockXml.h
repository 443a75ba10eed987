#pragma once

#include "platform/StrictXml.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace rsq
{
// The state block's caps, far above what the program writes: the block holds one element per
// parameter (about six hundred) in about 25 KB of text.
inline constexpr std::size_t stateBlockTextByteLimit = std::size_t { 1 } << 20;
inline constexpr int stateBlockElementLimit = 1 << 14;

// The root element of the processor's state: the parameter state's type.
inline constexpr const char* stateBlockRootTag = "RuvonaSovelQelParameters";

// The document of a host state block in the framework's binary XML format (a magic number, the
// text's length as a signed 32-bit number, the text): at least 9 bytes, the magic number, a length
// above 0; the text taken is the smaller of the length and the bytes after the header, up to a
// zero byte. A text longer than stateBlockTextByteLimit is refused; any other goes through the
// strict reader with stateBlockElementLimit, which keeps of it only what the state holds: the root's
// four selection attributes and its PARAM children with their id and value. Not readable for
// anything refused; no root when the document's root is not stateBlockRootTag.
platform::KeptXml readStateBlockXml (const void* data, std::size_t sizeInBytes);
} // namespace rsq
