#pragma once

#include <juce_core/juce_core.h>

namespace rsq::platform
{
// Writes the text as UTF-8 without byte-order mark, every "\n" written as lineEnd, into a hidden
// temporary file beside the target, and renames it over the target only once every byte is written:
// a failed write (a full disk, a missing folder) leaves the old file as it was. juce::File's own
// replaceWithText ignores a failed write and would put a cut-short file in place.
bool writeTextAtomically (const juce::File& file, const juce::String& text, const char* lineEnd);
} // namespace rsq::platform
