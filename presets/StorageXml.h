#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace rsq::presets
{
// Size caps for reading, far above what the program writes: a full preset is 30 to 40 KB (the Init
// preset 30 KB; 40 KB when every value needs all its digits), a bank of a thousand 33 to 41 MB.
inline constexpr std::size_t presetFileByteLimit = std::size_t { 1 } << 20;
inline constexpr std::size_t bankFileByteLimit = std::size_t { 128 } << 20;

// Element caps, one element per 64 bytes of the size cap: a stored preset holds about 620 elements
// (a full parameter row is about 50 bytes), and building and dropping a value tree of a million
// elements would take seconds.
inline constexpr int presetFileElementLimit = (int) (presetFileByteLimit / 64);
inline constexpr int bankFileElementLimit = (int) (bankFileByteLimit / 64);

// Writes the element as JUCE's default XML document (declaration, attributes wrapped at 60 columns,
// CRLF, UTF-8 without byte-order mark) into a temporary file beside the target and renames it over
// the target only once every byte is written, so a failed write leaves the old file as it was.
// Characters XML does not allow (control characters a name may have been pasted with) are left out,
// so that every file written reads back.
bool writeStorageXml (const juce::XmlElement& element, const juce::File& file);
} // namespace rsq::presets
