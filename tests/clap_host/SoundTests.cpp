/*
 * Renders sound through the test host and measures the output. peakOf takes the largest absolute
 * sample, amplitudeAt takes one frequency's amplitude through a Hann window, and idOf finds a
 * parameter id by its name. The tests compare voice counts between offline and real-time render
 * modes, check note-on and note-off in CLAP and MIDI form, and look for unclean samples under
 * random parameter sets.
 */
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <random>

using namespace rsq::clap;
using namespace rsq::clap::testhost;

namespace
{
float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (const float x : samples)
        peak = std::max (peak, std::abs (x));
    return peak;
}

// Amplitude of one frequency in the signal, through a Hann window so that neighbouring notes do
// not leak into each other.
double amplitudeAt (const std::vector<float>& samples, double frequency, double sampleRate)
{
    // The window divides by n - 1, so the input needs at least two samples; the callers pass 9600.
    const auto n = samples.size();
    const double pi = 3.14159265358979323846;
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (n - 1));
        const double phase = 2.0 * pi * frequency * (double) i / sampleRate;
        re += window * samples[i] * std::cos (phase);
        im -= window * samples[i] * std::sin (phase);
    }
    // A sine of amplitude A sums to about A·n/4 at its own frequency, since the window averages
    // 0.5 and the real sine splits in half. Multiplying by 4/n therefore returns about A.
    return 4.0 * std::sqrt (re * re + im * im) / (double) n;
}

clap_id idOf (const PluginInstance& instance, const std::string& name)
{
    for (const auto& info : instance.paramInfos())
        if (name == info.name)
            return info.id;
    // Returned when no parameter carries that name.
    return invalidId;
}
} // namespace

TEST (ClapSound, OfflineRenderKeepsEveryVoiceThatRealTimeThinsOut)
{
    // Eight sine notes two semitones apart on a 16-voice patch with four unison voices each, in
    // 32-sample blocks: in real time the block is at risk and at most four voices sound; offline
    // all eight do.
    constexpr double rate = 48000.0;
    constexpr std::uint32_t blockSize = 32;
    // Eight keys from 48 to 62, two semitones apart.
    const int keys[] = { 48, 50, 52, 54, 56, 58, 60, 62 };

    ClapLibrary library (pluginPath());
    for (const bool offline : { true, false })
    {
        SCOPED_TRACE (offline ? "offline" : "real time");
        TestHost host;
        PluginInstance instance (library, host);
        const auto* render = static_cast<const clap_plugin_render*> (instance.plugin->get_extension (instance.plugin, extRender));
        ASSERT_NE (render, nullptr);
        EXPECT_FALSE (render->has_hard_realtime_requirement (instance.plugin));
        // A mode value other than the two accepted below is refused.
        EXPECT_FALSE (render->set (instance.plugin, 7));
        ASSERT_TRUE (render->set (instance.plugin, offline ? renderOffline : renderRealtime));
        ASSERT_TRUE (instance.activate (rate, blockSize));

        InputEvents first;
        first.add (paramEvent (0, idOf (instance, "oscA_wave_index"), 0.0)); // "Sine"
        first.add (paramEvent (0, idOf (instance, "oscA_unison_voices"), 3.0)); // "4 Voices"
        for (const int key : keys)
            first.add (noteEvent (EventType::noteOn, 0, key, 0.9));

        std::vector<float> left;
        onAudioThread (host, [&]
                       {
                           instance.process (blockSize, first);
                           // 600 recorded blocks of 32 make 19200 samples, 0.4 s at 48 kHz; the
                           // first block is not recorded.
                           for (int block = 0; block < 600; ++block)
                               instance.process (blockSize, InputEvents {}, nullptr, &left);
                       });
        // The last 0.2 s, well after every attack.
        const std::vector<float> tail (left.end() - 9600, left.end());

        std::vector<double> amplitudes;
        for (const int key : keys)
            amplitudes.push_back (amplitudeAt (tail, 440.0 * std::pow (2.0, (key - 69) / 12.0), rate));
        const double loudest = *std::max_element (amplitudes.begin(), amplitudes.end());
        // A key counts as sounding when its amplitude exceeds a tenth of the loudest.
        const auto sounding = std::count_if (amplitudes.begin(), amplitudes.end(), [&] (double a) { return a > 0.1 * loudest; });
        if (offline)
        {
            EXPECT_GT (loudest, 1.0e-3);
            EXPECT_EQ (sounding, 8);
        }
        else
        {
            EXPECT_LE (sounding, 4);
        }
    }
}

TEST (ClapSound, NoteOnInEitherDialectSoundsAndNoteOffReleases)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_TRUE (instance.activate (48000.0, 512));

    struct Case
    {
        const char* dialect;
        AnyEvent on, off;
    };
    // Each case puts the note-on at frame 100. The third releases key 64 with a note-off whose key
    // and the following argument are -1.
    const Case cases[] = {
        { "clap", noteEvent (EventType::noteOn, 100, 60, 0.9), noteEvent (EventType::noteOff, 0, 60, 0.0) },
        { "midi", midiEvent (100, 0x90, 60, 115), midiEvent (0, 0x80, 60, 0) },
        { "clap wildcard off", noteEvent (EventType::noteOn, 100, 64, 0.9), noteEvent (EventType::noteOff, 0, -1, 0.0, -1) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dialect);
        onAudioThread (host, [&]
                       {
                           // The reset stops voices from earlier cases leaking into this one.
                           instance.plugin->reset (instance.plugin);
                           std::vector<float> held, released, ignored;
                           InputEvents on;
                           on.add (c.on);
                           instance.process (512, on, nullptr, &held);
                           // 21 held blocks, about 0.22 s at 48 kHz.
                           for (int i = 0; i < 20; ++i)
                               instance.process (512, InputEvents {}, nullptr, &held);
                           EXPECT_GT (peakOf (held), 1.0e-3f);

                           InputEvents off;
                           off.add (c.off);
                           instance.process (512, off, nullptr, &ignored);
                           // Long enough for any Init-patch release to finish.
                           for (int i = 0; i < 400; ++i)
                               instance.process (512, InputEvents {}, nullptr, &ignored);
                           for (int i = 0; i < 4; ++i)
                               instance.process (512, InputEvents {}, nullptr, &released);
                           EXPECT_LT (peakOf (released), 1.0e-4f);
                       });
    }
}

TEST (ClapSound, RandomParameterSetsGiveCleanOutput)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    const auto infos = instance.paramInfos();
    ASSERT_TRUE (instance.activate (48000.0, 512));
    std::mt19937 rng (31337);

    // Fifty sets from seed 31337. Each draws every parameter anywhere in its range and adds three
    // notes, one at frame 17.
    for (int set = 0; set < 50; ++set)
    {
        SCOPED_TRACE (set);
        InputEvents in;
        for (const auto& info : infos)
        {
            std::uniform_real_distribution<double> value (info.min_value, info.max_value);
            in.add (paramEvent (0, info.id, value (rng)));
        }
        in.add (noteEvent (EventType::noteOn, 0, 48, 1.0));
        in.add (noteEvent (EventType::noteOn, 0, 55, 0.6));
        in.add (noteEvent (EventType::noteOn, 17, 64, 0.3));
        onAudioThread (host, [&]
                       {
                           // Each set starts from reset voices, so only its own five blocks are
                           // checked.
                           instance.plugin->reset (instance.plugin);
                           std::vector<float> left, right;
                           instance.process (512, in, nullptr, &left, &right);
                           for (int buffer = 1; buffer < 5; ++buffer)
                               instance.process (512, InputEvents {}, nullptr, &left, &right);
                           for (std::size_t i = 0; i < left.size(); ++i)
                               ASSERT_TRUE (isCleanSample (left[i]) && isCleanSample (right[i]))
                                   << "sample " << i << ": " << left[i] << ", " << right[i];
                       });
    }
}
