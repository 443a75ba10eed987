/*
 * Turns a render request into time-ordered MIDI messages and plays them through a fresh
 * synthesizer processor, offline, block by block. renderEvents reads the messages from the MIDI
 * file or builds them from the note list, sorts them and checks the request's limits. renderBlocks
 * checks the same limits again, builds and prepares the processor, applies the parameter values,
 * and hands each block, with the events that fall in it, to the sink. render keeps every block and
 * joins them into one buffer in memory.
 */
#include "OfflineRenderer.h"

#include "ParameterValues.h"
#include "RenderLimits.h"
#include "TextChecks.h"
#include "processor/ParameterWrites.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace rsq::tools
{
namespace
{
// Each note gives a note-on at its start and a note-off at start plus length, both on channel 1,
// with key and velocity clamped to the limits, so a key of 200 plays as 127. The result is in note
// order, and renderEvents sorts it.
std::vector<TimedMessage> eventsFromNotes (const std::vector<RenderNote>& notes)
{
    std::vector<TimedMessage> events;
    for (const auto& n : notes)
    {
        const auto key = juce::jlimit (minKey, maxKey, n.key);
        const auto velocity = static_cast<juce::uint8> (juce::jlimit (minVelocity, maxVelocity, n.velocity));
        events.push_back ({ n.startSeconds, juce::MidiMessage::noteOn (1, key, velocity) });
        events.push_back ({ n.startSeconds + n.lengthSeconds, juce::MidiMessage::noteOff (1, key) });
    }
    return events;
}

// An unknown id adds a warning line and is skipped. A value its parameter refuses stops here with
// the error, leaving the values already applied in place and the outcome not ok.
bool applyParameterValues (juce::AudioProcessorValueTreeState& state, const juce::StringPairArray& values,
                           juce::String& message)
{
    for (const auto& id : values.getAllKeys())
    {
        const auto* spec = params::findParameterSpec (id);
        if (spec == nullptr)
        {
            message << "warning: unknown parameter " << printable (id) << " ignored\n";
            continue;
        }
        juce::String error;
        const auto plain = plainValueFor (*spec, values[id], error);
        if (! plain)
        {
            message << error << '\n';
            return false;
        }
        params::setParameterValue (state, id, *plain);
    }
    return true;
}

// Only the first failed check is reported. Each range is written as the negation of being inside
// it, so a NaN rate, tail or length fails too. A last event at 3599.5 s with a 1 s tail gives
// 3600.5 s and is refused. The result is true only if error is still empty, so error must be empty
// on entry.
bool checkRequest (const RenderRequest& request, double lastEventSeconds, juce::String& error)
{
    const double seconds = lastEventSeconds + request.tailSeconds;
    if (! (request.sampleRate >= minSampleRate && request.sampleRate <= maxSampleRate))
        error = "sample rate must be from " + juce::String (minSampleRate) + " to " + juce::String (maxSampleRate) + " Hz";
    else if (request.blockSize < minBlockSize || request.blockSize > maxBlockSize)
        error = "block size must be from " + juce::String (minBlockSize) + " to " + juce::String (maxBlockSize);
    else if (! (request.tailSeconds >= 0.0))
        error = "the tail must be a length of 0 seconds or more";
    else if (! (seconds <= maxRenderSeconds))
        error = "the render would be " + juce::String (seconds, 1) + " s long; the limit is "
                + juce::String (maxRenderSeconds, 0) + " s (last event plus tail)";
    return error.isEmpty();
}
} // namespace

std::optional<std::vector<TimedMessage>> renderEvents (const RenderRequest& request, juce::String& error)
{
    std::vector<TimedMessage> events;
    if (request.midiFile != juce::File())
    {
        if (! eventsFromMidiFile (request.midiFile, events, error))
            return std::nullopt;
    }
    else
    {
        events = eventsFromNotes (request.notes);
    }
    // A stable sort keeps list order among messages at the same time. For notes on one key at 0..1
    // s and then 1..2 s, the first note's note-off stays before the second's note-on, so the
    // second note is not cut off.
    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedMessage& a, const TimedMessage& b) { return a.seconds < b.seconds; });
    // After the sort the last message is the latest; with no messages, the render is only the
    // tail.
    if (! checkRequest (request, events.empty() ? 0.0 : events.back().seconds, error))
        return std::nullopt;
    return events;
}

RenderOutcome renderBlocks (const RenderRequest& request, const BlockSink& sink)
{
    juce::String error;
    const auto events = renderEvents (request, error);
    if (! events)
    {
        RenderOutcome outcome;
        outcome.message << error << '\n';
        return outcome;
    }
    return renderBlocks (request, *events, sink);
}

// The limits are checked again because events may be handed in directly. The last event is taken
// as the latest, which holds for events from renderEvents.
RenderOutcome renderBlocks (const RenderRequest& request, const std::vector<TimedMessage>& events,
                            const BlockSink& sink)
{
    RenderOutcome outcome;
    const double lastEvent = events.empty() ? 0.0 : events.back().seconds;
    if (juce::String error; ! checkRequest (request, lastEvent, error))
    {
        outcome.message << error << '\n';
        return outcome;
    }
    const double rate = request.sampleRate;
    const int blockSize = request.blockSize;
    // Less a millionth of a sample, so that 0.3 s at 48 kHz is 14400 samples and not 14401.
    const auto totalSamples = static_cast<juce::int64> (std::ceil ((lastEvent + request.tailSeconds) * rate - 1.0e-6));

    // The next processor constructed reads the wrapper type, so it is set just before construction
    // and reset right after for later processors.
    juce::AudioProcessor::setTypeOfNextNewPlugin (request.standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                     : juce::AudioProcessor::wrapperType_Undefined);
    // No preset folder: the render plays no user preset or bank, and leaves the user's files alone.
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor> (juce::File());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    if (! applyParameterValues (processor->parameters, request.parameterValues, outcome.message))
        return outcome;
    processor->setNonRealtime (true);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    size_t nextEvent = 0;
    // Each pass renders at most blockSize samples. For 14400 samples in 512-sample blocks there
    // are 28 full blocks and a last one of 64, for which the buffer is shrunk without
    // reallocating.
    for (juce::int64 start = 0; start < totalSamples; start += blockSize)
    {
        const int n = static_cast<int> (juce::jmin<juce::int64> (blockSize, totalSamples - start));
        block.setSize (2, n, false, false, true);
        midi.clear();
        while (nextEvent < events.size())
        {
            // This is the event's sample in the whole render, less the block's start. An event at
            // or beyond totalSamples is never played. One before the block, such as a negative
            // time, goes at its first sample.
            const auto position = std::llround (events[nextEvent].seconds * rate) - start;
            if (position >= n)
                break;
            midi.addEvent (events[nextEvent].message, static_cast<int> (juce::jmax<juce::int64> (0, position)));
            ++nextEvent;
        }
        processor->processBlock (block, midi);
        // A sink returning false stops the render. The processor is released, and the outcome
        // stays not ok with numSamples 0.
        if (! sink (block, n))
        {
            processor->releaseResources();
            return outcome;
        }
    }
    processor->releaseResources();
    outcome.ok = true;
    outcome.numSamples = totalSamples;
    return outcome;
}

RenderResult render (const RenderRequest& request)
{
    RenderResult result;
    std::vector<juce::AudioBuffer<float>> blocks;
    // The block buffer is reused on every pass, so each block is copied out. This sink never stops
    // the render, so when ok is false no block was rendered and the audio is empty.
    const auto outcome = renderBlocks (request, [&] (const juce::AudioBuffer<float>& block, int n) {
        blocks.emplace_back (2, n);
        for (int ch = 0; ch < 2; ++ch)
            blocks.back().copyFrom (ch, 0, block, ch, 0, n);
        return true;
    });
    result.ok = outcome.ok;
    result.message = outcome.message;
    result.audio.setSize (2, static_cast<int> (outcome.numSamples));
    int position = 0;
    for (const auto& b : blocks)
    {
        for (int ch = 0; ch < 2; ++ch)
            result.audio.copyFrom (ch, position, b, ch, 0, b.getNumSamples());
        position += b.getNumSamples();
    }
    return result;
}
} // namespace rsq::tools
