#pragma once

#include <juce_core/juce_core.h>

// One run of the renderer program in a folder of its own.
struct RenderRun
{
    int exitCode = -1;
    std::string out, err;
    long peakMemoryKb = 0; // the process's peak resident size
};

// With interruptAfterMs, the run is sent SIGINT (Ctrl-C) after that many milliseconds.
RenderRun runRenderer (const juce::StringArray& args, const juce::File& workingFolder, int interruptAfterMs = -1);
