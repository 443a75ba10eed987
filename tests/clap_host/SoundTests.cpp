#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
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
} // namespace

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
                           instance.plugin->reset (instance.plugin);
                           std::vector<float> held, released, ignored;
                           InputEvents on;
                           on.add (c.on);
                           instance.process (512, on, nullptr, &held);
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
