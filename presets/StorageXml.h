#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace rsq::presets
{
// Size caps for reading, far above what the program writes: a full preset is about 47 KB, a bank of
// a thousand presets about 47 MB.
inline constexpr std::size_t presetFileByteLimit = std::size_t { 1 } << 20;
inline constexpr std::size_t bankFileByteLimit = std::size_t { 128 } << 20;

// The reader of every preset-storage XML file (preset, user-folder scan, bank, override): reads
// only a regular file of at most byteLimit bytes and gives it to the strict reader, which refuses
// anything but a well-formed document. Gives null for anything refused.
std::unique_ptr<juce::XmlElement> readStorageXml (const juce::File& file, std::size_t byteLimit);

// Writes the element as JUCE's default XML document (declaration, attributes wrapped at 60 columns,
// CRLF, UTF-8 without byte-order mark) into a temporary file beside the target and renames it over
// the target only once every byte is written, so a failed write leaves the old file as it was.
bool writeStorageXml (const juce::XmlElement& element, const juce::File& file);
} // namespace rsq::presets
