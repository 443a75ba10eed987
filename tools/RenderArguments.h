#pragma once

#include "OfflineRenderer.h"

#include <optional>

namespace rsq::tools
{
// What the command line asks of rsq_render.
struct RenderArguments
{
    RenderRequest request;
    juce::String outPath; // as given; checked by checkOutputTarget
    bool outGiven = false;
    bool verify = false;
    bool help = false;
    bool listParameters = false;
    bool listFactory = false;
    juce::String warnings; // from the preset file, one line each
};

// Reads and checks every argument; the preset file is read here too. Nothing, with a message that
// names the argument and what it accepts, on the first one that is wrong.
std::optional<RenderArguments> parseRenderArguments (const juce::StringArray& args, juce::String& error);

// "60@0:1.5:100,64@0.5:1" -> notes (velocity optional); false with a message on a bad entry.
bool parseNoteList (const juce::String& text, std::vector<RenderNote>& notes, juce::String& error);

// The text --help prints.
juce::String renderUsage();
} // namespace rsq::tools
