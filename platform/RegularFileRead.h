#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace rsq::platform
{
// The whole content of a regular file of at most maxBytes bytes, or nothing. Anything else (a
// missing file, a folder, a FIFO or device, a file that grows past the limit while it is read) gives
// nothing without blocking: a FIFO named like a preset must not hang the scan of a folder. Memory
// running out, for the content or in the kernel, throws std::bad_alloc instead.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, std::size_t maxBytes);
} // namespace rsq::platform
