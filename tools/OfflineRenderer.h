#pragma once

#include "MidiFileEvents.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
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

// The request's notes or MIDI file as messages in time order, with the rate, block size and length
// (last event plus tail) checked against the renderer's limits; nothing, with a message, when the
// input or a limit is wrong. The program calls this before it opens its output file.
std::optional<std::vector<TimedMessage>> renderEvents (const RenderRequest& request, juce::String& error);

// Renders the events through a fresh processor, offline, block by block into the sink, so the memory
// used does not grow with the length. The events must come from renderEvents for this request.
RenderOutcome renderBlocks (const RenderRequest& request, const std::vector<TimedMessage>& events,
                            const BlockSink& sink);
// The same, reading the events first.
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
