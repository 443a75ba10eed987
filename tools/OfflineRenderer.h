#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace rsq::tools
{
// One note of a note list: key, start and length in seconds, velocity 1..127.
struct RenderNote
{
    int key = 60;
    double startSeconds = 0.0;
    double lengthSeconds = 1.0;
    int velocity = 100;
};

struct RenderRequest
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = 1.0;      // rendered after the last event
    bool standalone = false;       // render as the stand-alone program instead of the plug-in
    std::vector<RenderNote> notes; // used when midiFile is not set
    juce::File midiFile;
    // Parameter id -> value text (a number in plain units, or a choice's text or index), applied after
    // the Init patch. Ids are case-sensitive.
    juce::StringPairArray parameterValues { false };
};

// Takes each rendered block in order; returning false stops the render.
using BlockSink = std::function<bool (const juce::AudioBuffer<float>& block, int numSamples)>;

struct RenderOutcome
{
    bool ok = false;
    juce::String message; // warnings, then the error when not ok; each line ends with a newline
    juce::int64 numSamples = 0;
};

// Renders the request through a fresh processor, offline, block by block into the sink. The length
// (last event plus tail) is checked against the renderer's limit before anything is rendered, so
// the memory used does not grow with it.
RenderOutcome renderBlocks (const RenderRequest& request, const BlockSink& sink);

struct RenderResult
{
    bool ok = false;
    juce::String message;
    juce::AudioBuffer<float> audio;
};

// The whole render in memory: for short renders in tests.
RenderResult render (const RenderRequest& request);
} // namespace rsq::tools
