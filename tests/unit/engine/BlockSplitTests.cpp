/*
 * Checks how the engine splits a block at MIDI events and renders its segments. `processBlock`
 * starts each event at its exact sample and writes the output channels. `applyChordSteps` gives
 * every note-on the chord fields of its sample position, and `renderSegment` must give the same
 * output on its per-sample and block paths. Also covered are the output-stage decay and the
 * per-sample countdown of the quality hold.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rsq::dsp;
using namespace rsq::dsp::testing;

namespace
{
// Only the first oscillator is enabled, with one unison voice, so a single key gives one
// predictable voice.
ParameterSnapshot audiblePatch()
{
    ParameterSnapshot s;
    s.oscillators[0].level = 0.8f;
    s.oscillators[0].unisonVoices = 1;
    s.oscillators[1].enabled = false;
    s.oscillators[2].enabled = false;
    return s;
}

// All note-ons share one sample position, so the chord steps treat them as one chord.
juce::MidiBuffer chordAt (int position, std::initializer_list<std::pair<int, int>> keysAndVelocities)
{
    juce::MidiBuffer midi;
    for (auto [key, velocity] : keysAndVelocities)
        midi.addEvent (juce::MidiMessage::noteOn (1, key, static_cast<juce::uint8> (velocity)), position);
    return midi;
}

struct ChordFields
{
    int noteCount, voiceEstimate, protectedNote;
};

// Runs the chord steps over every note-on of the buffer, as the block split does, and hands each
// note to the engine; returns the chord fields each note-on received.
std::vector<ChordFields> runChordSteps (SynthEngine& engine, const juce::MidiBuffer& midi, const ParameterSnapshot& block,
                                        int numSamples)
{
    std::vector<ChordFields> fields;
    // A fresh split state per call, so a fast release from an earlier buffer cannot count as
    // already done.
    BlockSplitState split;
    for (const auto event : midi)
    {
        // Each event starts from the block's snapshot, so fields written for one note-on do not
        // carry into the next.
        ParameterSnapshot eventSnapshot = block;
        // Clamped to the range 0 to `numSamples` as the block split does; an event at 300 in a
        // 256-sample block lands at 256.
        const int position = std::clamp (event.samplePosition, 0, numSamples);
        if (event.getMessage().isNoteOn())
        {
            engine.applyChordSteps (split, midi, position, event.data[1], block, eventSnapshot);
            fields.push_back ({ eventSnapshot.chordNoteCount, eventSnapshot.chordVoiceEstimate, eventSnapshot.protectedNote });
        }
        // Every event is handed on, not only note-ons. Each note then already has a voice when the
        // next note's voice estimate is taken, which is why the estimates climb.
        engine.handleMidiEvent (event.data, event.numBytes, eventSnapshot);
    }
    return fields;
}
} // namespace

TEST (BlockSplit, EventsTakeEffectAtTheirExactSample)
{
    auto engine = makePreparedEngine (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 100);
    engine->processBlock (buffer, midi, audiblePatch());

    // Nothing may sound before the note's sample, not even a denormal, so the check is for exact
    // zero.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (buffer.getSample (0, i), 0.0f) << i;
    float peak = 0.0f;
    for (int i = 100; i < 256; ++i)
    {
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
        peak = std::max (peak, std::abs (buffer.getSample (0, i)));
    }
    // the default filter model (Sallen LP 12) passes roughly a quarter of the level
    EXPECT_GT (peak, 0.002f);
    EXPECT_LE (peak, 0.965f);
    EXPECT_EQ (engine->activeVoiceCount, 1);
}

TEST (BlockSplit, OutputChannelsBeyondStereoAreClearedAndMonoTakesTheLeft)
{
    for (int channels : { 1, 2, 3 })
    {
        auto engine = makePreparedEngine (48000.0, 128);
        // Every channel is first filled with 7, so any sample the engine leaves untouched would
        // show.
        juce::AudioBuffer<float> buffer (channels, 128);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 7.0f, 128);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
        auto patch = audiblePatch();
        // Hard left: the right channel stays close to silent, and a mono buffer must still carry
        // the left signal.
        patch.pan = -1.0f;
        engine->processBlock (buffer, midi, patch);
        EXPECT_GT (buffer.getMagnitude (0, 0, 128), 0.002f) << channels;
        if (channels >= 2)
        {
            EXPECT_LT (buffer.getMagnitude (1, 0, 128), 0.01f);
        }
        if (channels >= 3)
        {
            EXPECT_EQ (buffer.getMagnitude (2, 0, 128), 0.0f);
        }
    }
}

TEST (BlockSplit, ChordFieldsProtectTheLoudestNoteAndCountTheEstimate)
{
    struct Case { int keyOffset, rangeLow, rangeHigh; ChordFields expected[3]; bool fastRelease; };
    // clang-format off
    const Case cases[] {
        { 0,  0, 127, { { 3, 3, 67 }, { 3, 4, 67 }, { 3, 5, 67 } }, true },  // equal velocities: the higher key
        { 12, 0, 127, { { 3, 3, 79 }, { 3, 4, 79 }, { 3, 5, 79 } }, true },
        { 0,  0, 64,  { { 1, 1, 60 }, { 1, 2, 60 }, { 1, 2, 60 } }, false }, // only key 60 counts
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keyOffset * 1000 + c.rangeHigh);
        auto engine = makePreparedEngine();
        ParameterSnapshot block;
        send (*engine, block, 0x90, 40, 100);
        send (*engine, block, 0x80, 40, 0); // one voice in its release before the chord
        auto& releasing = *const_cast<SynthVoice*> (voiceForKey (*engine, 40));
        block.keyOffset = c.keyOffset;
        block.keyRangeLow = c.rangeLow;
        block.keyRangeHigh = c.rangeHigh;

        const auto midi = chordAt (10, { { 60, 100 }, { 67, 100 }, { 72, 64 } });
        const auto fields = runChordSteps (*engine, midi, block, 256);
        ASSERT_EQ (fields.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            // The release of key 40 is not counted: it is one of the active voices only once.
            EXPECT_EQ (fields[i].noteCount, c.expected[i].noteCount) << i;
            EXPECT_EQ (fields[i].voiceEstimate, c.expected[i].voiceEstimate + 1) << i;
            EXPECT_EQ (fields[i].protectedNote, c.expected[i].protectedNote) << i;
        }
        EXPECT_EQ (isFading (releasing), c.fastRelease);
    }
}

TEST (BlockSplit, FastReleaseRunsOncePerPositionBeforeTheChordStarts)
{
    auto engine = makePreparedEngine();
    ParameterSnapshot block;
    press (*engine, block, 40);
    release (*engine, block, 40);
    auto& first = *const_cast<SynthVoice*> (voiceForKey (*engine, 40));

    const auto midi = chordAt (10, { { 60, 100 }, { 64, 100 }, { 67, 100 } });
    // The same split state is shared by both calls at position 10, as it would be within one
    // block.
    BlockSplitState split;
    ParameterSnapshot eventSnapshot = block;
    engine->applyChordSteps (split, midi, 10, 60, block, eventSnapshot);
    EXPECT_TRUE (isFading (first));

    // A voice released between two notes of the same position is not hurried a second time.
    press (*engine, block, 50);
    release (*engine, block, 50);
    engine->applyChordSteps (split, midi, 10, 64, block, eventSnapshot);
    EXPECT_FALSE (isFading (*voiceForKey (*engine, 50)));
}

TEST (BlockSplit, SeparatePositionsAndClampedPositionsAreChordsOfTheirOwn)
{
    auto engine = makePreparedEngine();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.5f), 1);
    // This is clamped to 256. Because the chord lookup finds no note-on at 256, the protected note
    // is -1.
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.5f), 300); // beyond the block
    const auto fields = runChordSteps (*engine, midi, ParameterSnapshot {}, 256);
    ASSERT_EQ (fields.size(), 3u);
    EXPECT_EQ (fields[0].noteCount, 1);
    EXPECT_EQ (fields[0].protectedNote, 60);
    EXPECT_EQ (fields[1].noteCount, 1);
    EXPECT_EQ (fields[1].protectedNote, 64);
    // The estimate includes the voice key 60 started at sample 0.
    EXPECT_EQ (fields[1].voiceEstimate, 2);
    // Clamped to 256, where no note-on sits: a chord of one with no protected note.
    EXPECT_EQ (fields[2].noteCount, 1);
    EXPECT_EQ (fields[2].protectedNote, -1);
    EXPECT_EQ (fields[2].voiceEstimate, 3);
}

TEST (BlockSplit, ZeroLengthBlockStillHandsEventsOn)
{
    auto engine = makePreparedEngine();
    // A zero-length buffer renders nothing, but its note-on must still start a voice.
    juce::AudioBuffer<float> buffer (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 5);
    engine->processBlock (buffer, midi, audiblePatch());
    EXPECT_EQ (engine->activeVoiceCount, 1);
}

TEST (BlockSplit, SilentSegmentsStillRunTheOutputStage)
{
    auto engine = makePreparedEngine();
    // Seeds the first DC blocker's state, with no voice sounding.
    engine->outputState.dcBlockers[0] = { 0.0f, 0.5f };
    juce::AudioBuffer<float> buffer (2, 64);
    engine->renderSegment (buffer, 0, 64, ParameterSnapshot {});
    EXPECT_LT (engine->outputState.dcBlockers[0].lastOutput, 0.5f);
    // 600 samples take the per-sample path without any voice.
    juce::AudioBuffer<float> longBuffer (2, 600);
    longBuffer.clear();
    engine->renderSegment (longBuffer, 0, 600, ParameterSnapshot {});
    // y = x - x1 + 0.995 y1 with no input: the blocker's memory decays by 0.995 per sample.
    EXPECT_NEAR (engine->outputState.dcBlockers[0].lastOutput, 0.5f * std::pow (0.995f, 664.0f), 1e-4f);
}

TEST (BlockSplit, LongSegmentsOnThePerSamplePathMatchTheBlockPath)
{
    // 600 samples exceed the block path's 512 and run sample by sample; the same notes rendered
    // in two short segments take the block path. The engine's gains and output stage must agree.
    auto patch = audiblePatch();
    patch.oscillators[1].enabled = true;
    patch.oscillators[1].level = 0.5f;
    patch.oscillators[1].waveIndex = 6;
    patch.oscillators[1].unisonVoices = 4;
    // Both engines are prepared for 512-sample blocks: the 600-sample segment exceeds that and
    // runs per sample, while the two 300-sample segments fit and take the block path.
    auto perSample = makePreparedEngine (48000.0, 512);
    auto blockwise = makePreparedEngine (48000.0, 512);
    for (auto* engine : { perSample.get(), blockwise.get() })
        for (int key : { 48, 55, 64 })
            press (*engine, patch, key);

    juce::AudioBuffer<float> a (2, 600), b (2, 600);
    perSample->renderSegment (a, 0, 600, patch);
    blockwise->renderSegment (b, 0, 300, patch);
    blockwise->renderSegment (b, 300, 300, patch);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 600; ++i)
            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1e-5f) << ch << ":" << i;
    // Guards against the comparison passing only because both outputs are silent.
    EXPECT_GT (a.getMagnitude (0, 600), 0.01f);
}

TEST (BlockSplit, QualityHoldCountsDownPerRenderedSample)
{
    auto engine = makePreparedEngine();
    auto patch = audiblePatch();
    // Quality setting 0 makes a new note set a hold of 160 samples.
    patch.cpuQuality = 0;
    press (*engine, patch, 60);
    EXPECT_EQ (engine->qualityHoldSamples, 160);
    juce::AudioBuffer<float> buffer (2, 100);
    engine->renderSegment (buffer, 0, 100, patch);
    EXPECT_EQ (engine->qualityHoldSamples, 60);
    // 60 samples remain, so 100 more bring the hold to 0 rather than -40.
    engine->renderSegment (buffer, 0, 100, patch);
    EXPECT_EQ (engine->qualityHoldSamples, 0);
}
