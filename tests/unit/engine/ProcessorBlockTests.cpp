/*
 * Drives the processor one block at a time and checks its prepare guards, voice count, transport
 * and effects-kill edges, overload strikes and CPU meter, plus the static cost estimate and
 * adaptive-quality table. ScriptedClock is shared static state: every processor reads the same
 * tick counter, and makeProcessor resets the load to 0.1 each time it is called. Each test must
 * therefore call setLoad after its last makeProcessor call. runBlock feeds note-ons at sample 0
 * and reports the block's peak, so a result of exactly 0 means the block was silenced.
 */
#include "processor/ParameterWrites.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <gtest/gtest.h>

using rsq::dsp::ParameterSnapshot;

namespace
{
// A clock that advances by a chosen step on every reading, so that each block (one reading at its
// start, one at its end) takes exactly that long.
struct ScriptedClock
{
    // A million ticks per second makes one tick one microsecond, so stepTicks reads directly as a
    // block's duration in microseconds.
    static constexpr int64_t ticksPerSecond = 1000000;
    // Both counters are static inline, so they are shared by every processor and every test; ticks
    // is never reset, and only stepTicks is set by the tests.
    static inline int64_t ticks = 0;
    static inline int64_t stepTicks = 0;

    static int64_t now()
    {
        // Returns the reading before advancing, so two consecutive readings differ by exactly
        // stepTicks.
        const auto t = ticks;
        ticks += stepTicks;
        return t;
    }
    static rsq::platform::TickSource source() { return { &now, ticksPerSecond }; }
    // Each block then takes loadRatio times its own duration.
    static void setLoad (double loadRatio, int numSamples, double sampleRate)
    {
        // Truncated to whole ticks; for example, load 0.1 on 512 samples at 48 kHz gives 0.1 × 512
        // / 48000 × 1e6 = 1066.67, stored as 1066, and load 3.0 gives 32000 (32 ms for a 10.7 ms
        // block).
        stepTicks = static_cast<int64_t> (loadRatio * numSamples / sampleRate * ticksPerSecond);
    }
};

// Reports only the playing flag; the tests flip `playing` between blocks to create transport
// edges.
struct FakePlayHead final : juce::AudioPlayHead
{
    bool playing = false;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }
};

std::unique_ptr<RuvonaSovelQelAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType wrapper,
                                                            int blockSize = 512)
{
    // The wrapper type must be set before construction for the processor to pick it up; it is set
    // back to Undefined straight afterwards so later constructions do not inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setRateAndBufferSizeDetails (48000.0, blockSize);
    processor->prepareToPlay (48000.0, blockSize);
    // The scripted clock replaces the real one after prepareToPlay. The cheap 0.1 load that
    // follows keeps blocks from counting as slow unless a test asks for it.
    processor->setTickSource (ScriptedClock::source());
    ScriptedClock::setLoad (0.1, blockSize, 48000.0);
    return processor;
}

struct Block
{
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    explicit Block (int numSamples) : audio (2, numSamples) {}
};

// Note-ons use channel 1 and velocity 0.9. The returned magnitude is the peak over both channels
// and the whole block.
float runBlock (RuvonaSovelQelAudioProcessor& p, int numSamples, std::initializer_list<int> noteOnKeys = {})
{
    Block block (numSamples);
    for (int key : noteOnKeys)
        block.midi.addEvent (juce::MidiMessage::noteOn (1, key, 0.9f), 0);
    p.processBlock (block.audio, block.midi);
    return block.audio.getMagnitude (0, numSamples);
}

// The Undefined wrapper type stands for the plug-in case in these tests, in contrast with the
// stand-alone wrapper.
constexpr auto plugin = juce::AudioProcessor::wrapperType_Undefined;
constexpr auto standalone = juce::AudioProcessor::wrapperType_Standalone;
} // namespace

TEST (ProcessorBlock, PrepareGuardsAZeroRateAndBlock)
{
    auto p = makeProcessor (plugin);
    // A zero rate and a zero block fall back to 44100 Hz and a block of 1, and the voice count
    // reads zero.
    p->prepareToPlay (0.0, 0);
    EXPECT_EQ (p->engine.sampleRate, 44100.0);
    EXPECT_EQ (p->engine.blockSize, 1);
    EXPECT_EQ (p->activeVoiceCount.load(), 0);
}

TEST (ProcessorBlock, InitPatchSoundsAndCountsItsVoices)
{
    auto p = makeProcessor (plugin);
    EXPECT_GT (runBlock (*p, 512, { 60, 64 }), 0.01f);
    EXPECT_EQ (p->activeVoiceCount.load(), 2);
    // reset clears both the atomic count shown to the UI and the engine's own voices.
    p->reset();
    EXPECT_EQ (p->activeVoiceCount.load(), 0);
    EXPECT_EQ (p->engine.countActiveVoices(), 0);
}

TEST (ProcessorBlock, TransportStopDropsHostMidiButPlaysTheOnScreenKeyboard)
{
    auto p = makeProcessor (plugin);
    FakePlayHead head;
    p->setPlayHead (&head);
    head.playing = true;
    runBlock (*p, 512, { 60 });
    EXPECT_EQ (p->activeVoiceCount.load(), 1);

    head.playing = false;
    // The on-screen keyboard note 72 and the host note 64 arrive in the same block as the
    // playing-to-stopped edge. Only 72 survives, and the voice held from note 60 is gone too.
    p->getKeyboardState().noteOn (1, 72, 0.8f);
    runBlock (*p, 512, { 64 });
    ASSERT_EQ (p->engine.countActiveVoices(), 1);
    EXPECT_EQ (p->engine.findActiveVoice()->receivedKey, 72);

    // Only the playing-to-stopped edge acts.
    runBlock (*p, 512, { 65 });
    EXPECT_EQ (p->engine.countActiveVoices(), 2);
    // head is destroyed before p, so the play head is cleared first; otherwise the processor would
    // keep a pointer to a dead object during its destruction.
    p->setPlayHead (nullptr);
}

TEST (ProcessorBlock, FxKillActsOnItsRisingEdgeOnly)
{
    auto p = makeProcessor (plugin);
    runBlock (*p, 512);
    EXPECT_FALSE (p->engine.fxBypass);

    // The rising edge clears the rack and the effects' quality hold; a held kill does neither.
    p->fxRackKilled = true;
    p->engine.qualityHoldSamples = 1000;
    runBlock (*p, 512);
    EXPECT_TRUE (p->engine.fxBypass);
    EXPECT_EQ (p->engine.qualityHoldSamples, 0);
    p->engine.qualityHoldSamples = 1000;
    runBlock (*p, 512);
    // While the kill stays held, the hold only counts down by the block length, from 1000 to 488.
    EXPECT_EQ (p->engine.qualityHoldSamples, 1000 - 512);

    p->fxRackKilled = false;
    runBlock (*p, 512);
    // Clearing the kill lifts the bypass, which re-arms the edge for the next rising kill.
    EXPECT_FALSE (p->engine.fxBypass);
    p->fxRackKilled = true;
    p->engine.qualityHoldSamples = 1000;
    runBlock (*p, 512);
    EXPECT_EQ (p->engine.qualityHoldSamples, 0);
}

TEST (ProcessorBlock, OverloadStrikesSilenceOnlyTwoSlowBlocksInARow)
{
    auto p = makeProcessor (plugin);
    runBlock (*p, 512, { 60 });
    // Each slow block (3× real time) is followed by a cheap one, so no two slow blocks are
    // adjacent and the note keeps sounding.
    for (double load : { 3.0, 0.5, 3.0 })
    {
        ScriptedClock::setLoad (load, 512, 48000.0);
        EXPECT_GT (runBlock (*p, 512), 0.0f) << load;
    }
    EXPECT_EQ (p->activeVoiceCount.load(), 1);

    ScriptedClock::setLoad (3.0, 512, 48000.0);
    // This slow block directly follows the previous slow one, so the second strike silences the
    // block and frees every voice.
    EXPECT_EQ (runBlock (*p, 512), 0.0f);
    EXPECT_EQ (p->activeVoiceCount.load(), 0);
    EXPECT_EQ (p->engine.countActiveVoices(), 0);

    // More than 80 ms counts whatever the block length.
    ScriptedClock::setLoad (1.0, 512, 48000.0);
    runBlock (*p, 512, { 60 });
    // 81 ms against the 85.3 ms that 4096 samples last at 48 kHz is below real time, yet the first
    // such block is a strike and the second is silent.
    ScriptedClock::stepTicks = 81000;
    runBlock (*p, 4096);
    EXPECT_EQ (runBlock (*p, 4096), 0.0f);
}

TEST (ProcessorBlock, TinyBlocksAreJudgedTogetherUntilTheyMakeUpSixtyFourSamples)
{
    // A hiccup in one 1-sample block (five times its 21 us) among cheap ones: judged per block,
    // two such in a row would cut the note; judged over 64 samples, the stretch is light.
    {
        auto p = makeProcessor (plugin, 1);
        runBlock (*p, 1, { 60 });
        for (int i = 0; i < 1000; ++i)
        {
            // Slow 1-sample blocks take 104 ticks and cheap ones 2, so each 64-sample stretch
            // costs 2 × 104 + 62 × 2 = 332 µs against 1333 µs of audio, about a quarter of real
            // time.
            ScriptedClock::setLoad (i % 64 < 2 ? 5.0 : 0.1, 1, 48000.0);
            runBlock (*p, 1);
        }
        EXPECT_EQ (p->activeVoiceCount.load(), 1);
    }

    // Really overloaded tiny blocks still strike: the blocks that first add up to 64 samples at three
    // times real time make the first strike, the next ones the second, and the block completing
    // them is silent (1-sample blocks: 64 + 64; 48-sample blocks: 96 + 96).
    struct Case { int blockSize; int silencedAtBlock; };
    // Trace for 16-sample blocks: four blocks make the first 64 samples (strike one), four more
    // the second, so block 8 is silent. For 48-sample blocks, two blocks (96 samples) each time
    // give block 4.
    for (const auto& c : { Case { 1, 128 }, Case { 16, 8 }, Case { 48, 4 } })
    {
        SCOPED_TRACE (c.blockSize);
        auto p = makeProcessor (plugin);
        // The note is started at the default cheap load with a full 512-sample block before the
        // tiny-block load is set.
        runBlock (*p, 512, { 60 });
        ScriptedClock::setLoad (3.0, c.blockSize, 48000.0);
        for (int block = 1; block < c.silencedAtBlock; ++block)
            ASSERT_GT (runBlock (*p, c.blockSize), 0.0f) << block;
        EXPECT_EQ (runBlock (*p, c.blockSize), 0.0f);
        EXPECT_EQ (p->activeVoiceCount.load(), 0);
    }

    // A 64-sample block is judged on its own, as is a long block after a few tiny ones.
    {
        auto p = makeProcessor (plugin, 512);
        runBlock (*p, 64, { 60 });
        ScriptedClock::setLoad (3.0, 64, 48000.0);
        EXPECT_GT (runBlock (*p, 64), 0.0f);
        EXPECT_EQ (runBlock (*p, 64), 0.0f);

        // A new note is needed because the previous silenced block freed every voice. At the
        // 64-sample load of 4000 ticks, this 512-sample block runs at 0.375 real time and is not
        // slow.
        runBlock (*p, 512, { 60 });
        ScriptedClock::setLoad (3.0, 1, 48000.0);
        runBlock (*p, 1);
        ScriptedClock::setLoad (3.0, 512, 48000.0);
        // The slow 1-sample block before it does not combine with this 512-sample block: this one
        // is only the first strike.
        EXPECT_GT (runBlock (*p, 512), 0.0f);
        EXPECT_EQ (runBlock (*p, 512), 0.0f);
    }
}

TEST (ProcessorBlock, OverloadStrikesNeverCutStandaloneOrOfflineRendering)
{
    auto standaloneProcessor = makeProcessor (standalone);
    auto offline = makeProcessor (plugin);
    offline->setNonRealtime (true);
    // Both processors run at five times real time for five blocks, which would be silenced after
    // the second slow block in the plug-in case.
    for (auto* p : { standaloneProcessor.get(), offline.get() })
    {
        ScriptedClock::setLoad (5.0, 512, 48000.0);
        runBlock (*p, 512, { 60 });
        for (int i = 0; i < 4; ++i)
            EXPECT_GT (runBlock (*p, 512), 0.0f) << (p == offline.get() ? "offline" : "stand-alone");
        EXPECT_EQ (p->activeVoiceCount.load(), 1);
    }
}

TEST (ProcessorBlock, OfflineRenderingKeepsTheUsersSoundWhereRealTimeLowersIt)
{
    // 16 voices with four unison voices each: cost 4 × 0.78 × 16 + 6 × 2 = 61.9, and 32-sample
    // blocks: severe in real time (Eco, 4 voices, effects thinned).
    const auto fourVoiceUnison = [] (RuvonaSovelQelAudioProcessor& p)
    { rsq::params::setParameterValue (p.parameters, "oscA_unison_voices", 3.0f); };

    for (const bool offline : { true, false })
    {
        SCOPED_TRACE (offline ? "offline" : "real time");
        auto p = makeProcessor (plugin, 32);
        fourVoiceUnison (*p);
        p->setNonRealtime (offline);
        // The same patch on the engine alone, with the snapshot exactly as the user set it.
        auto reference = makeProcessor (plugin, 32);
        fourVoiceUnison (*reference);

        float largestDifference = 0.0f;
        for (int blockIndex = 0; blockIndex < 200; ++blockIndex)
        {
            Block block (32), expected (32);
            if (blockIndex == 0)
                for (int key = 48; key < 64; key += 2)
                {
                    // Eight note-ons, keys 48 to 62 in steps of 2, at sample offsets 0 to 14
                    // inside the first 32-sample block; the same events go to both sides.
                    block.midi.addEvent (juce::MidiMessage::noteOn (1, key, 0.9f), key - 48);
                    expected.midi.addEvent (juce::MidiMessage::noteOn (1, key, 0.9f), key - 48);
                }
            p->processBlock (block.audio, block.midi);
            reference->engine.processBlock (expected.audio, expected.midi, reference->parameterCache.fillSnapshot());
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 32; ++i)
                    largestDifference = std::max (largestDifference,
                                                  std::abs (block.audio.getSample (ch, i) - expected.audio.getSample (ch, i)));
        }

        if (offline)
        {
            // Offline, the output must match the reference bit for bit and keep all eight notes;
            // in real time the reduced patch differs audibly and plays at most four voices.
            EXPECT_EQ (largestDifference, 0.0f);
            EXPECT_EQ (p->activeVoiceCount.load(), 8);
        }
        else
        {
            EXPECT_GT (largestDifference, 0.01f);
            EXPECT_LE (p->activeVoiceCount.load(), 4);
        }
    }
}

TEST (ProcessorBlock, CpuMeterCadenceFollowsTheBlockSize)
{
    struct Case { int numSamples; int period; };
    for (const auto& c : { Case { 32, 16 }, Case { 100, 8 }, Case { 256, 1 } })
    {
        auto p = makeProcessor (plugin, c.numSamples);
        ScriptedClock::setLoad (0.5, c.numSamples, 48000.0);
        // The meter stays at zero for period − 1 blocks, so it updates on every 16th 32-sample
        // block, every 8th 100-sample block and every 256-sample block.
        for (int block = 1; block < c.period; ++block)
            runBlock (*p, c.numSamples);
        EXPECT_EQ (p->cpuLoadPercent.load(), 0.0f) << c.numSamples;
        runBlock (*p, c.numSamples);
        // 0.9 × 0 + 0.1 × 50 %
        EXPECT_NEAR (p->cpuLoadPercent.load(), 5.0f, 0.01f) << c.numSamples;
    }
}

TEST (AdaptiveQuality, RenderCostEstimate)
{
    ParameterSnapshot init;
    // Oscillator 0 is built by aggregate initialisation and then given its level; oscillators 1
    // and 2 are switched off, so the init patch costs 28.
    init.oscillators[0] = { true, 0, 2, 0, 0, 0, 0, 0, 0, 1 };
    init.oscillators[0].level = 0.72f;
    init.oscillators[1].enabled = false;
    init.oscillators[2].enabled = false;
    EXPECT_FLOAT_EQ (RuvonaSovelQelAudioProcessor::estimateRenderCost (init), 28.0f);

    auto superSaw = init;
    superSaw.oscillators[0].waveIndex = 6;
    superSaw.oscillators[0].unisonVoices = 8;
    EXPECT_NEAR (RuvonaSovelQelAudioProcessor::estimateRenderCost (superSaw), 159.2f, 1e-3f);

    auto effects = init;
    effects.fxSlots[0] = { true, 2, 0.5f, 1.0f, {} };
    effects.fxSlots[1] = { true, 1, 0.5f, 1.0f, {} };
    effects.fxSlots[2] = { true, 7, 0.5f, 1.0f, {} };
    // The three audible slots add 8 × 3.15 to the init cost of 28. The fourth slot's mix of 0.0001
    // adds nothing.
    effects.fxSlots[3] = { true, 2, 0.0001f, 1.0f, {} }; // inaudible
    EXPECT_NEAR (RuvonaSovelQelAudioProcessor::estimateRenderCost (effects), 28.0f + 8.0f * 3.15f, 1e-4f);
}

TEST (AdaptiveQuality, TriggersAndReductionsPerBuild)
{
    ParameterSnapshot init;
    init.oscillators[0] = { true, 0, 2, 0, 0, 0, 0, 0, 0, 1 };
    init.oscillators[0].level = 0.72f;
    init.oscillators[1].enabled = false;
    init.oscillators[2].enabled = false;
    // The slots stay disabled but every parameter is 1.0, so any thinning shows in mix and params
    // even on slots that do not play.
    init.fxSlots[0] = { false, 2, 1.0f, 1.0f, {} };
    init.fxSlots[0].params.fill (1.0f);
    init.fxSlots[1] = { false, 5, 1.0f, 1.0f, {} };
    init.fxSlots[1].params.fill (1.0f);
    auto superSaw = init;
    superSaw.oscillators[0].waveIndex = 6;
    superSaw.oscillators[0].unisonVoices = 8;

    struct Case
    {
        const char* name;
        const ParameterSnapshot* patch;
        double rate;
        int n;
        float cpu;
        bool plugin, editor;
        bool lowered;
        int quality, polyphony;
        float slotMix, reverbParam09, driveParam02;
    };
    // clang-format off
    const Case cases[] {
        { "init, plug-in",                 &init,     48000.0,  512, 50.0f, true,  true,  false, 2, 16, 1.0f,  1.0f,  1.0f },
        { "supersaw, plug-in: severe",     &superSaw, 48000.0,  512, 0.0f,  true,  false, true,  0, 4,  0.82f, 0.38f, 0.58f },
        { "stand-alone 128 @ 44.1k: mild", &init,     44100.0,  128, 50.0f, false, false, true,  1, 8,  0.92f, 0.55f, 0.75f },
        { "stand-alone at 192k: severe",   &init,     192000.0, 2048, 0.0f, false, false, true,  0, 6,  0.92f, 0.55f, 0.75f },
        { "plug-in at 192k: severe",       &init,     192000.0, 2048, 0.0f, true,  false, true,  0, 4,  0.82f, 0.38f, 0.58f },
        { "plug-in 64 @ 48k: severe",      &init,     48000.0,  64,  0.0f,  true,  false, true,  0, 4,  0.82f, 0.38f, 0.58f },
        { "plug-in, editor, 128: mild",    &init,     48000.0,  128, 0.0f,  true,  true,  true,  1, 6,  0.82f, 0.38f, 0.58f },
        { "plug-in, load 75: mild",        &init,     48000.0,  512, 75.0f, true,  false, true,  1, 6,  0.82f, 0.38f, 0.58f },
        { "stand-alone, load 83: mild",    &init,     48000.0,  512, 83.0f, false, false, true,  1, 8,  0.92f, 0.55f, 0.75f },
        { "stand-alone, supersaw: calm",   &superSaw, 48000.0,  512, 0.0f,  false, false, false, 2, 16, 1.0f,  1.0f,  1.0f },
        { "no rate",                       &superSaw, 1000.0,   64,  99.0f, true,  true,  false, 2, 16, 1.0f,  1.0f,  1.0f },
        { "empty block",                   &superSaw, 48000.0,  0,   99.0f, true,  true,  false, 2, 16, 1.0f,  1.0f,  1.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The arguments are rate, block size, CPU percent, plug-in flag and editor flag. In the
        // table, calm rows keep quality 2 and 16 voices, mild rows give 1 and severe rows 0.
        // Plug-ins drop to 6 (mild) or 4 (severe) voices with mix 0.82; stand-alone gives 8 or 6
        // voices with mix 0.92.
        const auto result = RuvonaSovelQelAudioProcessor::applyAdaptiveQuality (*c.patch, c.rate, c.n, c.cpu, c.plugin,
                                                                                c.editor);
        EXPECT_EQ (result.lowered, c.lowered);
        EXPECT_EQ (result.snapshot.cpuQuality, c.quality);
        EXPECT_EQ (result.snapshot.voicePolyphony, c.polyphony);
        EXPECT_FLOAT_EQ (result.snapshot.fxSlots[0].mix, c.slotMix);
        EXPECT_FLOAT_EQ (result.snapshot.fxSlots[0].params[8], c.reverbParam09);
        EXPECT_FLOAT_EQ (result.snapshot.fxSlots[1].params[1], c.driveParam02);
        // Checked in every row, including the unchanged ones: the saturator's quality never
        // exceeds the snapshot's CPU quality.
        EXPECT_LE (result.snapshot.saturator.quality, result.snapshot.cpuQuality);
    }
}
