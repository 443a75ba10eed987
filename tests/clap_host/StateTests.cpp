#include "ClapTestHost.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace rsq::clap;
using namespace rsq::clap::testhost;

namespace
{
void randomise (PluginInstance& instance, std::mt19937& rng)
{
    InputEvents in;
    for (const auto& info : instance.paramInfos())
    {
        std::uniform_real_distribution<double> value (info.min_value, info.max_value);
        in.add (paramEvent (0, info.id, value (rng)));
    }
    OutputEvents out;
    instance.params->flush (instance.plugin, in.list(), out.list());
}

// A short phrase from a fresh activation, for comparing two instances. Long blocks and few of them:
// the processor's load meter first reports after several blocks, so machine load cannot make the two
// renders take different quality decisions.
std::vector<float> renderPhrase (PluginInstance& instance)
{
    std::vector<float> left, right;
    instance.activate (48000.0, 1024);
    onAudioThread (instance.host, [&]
                   {
                       InputEvents notes;
                       notes.add (noteEvent (EventType::noteOn, 3, 57, 0.9));
                       notes.add (noteEvent (EventType::noteOn, 3, 64, 0.7));
                       instance.process (1024, notes, nullptr, &left, &right);
                       for (int i = 0; i < 2; ++i)
                           instance.process (1024, InputEvents {}, nullptr, &left, &right);
                   });
    instance.deactivate();
    left.insert (left.end(), right.begin(), right.end());
    return left;
}
} // namespace

TEST (ClapState, BadStreamsAreRefusedAndChangeNothing)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.state, nullptr);
    const auto before = instance.allValues();

    std::mt19937 rng (7);
    std::vector<std::uint8_t> noise (1 << 20);
    for (auto& b : noise)
        b = (std::uint8_t) rng();
    // Noise behind a valid magic number and length, so the XML parser sees it.
    std::vector<std::uint8_t> magicNoise (noise.begin(), noise.begin() + 65544);
    const std::uint8_t header[] = { 'V', 'C', '2', '!', 0x00, 0x00, 0x01, 0x00 };
    std::copy (std::begin (header), std::end (header), magicNoise.begin());

    for (const auto* bytes : { &noise, &magicNoise })
        EXPECT_FALSE (instance.load (*bytes));
    EXPECT_FALSE (instance.load ({}));
    EXPECT_FALSE (instance.load ({ 'V', 'C', '2', '!' }));
    EXPECT_EQ (instance.allValues(), before);

    // A stream that fails part-way.
    clap_istream failing { nullptr, [] (const clap_istream*, void*, std::uint64_t) -> std::int64_t { return -1; } };
    EXPECT_FALSE (instance.state->load (instance.plugin, &failing));
    clap_ostream refusing { nullptr, [] (const clap_ostream*, const void*, std::uint64_t) -> std::int64_t { return 0; } };
    EXPECT_FALSE (instance.state->save (instance.plugin, &refusing));
}

// Blocks that once hung JUCE's parser (the host with them) or half-restored: refused, quickly, with
// every value as it was.
TEST (ClapState, MalformedXmlIsRefusedAndChangesNothing)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    const auto before = instance.allValues();

    const std::string texts[] = {
        "<PARAMETERS><?pi?>t</PARAMETERS>",
        "<RuvonaSovelQelParameters><?pi?>t</RuvonaSovelQelParameters>",
        "<RuvonaSovelQelParameters><PARAM id=\"oscA_level\" value=\"0.9\"/></PARAM></RuvonaSovelQelParameters>",
    };
    rsq::test::Watchdog watchdog (std::chrono::milliseconds (5000));
    for (const auto& text : texts)
    {
        // The framework's binary XML: magic, the text's length, the text, a zero byte.
        std::vector<std::uint8_t> block { 'V', 'C', '2', '!' };
        for (int shift = 0; shift < 32; shift += 8)
            block.push_back ((std::uint8_t) (text.size() >> shift));
        block.insert (block.end(), text.begin(), text.end());
        block.push_back (0);
        EXPECT_FALSE (watchdog.guard (text, [&] { return instance.load (block); })) << text;
        EXPECT_EQ (instance.allValues(), before) << text;
    }
}

TEST (ClapState, SaveLoadSaveIsByteIdenticalThroughShortReadsAndWrites)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance original (library, host);
    std::mt19937 rng (2024);
    randomise (original, rng);

    std::vector<std::uint8_t> saved, savedInPieces;
    ASSERT_TRUE (original.save (saved));
    ASSERT_TRUE (original.save (savedInPieces, 5));
    EXPECT_EQ (saved, savedInPieces);
    ASSERT_GT (saved.size(), 9u);

    PluginInstance restored (library, host);
    const int rescansBefore = host.rescanCalls;
    ASSERT_TRUE (restored.load (saved, 7));
    EXPECT_GT (host.rescanCalls, rescansBefore);
    EXPECT_EQ (restored.allValues(), original.allValues());

    std::vector<std::uint8_t> savedAgain;
    ASSERT_TRUE (restored.save (savedAgain));
    EXPECT_EQ (savedAgain, saved);

    // The same state plays the same.
    const auto a = renderPhrase (original);
    const auto b = renderPhrase (restored);
    ASSERT_EQ (a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1.0e-6f) << i;
}

TEST (ClapState, LoadWhileActiveReachesTheAudioThread)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance source (library, host);
    std::mt19937 rng (5);
    randomise (source, rng);
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE (source.save (saved));

    PluginInstance target (library, host);
    ASSERT_TRUE (target.activate (44100.0, 128));
    ASSERT_TRUE (target.load (saved));
    OutputEvents out;
    onAudioThread (host, [&] { target.process (128, InputEvents {}, &out); });
    // A restore is not a user gesture: nothing is sent back as automation.
    EXPECT_TRUE (out.events.empty());
    EXPECT_EQ (target.allValues(), source.allValues());
}
