// Counts heap allocations while the processor renders blocks full of MIDI: notes at distinct
// positions, chords, steals, controllers, pitch bend, pressure, the on-screen keyboard, the panic,
// the transport-stop, kill and overload paths, the per-sample effect-modulation path, and the effects
// rack with type changes, bypass toggles and slot-parameter automation on all six slots. A second,
// scripted performance plays the heavy patch as a user would: notes, chords, pitch bend,
// controllers, automation and patch edits, quality switches, transport stop and start, the
// effects kill, shorter host blocks, at two sample rates. Runs as its own program because it
// replaces the global allocation functions.

#include "CountingAllocator.h"
#include "bench/HeavyPatch.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
int64_t slowClockTicks = 0;
int64_t slowClock()
{
    // Every reading is 100 ms after the previous one: each block overruns.
    return slowClockTicks += 100000;
}

int64_t frozenClock()
{
    return 0; // every block takes no time: the load meter stays at 0
}

struct TogglingPlayHead final : juce::AudioPlayHead
{
    bool playing = true;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        return info;
    }
};

void setPlainValue (RuvonaSovelQelAudioProcessor& p, const char* id, float value)
{
    if (auto* parameter = p.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Fills a buffer with n note-ons at distinct positions, a chord, controllers and note-offs.
void fillBusyMidi (juce::MidiBuffer& midi, int numSamples, int baseKey)
{
    midi.clear();
    for (int e = 0; e < 48; ++e)
        midi.addEvent (juce::MidiMessage::noteOn (1, baseKey + e % 24, static_cast<juce::uint8> (20 + e)),
                       e * numSamples / 64);
    for (int key : { 36, 40, 43, 47 })
        midi.addEvent (juce::MidiMessage::noteOn (1, key, 0.7f), numSamples / 2);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20), 5);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 7);
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 50), 9);
    midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 70), 11);
    for (int e = 0; e < 24; ++e)
        midi.addEvent (juce::MidiMessage::noteOff (1, baseKey + e), numSamples - 1 - e);
}

// What happens at one block of the scripted performance. MIDI cues land in the block itself;
// parameter and flag cues are made between blocks, as the message thread would.
enum class Cue
{
    notes,          // eight single notes at distinct positions, from key `value`
    chord,          // eight note-ons on one sample, from key `value`
    releaseAll,     // note-offs for every key the script has pressed
    pitchBend,      // a bend to `value` (0..16383) in four steps over the block
    controllers,    // mod wheel, CC 2, 11 and 74 to `value`, plus channel and key pressure
    sustainPedal,   // CC 64 to `value`
    heavyPatch,     // the three-stack, two-heavy-filter patch with all routes
    quality,        // cpu_quality to `value`
    filterModels,   // filter 1 and 2 models to `value` and `value` + 1
    unisonVoices,   // every oscillator's unison choice to `value`
    insertType,     // insert type `value`
    fxRouteTargets, // routes 11 and 12 onto effect targets (the per-sample effect path)
    transportStop,
    transportStart,
    killOn,
    killOff,
    shortBlocks,    // host blocks of `value` samples from here on
};

struct ScriptedCue
{
    int block;
    Cue cue;
    int value;
};

// clang-format off
constexpr ScriptedCue performance[] = {
    // block cue                    value
    {   0, Cue::notes,              48 },
    {   3, Cue::pitchBend,          16383 },
    {   5, Cue::controllers,        100 },
    {   6, Cue::chord,              55 },
    {   8, Cue::heavyPatch,         0 },
    {   9, Cue::chord,              43 },
    {  12, Cue::pitchBend,          0 },
    {  14, Cue::quality,            0 },
    {  15, Cue::chord,              60 },
    {  18, Cue::quality,            1 },
    {  19, Cue::sustainPedal,       127 },
    {  20, Cue::releaseAll,         0 },
    {  21, Cue::notes,              36 },
    {  22, Cue::sustainPedal,       0 },
    {  24, Cue::filterModels,       18 }, // MS20 Lowpass into MS20 Highpass
    {  25, Cue::chord,              50 },
    {  27, Cue::quality,            2 },
    {  28, Cue::unisonVoices,       3 },
    {  29, Cue::insertType,         15 }, // Serial LP HP
    {  30, Cue::chord,              62 },
    {  32, Cue::fxRouteTargets,     0 },
    {  33, Cue::notes,              70 },
    {  35, Cue::transportStop,      0 },
    {  36, Cue::notes,              40 }, // dropped with the stopped transport's MIDI
    {  38, Cue::transportStart,     0 },
    {  39, Cue::chord,              45 },
    {  41, Cue::killOn,             0 },
    {  42, Cue::chord,              52 },
    {  44, Cue::killOff,            0 },
    {  45, Cue::filterModels,       48 }, // Diode SVF 24 Lite into MG Ladder 24 Lite
    {  46, Cue::quality,            0 },
    {  47, Cue::shortBlocks,        37 },
    {  48, Cue::chord,              57 },
    {  52, Cue::controllers,        10 },
    {  55, Cue::quality,            2 },
    {  56, Cue::insertType,         4 },  // Bitcrush
    {  58, Cue::chord,              64 },
    {  62, Cue::releaseAll,         0 },
    {  63, Cue::shortBlocks,        1 },
    {  66, Cue::notes,              30 },
};
// clang-format on
constexpr int performanceBlocks = 72;

struct PerformanceResult
{
    long allocations = 0; // inside processBlock, after prepareToPlay
    float peak = 0.0f;    // largest output magnitude
    int mostVoices = 0;   // largest sounding-voice count after a block
};

// Plays the script once at the rate and block size given.
PerformanceResult playScriptedPerformance (RuvonaSovelQelAudioProcessor& p, double sampleRate, int maxBlock)
{
    p.setRateAndBufferSizeDetails (sampleRate, maxBlock);
    p.prepareToPlay (sampleRate, maxBlock);
    p.setTickSource ({ &frozenClock, 1000000 });

    TogglingPlayHead head;
    p.setPlayHead (&head);
    juce::AudioBuffer<float> audio (2, maxBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    std::array<bool, 128> pressed {};

    PerformanceResult result;
    int blockSamples = maxBlock;
    for (int block = 0; block < performanceBlocks; ++block)
    {
        midi.clear();
        const int n = blockSamples;
        const auto note = [&] (int key, int position) {
            key = std::clamp (key, 0, 127);
            midi.addEvent (juce::MidiMessage::noteOn (1, key, static_cast<juce::uint8> (40 + key % 80)), position);
            pressed[static_cast<size_t> (key)] = true;
        };
        for (const auto& c : performance)
        {
            if (c.block != block)
                continue;
            switch (c.cue)
            {
                case Cue::notes:
                    for (int k = 0; k < 8; ++k)
                        note (c.value + 2 * k, k * (n - 1) / 8);
                    break;
                case Cue::chord:
                    for (int k = 0; k < 8; ++k)
                        note (c.value + (k * 7) % 24, n / 3);
                    break;
                case Cue::releaseAll:
                    for (int key = 0; key < 128; ++key)
                        if (std::exchange (pressed[static_cast<size_t> (key)], false))
                            midi.addEvent (juce::MidiMessage::noteOff (1, key), n - 1);
                    break;
                case Cue::pitchBend:
                    for (int step = 1; step <= 4; ++step)
                        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + (c.value - 8192) * step / 4), (step - 1) * (n - 1) / 4);
                    break;
                case Cue::controllers:
                    for (int controller : { 1, 2, 11, 74 })
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, c.value), 0);
                    midi.addEvent (juce::MidiMessage::channelPressureChange (1, c.value), n / 2);
                    midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, c.value), n / 2);
                    break;
                case Cue::sustainPedal:
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, c.value), 0);
                    break;
                case Cue::heavyPatch:
                    rsq::bench::applyPlainValues (p, rsq::bench::heavyPatchValues);
                    break;
                case Cue::quality:
                    setPlainValue (p, "cpu_quality", static_cast<float> (c.value));
                    break;
                case Cue::filterModels:
                    setPlainValue (p, "filter_type", static_cast<float> (c.value));
                    setPlainValue (p, "filter2_type", static_cast<float> (c.value + 1));
                    break;
                case Cue::unisonVoices:
                    for (const char* id : { "oscA_unison_voices", "oscB_unison_voices", "oscC_unison_voices" })
                        setPlainValue (p, id, static_cast<float> (c.value));
                    break;
                case Cue::insertType:
                    setPlainValue (p, "insert_type", static_cast<float> (c.value));
                    break;
                case Cue::fxRouteTargets:
                    setPlainValue (p, "mod11_target", 62.0f);
                    setPlainValue (p, "mod12_target", 65.0f);
                    break;
                case Cue::transportStop: head.playing = false; break;
                case Cue::transportStart: head.playing = true; break;
                case Cue::killOn: p.fxRackKilled = true; break;
                case Cue::killOff: p.fxRackKilled = false; break;
                case Cue::shortBlocks: blockSamples = std::clamp (c.value, 1, maxBlock); break;
            }
        }

        // Host automation every block: a cutoff sweep and a moving macro.
        setPlainValue (p, "filter_cutoff", 200.0f + 150.0f * static_cast<float> (block % 40));
        setPlainValue (p, "global_macro_1", static_cast<float> (block % 10) / 10.0f);

        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, blockSamples);
        const long before = rsq::test::allocationCount();
        p.processBlock (view, midi);
        result.allocations += rsq::test::allocationCount() - before;
        result.peak = std::max (result.peak, view.getMagnitude (0, blockSamples));
        result.mostVoices = std::max (result.mostVoices, p.activeVoiceCount.load());
    }
    p.setPlayHead (nullptr);
    p.fxRackKilled = false;
    return result;
}
} // namespace

int main()
{
    const auto sandbox = juce::File::createTempFile ("rsq-realtime");
    sandbox.createDirectory();
    setenv ("XDG_CONFIG_HOME", sandbox.getFullPathName().toRawUTF8(), 1);
    setenv ("HOME", sandbox.getFullPathName().toRawUTF8(), 1);

    long allocations = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        constexpr int numSamples = 256;
        auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
        auto& p = *processor;
        p.setRateAndBufferSizeDetails (48000.0, numSamples);
        p.prepareToPlay (48000.0, numSamples);

        juce::AudioBuffer<float> audio (2, numSamples);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        TogglingPlayHead head;
        p.setPlayHead (&head);

        const auto run = [&] (int blocks, int baseKey)
        {
            for (int b = 0; b < blocks; ++b)
            {
                fillBusyMidi (midi, numSamples, baseKey + (b % 3));
                const long before = rsq::test::allocationCount();
                p.processBlock (audio, midi);
                allocations += rsq::test::allocationCount() - before;
            }
        };

        // Warm-up block outside the count: the framework sizes its buffers on first use.
        fillBusyMidi (midi, numSamples, 48);
        p.processBlock (audio, midi);

        run (20, 48); // plain Init patch, with steals at the default polyphony

        // Eco quality, a unison stack and an effect-target route: the per-sample path.
        setPlainValue (p, "cpu_quality", 0.0f);
        setPlainValue (p, "oscA_wave_index", 6.0f);
        setPlainValue (p, "oscA_unison_voices", 7.0f);
        setPlainValue (p, "mod1_enabled", 1.0f);
        setPlainValue (p, "mod1_source", 14.0f);
        setPlainValue (p, "mod1_target", 62.0f);
        setPlainValue (p, "mod1_amount", 0.5f);
        setPlainValue (p, "mixmod_reverb", 0.4f);
        const auto modulated = p.parameterCache.fillSnapshot();
        if (! modulated.perSampleModulation || ! modulated.fxModifiersActive || modulated.cpuQuality != 0)
        {
            std::printf ("the per-sample patch did not take effect\n");
            return EXIT_FAILURE;
        }
        run (20, 60);

        // The on-screen keyboard, the kill switch and the transport stop.
        p.getKeyboardState().noteOn (1, 72, 0.8f);
        p.getKeyboardState().noteOff (1, 72, 0.0f);
        p.fxRackKilled = true;
        head.playing = false;
        run (4, 50);
        p.fxRackKilled = false;
        head.playing = true;

        // The panic from a controller, then overloaded blocks that trip the strike rule.
        midi.clear();
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        {
            const long before = rsq::test::allocationCount();
            p.processBlock (audio, midi);
            allocations += rsq::test::allocationCount() - before;
        }
        p.setTickSource ({ &slowClock, 1000000 });
        run (6, 40);
        p.setTickSource ({ &frozenClock, 1000000 });

        // The effects rack: every slot changes type, is bypassed and re-enabled, and has its mix,
        // to-master and slot parameters automated between blocks.
        for (int b = 0; b < 36; ++b)
        {
            for (int slot = 1; slot <= 6; ++slot)
            {
                const juce::String prefix = "fx" + juce::String (slot) + "_";
                const int step = b + 2 * slot;
                setPlainValue (p, (prefix + "type").toRawUTF8(), static_cast<float> ((b / 4 + slot) % 9));
                setPlainValue (p, (prefix + "enabled").toRawUTF8(), step % 7 == 0 ? 0.0f : 1.0f);
                setPlainValue (p, (prefix + "mix").toRawUTF8(), step % 5 == 0 ? 0.0f : 0.3f + 0.1f * static_cast<float> (step % 6));
                setPlainValue (p, (prefix + "to_master").toRawUTF8(), 0.5f + 0.05f * static_cast<float> (step % 10));
                for (int n = 1; n <= 16; ++n)
                {
                    const auto id = prefix + "param_" + juce::String (n).paddedLeft ('0', 2);
                    setPlainValue (p, id.toRawUTF8(), static_cast<float> ((step * 7 + n * 3) % 11) / 10.0f);
                }
            }
            run (1, 44 + b % 12);
        }

        p.setPlayHead (nullptr);

        p.releaseResources();

        // The stand-alone build at 44.1 kHz and 512 samples renders the heavy patch unlowered, so
        // every full-quality path runs; the plug-in at 96 kHz and 64 samples runs the adaptive step's
        // severe reductions. Each performance gets a fresh instance, with a clock that reads no load.
        const struct
        {
            juce::AudioProcessor::WrapperType wrapper;
            double rate;
            int maxBlock;
            int expectedVoices;
        } stages[] = {
            { juce::AudioProcessor::wrapperType_Standalone, 44100.0, 512, 12 },
            { juce::AudioProcessor::wrapperType_Undefined, 96000.0, 64, 4 },
        };
        for (const auto& stage : stages)
        {
            juce::AudioProcessor::setTypeOfNextNewPlugin (stage.wrapper);
            auto instance = std::make_unique<RuvonaSovelQelAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            const auto scripted = playScriptedPerformance (*instance, stage.rate, stage.maxBlock);
            std::printf ("scripted performance at %.0f Hz, blocks up to %d: %ld allocations, peak %.3f, up to %d voices\n",
                         stage.rate, stage.maxBlock, scripted.allocations, static_cast<double> (scripted.peak),
                         scripted.mostVoices);
            allocations += scripted.allocations;
            // A performance that stayed quiet or thin would prove nothing about the render paths.
            if (! (scripted.peak > 0.01f) || scripted.mostVoices < stage.expectedVoices)
            {
                std::printf ("the scripted performance did not play as scripted\n");
                return EXIT_FAILURE;
            }
            instance->releaseResources();
        }
    }
    sandbox.deleteRecursively();

    std::printf ("allocations inside processBlock: %ld (of %ld in the whole run)\n", allocations,
                 rsq::test::allocationCount());
    return allocations == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
