#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// One run of the renderer program in a folder of its own.
struct RenderRun
{
    int exitCode = -1;
    std::string out, err;
    long peakMemoryKb = 0; // the process's peak resident size
};

// With interruptWhen, the run is sent SIGINT (Ctrl-C) once interruptWhen() holds, asked every few
// milliseconds while the run lasts. A run that ends first is not signalled.
RenderRun runRenderer (const juce::StringArray& args, const juce::File& workingFolder,
                       const std::function<bool()>& interruptWhen = {});
