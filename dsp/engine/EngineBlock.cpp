/*
 * Renders one block with sample-accurate MIDI. The block is cut at each event's position, each cut
 * is rendered with the CPU-limited snapshot, and each event is then handled with its own copy of
 * that snapshot. For a note-on, the copy also carries chord data shared by all note-ons at the
 * same position, tracked in a BlockSplitState that lives for the block only.
 */
#include "dsp/engine/SynthEngine.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
bool isNoteOn (const juce::MidiMessageMetadata& event) noexcept
{
    // A note-on with zero velocity is not counted as a note-on here.
    return event.numBytes >= 3 && (event.data[0] & 0xF0) == 0x90 && event.data[2] != 0;
}
} // namespace

void SynthEngine::processBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                                const ParameterSnapshot& snapshot) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    ParameterSnapshot block = snapshot;
    block.limitForCpuQuality();
    // Set after limiting, so the block size is not touched by limitForCpuQuality.
    block.blockSize = blockSize;

    const int numSamples = buffer.getNumSamples();
    BlockSplitState split;

    for (const auto event : midi)
    {
        // Each event takes effect at its exact sample: render up to it, then hand it on.
        const int position = std::clamp (event.samplePosition, 0, numSamples);
        if (position > split.renderedUpTo)
        {
            renderSegment (buffer, split.renderedUpTo, position - split.renderedUpTo, block);
            split.renderedUpTo = position;
        }

        // Chord fields go into a per-event copy, so they never reach the snapshot used for
        // rendering.
        ParameterSnapshot eventSnapshot = block;
        if (isNoteOn (event))
            applyChordSteps (split, midi, position, event.data[1], block, eventSnapshot);

        handleMidiEvent (event.data, event.numBytes, eventSnapshot);
    }

    if (split.renderedUpTo < numSamples)
        renderSegment (buffer, split.renderedUpTo, numSamples - split.renderedUpTo, block);

    activeVoiceCount = countActiveVoices();
}

void SynthEngine::applyChordSteps (BlockSplitState& split, const juce::MidiBuffer& midi, int position, int key,
                                   const ParameterSnapshot& block, ParameterSnapshot& eventSnapshot) noexcept
{
    // Note-ons on one sample form a chord: its loudest note is protected from stealing, and a large
    // chord first hurries every releasing voice out of the way, once per position.
    auto& chord = split.chord;
    // Only the first note-on at a new position collects the chord; later ones at that position
    // reuse it.
    if (position != split.chordPosition)
    {
        chord = collectNoteOnsAtSample (midi, position, block);
        split.activeAtChordStart = chord.activeVoices;
        split.startedAtChord = 0;
        split.chordPosition = position;
    }

    chord.startedNotes = split.startedAtChord;
    // Example: with 2 voices active and the chord's third note arriving, 2 + 2 = 4 voices are
    // active, giving an estimate of clamp (3 + 4, 1, voiceCount).
    chord.activeVoices = std::clamp (split.activeAtChordStart + split.startedAtChord, 0, voiceCount);
    chord.voiceEstimate = std::clamp (chord.noteCount + chord.activeVoices, 1, voiceCount);
    eventSnapshot.chordNoteCount = chord.noteCount;
    eventSnapshot.chordVoiceEstimate = chord.voiceEstimate;
    eventSnapshot.protectedNote = chord.protectedNote;

    // The releasing voices are hurried only once per position, however many of the chord's notes
    // follow.
    if (chord.noteCount >= 3 && position != split.fastReleasePosition)
    {
        for (auto& voice : voices)
            voice.fastRelease();
        split.fastReleasePosition = position;
    }

    // Out-of-range keys do not count as started notes.
    if (key >= block.keyRangeLow && key <= block.keyRangeHigh)
        split.startedAtChord = std::min (split.startedAtChord + 1, voiceCount);
}
} // namespace rsq::dsp
