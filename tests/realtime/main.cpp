// Counts heap allocations while the processor renders blocks full of MIDI: notes at distinct
// positions, chords, steals, controllers, pitch bend, pressure, the on-screen keyboard, the panic,
// the transport-stop, kill and overload paths, and the per-sample effect-modulation path. Runs as its
// own program because it replaces the global allocation functions.

#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> allocationCount { 0 };

int64_t slowClockTicks = 0;
int64_t slowClock()
{
    // Every reading is 100 ms after the previous one: each block overruns.
    return slowClockTicks += 100000;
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
} // namespace

void* operator new (std::size_t size)
{
    allocationCount.fetch_add (1);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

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
                const long before = allocationCount.load();
                p.processBlock (audio, midi);
                allocations += allocationCount.load() - before;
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
            const long before = allocationCount.load();
            p.processBlock (audio, midi);
            allocations += allocationCount.load() - before;
        }
        p.setTickSource ({ &slowClock, 1000000 });
        run (6, 40);

        p.setPlayHead (nullptr);
        p.releaseResources();
    }
    sandbox.deleteRecursively();

    std::printf ("allocations inside processBlock: %ld (of %ld in the whole run)\n", allocations,
                 allocationCount.load());
    return allocations == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
