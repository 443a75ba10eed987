// The plug-in driven the way a host drives it, on two threads at once: process (and flush between
// blocks) on the audio thread, while the main thread saves and loads state, asks for parameter
// values and texts, runs the plug-in's timers and opens, shows and closes its editor.

#include "ClapTestHost.h"
#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>

using namespace rsq::clap;
using namespace rsq::clap::testhost;
using namespace std::chrono_literals;

namespace
{
constexpr std::uint32_t maxFrames = 512;
// Blocks per active phase: enough for every main-thread call to meet a block in flight many
// times, few enough to stay within seconds under ThreadSanitizer.
constexpr int blocksPerPhase = 2000;

// The host's audio thread: blocks of varying length with notes in both dialects and parameter
// automation, and now and then a flush between blocks, until told to stop.
class HostAudioThread
{
public:
    HostAudioThread (PluginInstance& instanceToDrive, std::uint32_t seed) : instance (instanceToDrive), rng (seed)
    {
        // The host learns the thread's id before the thread makes its first call.
        thread = std::thread ([this]
                              {
                                  while (! registered.load())
                                      std::this_thread::yield();
                                  run();
                              });
        instance.host.setAudioThread (thread.get_id());
        registered.store (true);
    }

    ~HostAudioThread() { stop(); }

    void stop()
    {
        keepRunning.store (false);
        if (thread.joinable())
            thread.join();
        instance.host.setAudioThread ({});
    }

    int blocks() const { return blockCount.load(); }
    std::atomic<long> badSamples { 0 };
    std::atomic<long> failedCalls { 0 };

private:
    int uniform (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }

    void addRandomEvents (InputEvents& in, std::uint32_t frames)
    {
        for (int events = uniform (0, 4); events > 0; --events)
        {
            const auto at = (std::uint32_t) uniform (0, (int) frames - 1);
            switch (uniform (0, 5))
            {
                case 0: in.add (noteEvent (EventType::noteOn, at, uniform (24, 108), uniform (1, 100) / 100.0)); break;
                case 1: in.add (noteEvent (EventType::noteOff, at, uniform (24, 108), 0.5)); break;
                case 2: in.add (midiEvent (at, 0x90, (std::uint8_t) uniform (24, 108), (std::uint8_t) uniform (1, 127))); break;
                case 3: in.add (midiEvent (at, 0xB0, (std::uint8_t) uniform (0, 127), (std::uint8_t) uniform (0, 127))); break;
                case 4: in.add (midiEvent (at, 0xE0, (std::uint8_t) uniform (0, 127), (std::uint8_t) uniform (0, 127))); break;
                default:
                {
                    const auto& info = infos[(std::size_t) uniform (0, (int) infos.size() - 1)];
                    in.add (paramEvent (at, info.id, info.min_value + (info.max_value - info.min_value) * uniform (0, 1000) / 1000.0));
                    break;
                }
            }
        }
    }

    void run()
    {
        std::vector<float> left, right;
        InputEvents in;
        OutputEvents out;
        while (keepRunning.load())
        {
            const auto frames = (std::uint32_t) uniform (1, (int) maxFrames);
            in.clear();
            out.events.clear();
            addRandomEvents (in, frames);
            if (uniform (0, 7) == 0)
            {
                instance.params->flush (instance.plugin, in.list(), out.list());
                continue;
            }

            left.clear();
            right.clear();
            if (instance.process (frames, in, &out, &left, &right) != processContinue)
                failedCalls.fetch_add (1);
            for (std::size_t i = 0; i < left.size(); ++i)
                if (! isCleanSample (left[i]) || ! isCleanSample (right[i]))
                    badSamples.fetch_add (1);
            blockCount.fetch_add (1);
        }
    }

    PluginInstance& instance;
    const std::vector<clap_param_info> infos = instance.paramInfos();
    std::mt19937 rng;
    std::atomic<bool> registered { false };
    std::atomic<bool> keepRunning { true };
    std::atomic<int> blockCount { 0 };
    std::thread thread;
};

// The host's main thread: the calls a host makes there while the plug-in plays.
class HostMainThread
{
public:
    explicit HostMainThread (PluginInstance& instanceToUse, bool withDisplay)
        : instance (instanceToUse), infos (instanceToUse.paramInfos()), display (withDisplay)
    {
        EXPECT_TRUE (instance.save (savedState));
    }

    void openEditor()
    {
        const auto* gui = instance.gui;
        ASSERT_TRUE (gui->create (instance.plugin, windowApiX11, false));
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (instance.plugin, &width, &height));
        if (! display)
            return;
        window = std::make_unique<HostWindow> ((int) width, (int) height);
        ASSERT_TRUE (window->isValid());
        clap_window parent {};
        parent.api = windowApiX11;
        parent.x11 = window->id();
        EXPECT_TRUE (gui->set_parent (instance.plugin, &parent));
        EXPECT_TRUE (gui->show (instance.plugin));
    }

    void closeEditor()
    {
        if (display)
        {
            EXPECT_TRUE (instance.gui->hide (instance.plugin));
        }
        instance.gui->destroy (instance.plugin);
        window.reset();
    }

    // One call, chosen at random, then the plug-in's timers for a moment.
    void step()
    {
        const auto& info = infos[(std::size_t) uniform (0, (int) infos.size() - 1)];
        switch (uniform (0, 4))
        {
            case 0:
                EXPECT_TRUE (instance.save (savedState));
                break;
            case 1:
                EXPECT_TRUE (instance.load (savedState));
                break;
            case 2:
            {
                char text[256] {};
                const auto value = info.min_value + (info.max_value - info.min_value) * uniform (0, 1000) / 1000.0;
                double back = 0.0;
                if (instance.params->value_to_text (instance.plugin, info.id, value, text, sizeof (text)))
                    instance.params->text_to_value (instance.plugin, info.id, text, &back);
                break;
            }
            default:
            {
                clap_param_info again {};
                instance.params->get_info (instance.plugin, (std::uint32_t) uniform (0, (int) infos.size() - 1), &again);
                (void) instance.value (info.id);
                break;
            }
        }
        instance.host.pump (instance.plugin, 5ms);
    }

    // Between activations the main thread is also the one that flushes.
    void flushWhileInactive()
    {
        InputEvents in;
        for (int i = 0; i < 8; ++i)
        {
            const auto& info = infos[(std::size_t) uniform (0, (int) infos.size() - 1)];
            in.add (paramEvent (0, info.id, info.min_value + (info.max_value - info.min_value) * uniform (0, 1000) / 1000.0));
        }
        OutputEvents out;
        instance.params->flush (instance.plugin, in.list(), out.list());
    }

private:
    int uniform (int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }

    PluginInstance& instance;
    const std::vector<clap_param_info> infos;
    const bool display;
    std::unique_ptr<HostWindow> window;
    std::vector<std::uint8_t> savedState;
    std::mt19937 rng { 42 };
};
} // namespace

// Runs in its own process (see CMakeLists.txt): DISPLAY must be set before the plug-in's JUCE
// opens its X connection.
TEST (ClapConcurrency, ProcessRunsWhileTheMainThreadSavesLoadsAndOpensTheEditor)
{
    XvfbServer xvfb;
    const bool display = xvfb.start();

    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    ASSERT_NE (instance.gui, nullptr);
    HostMainThread mainThread (instance, display);

    // Two activations, with the main thread flushing in between.
    for (int phase = 0; phase < 2; ++phase)
    {
        SCOPED_TRACE (phase);
        ASSERT_TRUE (instance.activate (48000.0, maxFrames));
        HostAudioThread audio (instance, 7 + (std::uint32_t) phase);

        // Editors that live long enough for their timers to fire, and short-lived ones.
        for (const auto editorLifetime : { 600ms, 40ms, 550ms, 20ms })
        {
            mainThread.openEditor();
            const auto close = std::chrono::steady_clock::now() + editorLifetime;
            while (std::chrono::steady_clock::now() < close)
                mainThread.step();
            mainThread.closeEditor();
        }
        while (audio.blocks() < blocksPerPhase)
            mainThread.step();
        audio.stop();

        EXPECT_EQ (audio.badSamples.load(), 0);
        EXPECT_EQ (audio.failedCalls.load(), 0);
        instance.deactivate();
        mainThread.flushWhileInactive();
        host.pump (instance.plugin, 20ms);
    }

    // Whatever the threads left behind is a whole state: saved, loaded into a new instance and saved
    // again, it comes back byte for byte.
    std::vector<std::uint8_t> saved, savedAgain;
    ASSERT_TRUE (instance.save (saved));
    PluginInstance restored (library, host);
    ASSERT_TRUE (restored.load (saved));
    ASSERT_TRUE (restored.save (savedAgain));
    EXPECT_EQ (savedAgain, saved);
}
