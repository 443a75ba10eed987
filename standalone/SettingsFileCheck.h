#pragma once

#include <juce_core/juce_core.h>

namespace rsq::standalone
{
// JUCE's settings file reads its XML, and the audio device setup stored in it, with JUCE's own
// parser, which hangs on some malformed documents. This puts the file through the strict reader
// first: true when there is no file yet, or when the file is a regular file of at most 1 MB holding
// a well-formed document whose "audioSetup" value, when stored as text, is one too. When it gives
// false the program runs without a settings file and leaves the file as it is.
bool isReadableSettingsFile (const juce::File& file);
} // namespace rsq::standalone
