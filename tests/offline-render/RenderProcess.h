#pragma once

#include <juce_core/juce_core.h>

// One run of the renderer program in a folder of its own.
struct RenderRun
{
    int exitCode = -1;
    std::string out, err;
    long peakMemoryKb = 0; // the process's peak resident size
};

RenderRun runRenderer (const juce::StringArray& args, const juce::File& workingFolder);
