/*
 * Drives the plug-in's process path through the test host across sample rates, block sizes, event
 * timing, automation echo, transport stops and the missing-activation case. Each processing test
 * activates the instance, runs its calls inside onAudioThread and checks the returned samples with
 * isCleanSample. renderWithRandomEvents is the shared driver. It draws block sizes and events from
 * a generator owned by the caller, so one seed fixes the whole sequence of blocks and events
 * across calls.
 */
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace rsq::clap;
using namespace rsq::clap::testhost;

namespace
{
// Renders `totalFrames` in blocks from `nextBlockSize`, with notes in both dialects and parameter
// changes at random sample positions, and checks every output sample.
void renderWithRandomEvents (PluginInstance& instance, const std::vector<clap_param_info>& infos, std::mt19937& rng,
                             std::uint32_t totalFrames, const std::function<std::uint32_t()>& nextBlockSize)
{
    std::vector<float> left, right;
    std::uint32_t done = 0;
    while (done < totalFrames)
    {
        // The last block is cut to what remains: 4096 frames in blocks of 17 give 240 full blocks
        // (4080 frames) and a final block of 16.
        const auto frames = std::min (nextBlockSize(), totalFrames - done);
        InputEvents in;
        // Event times fall in [0, frames-1], which keeps each event inside its block; this needs
        // frames of at least 1, which every size source used here gives.
        std::uniform_int_distribution<std::uint32_t> when (0, frames - 1);
        std::uniform_int_distribution<int> key (36, 84);
        // Each of the five event kinds is added on its own with a one-in-four chance, so a block
        // may carry none of them or all of them.
        const auto pick = [&] { return rng() % 4; };
        if (pick() == 0)
            in.add (noteEvent (EventType::noteOn, when (rng), key (rng), 0.8));
        if (pick() == 0)
            in.add (noteEvent (EventType::noteOff, when (rng), key (rng), 0.3));
        // Raw MIDI events: status 0x90 is a note-on with velocity 100, and 0x80 is a note-off.
        if (pick() == 0)
            in.add (midiEvent (when (rng), 0x90, (std::uint8_t) key (rng), 100));
        if (pick() == 0)
            in.add (midiEvent (when (rng), 0x80, (std::uint8_t) key (rng), 0));
        if (pick() == 0)
        {
            // Any parameter, anywhere in its range.
            const auto& info = infos[rng() % infos.size()];
            std::uniform_real_distribution<double> value (info.min_value, info.max_value);
            in.add (paramEvent (when (rng), info.id, value (rng)));
        }
        left.clear();
        right.clear();
        ASSERT_EQ (instance.process (frames, in, nullptr, &left, &right), processContinue);
        // Both channels are checked at each index of left.
        for (std::size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (isCleanSample (left[i]) && isCleanSample (right[i]))
                << "sample " << done + i << ": " << left[i] << ", " << right[i];
        done += frames;
    }
}
} // namespace

TEST (ClapProcess, RatesBlockSizesAndEventsGiveCleanOutput)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    const auto infos = instance.paramInfos();
    std::mt19937 rng (1234);

    // The rates run from 8 kHz to 192 kHz and include one non-integer rate.
    const double rates[] = { 8000.0, 1234.5678, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
    // Odd sizes sit beside powers of two; 4096 equals the maximum given to activate below.
    const std::uint32_t fixedSizes[] = { 1, 10, 17, 256, 1024, 2027, 4096 };
    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);
        ASSERT_TRUE (instance.activate (rate, 4096));
        onAudioThread (host, [&]
                       {
                           ASSERT_TRUE (instance.plugin->start_processing (instance.plugin));
                           for (const auto size : fixedSizes)
                           {
                               SCOPED_TRACE (size);
                               // Each fixed size renders max(4096, 2*size) frames: 4096 frames for
                               // most sizes and 8192 for size 4096. The reset stops voices from
                               // carrying over into the next size.
                               renderWithRandomEvents (instance, infos, rng, std::max (4096u, size * 2), [size] { return size; });
                               instance.plugin->reset (instance.plugin);
                           }
                           std::uniform_int_distribution<std::uint32_t> randomSize (1, 4096);
                           // After the fixed sizes, 16384 frames run in block sizes drawn from 1
                           // to 4096.
                           renderWithRandomEvents (instance, infos, rng, 16384, [&] { return randomSize (rng); });
                           instance.plugin->stop_processing (instance.plugin);
                       });
        // Deactivating lets the next rate's activate start from the inactive state.
        instance.deactivate();
    }
}

TEST (ClapProcess, BlocksLongerThanTheAnnouncedMaximumAndEmptyBlocksAreServed)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    // The instance is activated with a maximum of 64 frames and then asked for 200, with the note
    // at frame 150, past that maximum. All 200 frames must come back clean, and a 0-frame block
    // must still return continue.
    ASSERT_TRUE (instance.activate (48000.0, 64));
    onAudioThread (host, [&]
                   {
                       InputEvents in;
                       in.add (noteEvent (EventType::noteOn, 150, 60, 1.0));
                       std::vector<float> left, right;
                       EXPECT_EQ (instance.process (200, in, nullptr, &left, &right), processContinue);
                       ASSERT_EQ (left.size(), 200u);
                       for (std::size_t i = 0; i < left.size(); ++i)
                           ASSERT_TRUE (isCleanSample (left[i]) && isCleanSample (right[i])) << i;
                       EXPECT_EQ (instance.process (0, InputEvents {}), processContinue);
                   });
}

TEST (ClapProcess, HostAutomationIsNotEchoedAndFlushMatchesProcess)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    // Both instances share the library and host. One receives all 602 events by flush while
    // inactive and the other in a single 256-frame process, and the two must end with equal values
    // within each range.
    PluginInstance viaFlush (library, host);
    PluginInstance viaProcess (library, host);
    const auto infos = viaFlush.paramInfos();
    ASSERT_EQ (infos.size(), 602u);

    std::mt19937 rng (99);
    InputEvents in;
    for (const auto& info : infos)
    {
        std::uniform_real_distribution<double> value (info.min_value, info.max_value);
        // Event times in 0..255 all fall inside the 256-frame block processed below.
        in.add (paramEvent (rng() % 256, info.id, value (rng)));
    }

    // Not active: the host flushes on its main thread.
    OutputEvents flushOut;
    viaFlush.params->flush (viaFlush.plugin, in.list(), flushOut.list());
    // Neither path may write output events, so host automation is not echoed back.
    EXPECT_TRUE (flushOut.events.empty());

    ASSERT_TRUE (viaProcess.activate (48000.0, 256));
    OutputEvents processOut;
    onAudioThread (host, [&] { viaProcess.process (256, in, &processOut); });
    EXPECT_TRUE (processOut.events.empty());

    const auto a = viaFlush.allValues();
    const auto b = viaProcess.allValues();
    for (std::size_t i = 0; i < infos.size(); ++i)
    {
        EXPECT_EQ (a[i], b[i]) << infos[i].name;
        EXPECT_GE (a[i], infos[i].min_value) << infos[i].name;
        EXPECT_LE (a[i], infos[i].max_value) << infos[i].name;
    }

    // While active, a flush runs on the audio thread and also sends nothing back.
    OutputEvents activeFlushOut;
    onAudioThread (host, [&] { viaProcess.params->flush (viaProcess.plugin, in.list(), activeFlushOut.list()); });
    EXPECT_TRUE (activeFlushOut.events.empty());
}

TEST (ClapProcess, TheTransportStopSilencesHeldNotesAndAFreeRunningHostPlays)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_TRUE (instance.activate (44100.0, 512));
    clap_event_transport transport {};
    transport.header = { sizeof (transport), 0, coreEventSpaceId, static_cast<std::uint16_t> (EventType::transport), 0 };
    transport.flags = transportIsPlaying | 1u /* has tempo */;
    transport.tempo = 120.0;
    const auto peak = [] (const std::vector<float>& x)
    {
        float p = 0.0f;
        for (const float v : x)
            p = std::max (p, std::abs (v));
        return p;
    };

    onAudioThread (host, [&]
                   {
                       InputEvents note;
                       note.add (noteEvent (EventType::noteOn, 0, 60, 0.9));
                       std::vector<float> playing, stopped, freeRunning;
                       // The note plus four more blocks with the transport playing give 2560
                       // frames that must reach a peak above 1e-3.
                       instance.process (512, note, nullptr, &playing, nullptr, &transport);
                       for (int i = 0; i < 4; ++i)
                           instance.process (512, InputEvents {}, nullptr, &playing, nullptr, &transport);
                       EXPECT_GT (peak (playing), 1.0e-3f);

                       // The key is still held, but the host stopped: the voices go at once and only
                       // the output stage's short decay is left.
                       transport.flags &= ~transportIsPlaying;
                       for (int i = 0; i < 4; ++i)
                           instance.process (512, InputEvents {}, nullptr, &stopped, nullptr, &transport);
                       // Only the last of the four stopped blocks is measured, which leaves the
                       // earlier ones for the output decay.
                       EXPECT_LT (peak (std::vector<float> (stopped.end() - 512, stopped.end())), 1.0e-4f);

                       // Without a transport nothing is dropped.
                       instance.process (512, note, nullptr, &freeRunning, nullptr, nullptr);
                       for (int i = 0; i < 4; ++i)
                           instance.process (512, InputEvents {}, nullptr, &freeRunning, nullptr, nullptr);
                       EXPECT_GT (peak (freeRunning), 1.0e-3f);
                       for (const float x : freeRunning)
                           ASSERT_TRUE (isCleanSample (x));
                   });
}

TEST (ClapProcess, ProcessingWithoutActivationIsAnError)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    // Without activate, process must return processError.
    onAudioThread (host, [&] { EXPECT_EQ (instance.process (64, InputEvents {}), processError); });
}
