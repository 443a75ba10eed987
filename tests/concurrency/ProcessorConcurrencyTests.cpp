// The processor as a host and a user drive it at the same time: blocks on an audio thread with
// notes, controllers and automation, while the message thread edits parameters, plays the
// on-screen keyboard, saves and restores, applies the Init patch, undoes, saves and loads presets,
// refreshes the banks, and opens and closes the editor with its timers running. Everything the two
// threads share is exercised at once, which is what ThreadSanitizer needs to see the races; the
// normal build checks that the output stays finite and that the state survives.

#include "presets/BankRecord.h"
#include "presets/PresetXml.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using rsq::test::pumpMessages;

constexpr double sampleRate = 48000.0;
constexpr int maxBlockSize = 512;
// Enough blocks for every message-thread operation to meet a block in flight many times, few
// enough to stay within seconds under ThreadSanitizer.
constexpr int minimumBlocks = 3000;

std::unique_ptr<RuvonaSovelQelAudioProcessor> makePlugin()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

juce::MemoryBlock saveState (RuvonaSovelQelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A host's audio thread: blocks of varying length with random notes, controllers, pitch bend and
// parameter automation, until told to stop. Counts the blocks and any sample that is not finite.
class AudioThread
{
public:
    explicit AudioThread (RuvonaSovelQelAudioProcessor& processorToDrive) : processor (processorToDrive)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
        processor.prepareToPlay (sampleRate, maxBlockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        keepRunning.store (false);
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return blockCount.load(); }
    std::atomic<long> nonFiniteSamples { 0 };

private:
    void run()
    {
        std::mt19937 rng (20261213);
        const auto uniform = [&rng] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); };
        const auto& parameters = processor.getParameters();
        juce::AudioBuffer<float> buffer (2, maxBlockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        std::vector<int> held;

        while (keepRunning.load())
        {
            const int n = uniform (1, maxBlockSize);
            midi.clear();
            for (int events = uniform (0, 4); events > 0; --events)
            {
                const int at = uniform (0, n - 1);
                switch (uniform (0, 9))
                {
                    case 0: case 1: case 2:
                        held.push_back (uniform (24, 108));
                        midi.addEvent (juce::MidiMessage::noteOn (1, held.back(), (juce::uint8) uniform (1, 127)), at);
                        break;
                    case 3: case 4:
                        if (! held.empty())
                        {
                            midi.addEvent (juce::MidiMessage::noteOff (1, held.front()), at);
                            held.erase (held.begin());
                        }
                        break;
                    case 5:
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, uniform (0, 127), uniform (0, 127)), at);
                        break;
                    case 6:
                        midi.addEvent (juce::MidiMessage::pitchWheel (1, uniform (0, 16383)), at);
                        break;
                    case 7:
                        midi.addEvent (juce::MidiMessage::channelPressureChange (1, uniform (0, 127)), at);
                        break;
                    default:
                    {
                        // Host automation, the way JUCE's wrappers apply it: the value, then the listeners.
                        auto* parameter = parameters[uniform (0, parameters.size() - 1)];
                        const auto value = (float) uniform (0, 1000) / 1000.0f;
                        parameter->setValue (value);
                        parameter->sendValueChangedMessageToListeners (value);
                        break;
                    }
                }
            }
            if (held.size() > 24 || uniform (0, 400) == 0)
            {
                midi.addEvent (juce::MidiMessage::allNotesOff (1), n - 1);
                held.clear();
            }

            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
            processor.processBlock (block, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (block.getSample (channel, i)))
                        nonFiniteSamples.fetch_add (1);
            blockCount.fetch_add (1);
        }
    }

    RuvonaSovelQelAudioProcessor& processor;
    std::atomic<bool> keepRunning { true };
    std::atomic<int> blockCount { 0 };
    std::thread thread;
};

// The message thread's side: what the editor, the preset browser, the on-screen keyboard and the
// host do there.
class MessageThreadUser
{
public:
    explicit MessageThreadUser (RuvonaSovelQelAudioProcessor& processorToUse)
        : processor (processorToUse), savedState (saveState (processorToUse))
    {
    }

    void openEditor()
    {
        editor.reset (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
    }

    void closeEditor() { editor.reset(); }

    // One operation, chosen at random.
    void step()
    {
        const auto& parameters = processor.getParameters();
        switch (uniform (0, 10))
        {
            case 0: case 1:
            {
                // A control moved by the user: one gesture.
                auto* parameter = parameters[uniform (0, parameters.size() - 1)];
                parameter->beginChangeGesture();
                for (int moves = uniform (1, 4); moves > 0; --moves)
                    parameter->setValueNotifyingHost ((float) uniform (0, 1000) / 1000.0f);
                parameter->endChangeGesture();
                break;
            }
            case 2:
            {
                auto& keyboard = processor.getKeyboardState();
                const int key = uniform (36, 96);
                if (keyboard.isNoteOn (1, key))
                    keyboard.noteOff (1, key, 0.0f);
                else
                    keyboard.noteOn (1, key, (float) uniform (1, 127) / 127.0f);
                break;
            }
            case 3:
                savedState = saveState (processor);
                break;
            case 4:
                processor.setStateInformation (savedState.getData(), (int) savedState.getSize());
                break;
            case 5:
                processor.applyInitPatch (uniform (0, 1) == 0);
                break;
            case 6:
                if (uniform (0, 1) == 0)
                    processor.undoManager.undo();
                else
                    processor.undoManager.redo();
                break;
            case 7:
                processor.setPresetUiState (uniform (1, 4), uniform (0, 40), "Pad", {});
                (void) processor.getPresetUiState();
                break;
            case 8:
                processor.fxRackKilled.store (! processor.isFxRackKilled(), std::memory_order_relaxed);
                break;
            case 9:
            {
                // A preset from the browser: a factory one, or the user's own saved a moment ago.
                auto& presets = processor.presetManager;
                if (uniform (0, 2) == 0)
                {
                    rsq::presets::UserPresetFields fields;
                    fields.name = "Take " + juce::String (uniform (1, 3));
                    fields.overwrite = true;
                    (void) presets.savePreset (fields);
                    if (! presets.user.entries.empty())
                        (void) presets.loadPreset (true, uniform (0, (int) presets.user.entries.size() - 1));
                }
                else
                {
                    (void) presets.loadPreset (false, uniform (0, (int) presets.factory.presets.size() - 1));
                }
                break;
            }
            default:
                // The browser's refresh: both banks read again.
                processor.presetManager.refreshAll();
                break;
        }
    }

private:
    int uniform (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }

    RuvonaSovelQelAudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::MemoryBlock savedState;
    std::mt19937 rng { 1213 };
};
} // namespace

TEST (ProcessorConcurrency, BlocksRunWhileTheMessageThreadEditsSavesAndOpensTheEditor)
{
    auto processor = makePlugin();
    {
        AudioThread audio (*processor);
        MessageThreadUser user (*processor);

        // Editors that live long enough for their timers to fire, and short-lived ones.
        for (const auto editorLifetime : { 700ms, 60ms, 600ms, 30ms, 30ms, 550ms })
        {
            user.openEditor();
            const auto close = std::chrono::steady_clock::now() + editorLifetime;
            while (std::chrono::steady_clock::now() < close)
            {
                user.step();
                pumpMessages (10ms);
            }
            user.closeEditor();
            pumpMessages (10ms);
        }
        // The audio thread goes on until it has played its share, the message loop with it.
        while (audio.blocks() < minimumBlocks)
        {
            user.step();
            pumpMessages (5ms);
        }
        audio.stop();

        EXPECT_EQ (audio.nonFiniteSamples.load(), 0);
        EXPECT_GE (audio.blocks(), minimumBlocks);
    }

    // Whatever the threads left behind is a whole state: saved, loaded into a new instance and saved
    // again, it comes back byte for byte.
    processor->getKeyboardState().allNotesOff (1);
    const auto saved = saveState (*processor);
    auto restored = makePlugin();
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (saveState (*restored), saved);
}

// Hosts create instances on any thread, several at once. Each gets the whole preset library, the
// same lists as an instance made alone, and all of them share one read of each file.
TEST (ProcessorConcurrency, InstancesCreatedAtOnceOnSeveralThreadsShareOneLibrary)
{
    const auto root = juce::File::createTempFile ("rsq-library");
    juce::String error;
    rsq::presets::BankRecord bank;
    bank.id = "together";
    bank.name = "Together";
    for (int i = 0; i < 24; ++i)
    {
        rsq::presets::PresetRecord record;
        record.name = "Preset " + juce::String (i);
        record.setParameter ("filter_cutoff", 100.0f + (float) i);
        ASSERT_TRUE (rsq::presets::savePresetFile (record, root.getChildFile ("User/Preset_" + juce::String (i) + ".rsqpreset"), error));
        bank.presets.push_back (record);
    }
    ASSERT_TRUE (bank.writeToFile (root.getChildFile ("Factory/Expansions/together.qel"), error)) << error;

    constexpr int instanceCount = 6;
    std::vector<std::unique_ptr<RuvonaSovelQelAudioProcessor>> instances (instanceCount);
    {
        std::atomic<int> waiting { instanceCount };
        std::vector<std::thread> hosts;
        for (auto& instance : instances)
            hosts.emplace_back ([&instance, &waiting, &root]
                                {
                                    for (--waiting; waiting.load() > 0;)
                                        std::this_thread::yield();
                                    instance = std::make_unique<RuvonaSovelQelAudioProcessor> (root);
                                });
        for (auto& host : hosts)
            host.join();
    }

    const RuvonaSovelQelAudioProcessor alone (root);
    for (const auto& instance : instances)
    {
        const auto& user = instance->presetManager.user.entries;
        ASSERT_EQ (user.size(), alone.presetManager.user.entries.size());
        for (std::size_t i = 0; i < user.size(); ++i)
        {
            EXPECT_EQ (user[i].record, alone.presetManager.user.entries[i].record);
            EXPECT_TRUE (user[i].record.parameters.sharesEntriesWith (alone.presetManager.user.entries[i].record.parameters));
        }
        ASSERT_EQ (instance->expansionBankStore.banks.size(), 1u);
        EXPECT_EQ (instance->expansionBankStore.banks[0].presets, alone.expansionBankStore.banks[0].presets);
        EXPECT_EQ (instance->presetManager.factory.presets, alone.presetManager.factory.presets);
    }

    // Gone on several threads at once too.
    {
        std::vector<std::thread> hosts;
        for (auto& instance : instances)
            hosts.emplace_back ([&instance] { instance.reset(); });
        for (auto& host : hosts)
            host.join();
    }
    root.deleteRecursively();
}
