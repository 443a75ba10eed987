/*
 * Checks the built plug-in's CLAP entry, factory and basic extensions through the library, test
 * host and instance helpers from ClapTestHost.h. The entry must report a fixed CLAP version and
 * refuse unknown or null factory ids, and the factory must describe exactly one plug-in and reject
 * any id that is not an exact match. Repeated init/deinit on one load must still leave a working
 * factory, and a created instance must expose one stereo main output, one note input and zero
 * latency.
 */
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace rsq::clap;
using namespace rsq::clap::testhost;

TEST (ClapEntry, FactoryDescribesOnePluginAndRefusesUnknownIds)
{
    ClapLibrary library (pluginPath());
    ASSERT_EQ (library.error, "");
    const auto* entry = library.entry();
    EXPECT_EQ (entry->clap_version.major, 1u);
    EXPECT_EQ (entry->clap_version.minor, 2u);
    EXPECT_EQ (entry->clap_version.revision, 7u);
    // An unknown factory id and a null id are both answered with null.
    EXPECT_EQ (entry->get_factory ("clap.no-such-factory"), nullptr);
    EXPECT_EQ (entry->get_factory (nullptr), nullptr);

    const auto* factory = library.factory();
    ASSERT_NE (factory, nullptr);
    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    // With a single plug-in, index 1 is already out of range and must give null.
    EXPECT_EQ (factory->get_plugin_descriptor (factory, 1), nullptr);

    const auto* d = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->clap_version.major, 1u);
    EXPECT_STREQ (d->name, "Ruvona Sovel Qel Pelto");
    EXPECT_STREQ (d->description, "Ruvona Sovel Qel Pelto");
    EXPECT_STREQ (d->vendor, "Ruvona Sovel");
    EXPECT_STREQ (d->version, "1.3.3");
    EXPECT_STREQ (d->url, "");
    EXPECT_STREQ (d->manual_url, "");
    EXPECT_STREQ (d->support_url, "");
    // A reverse-domain id: at least two dots, no spaces.
    const std::string id = d->id;
    // For example "a.b.c" has two dots; this checks only the shape of the id, not its parts.
    EXPECT_GE (std::count (id.begin(), id.end(), '.'), 2);
    EXPECT_EQ (id.find (' '), std::string::npos);

    std::vector<std::string> features;
    for (auto* f = d->features; *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { "instrument", "synthesizer", "virtual analog", "software synth" }));

    TestHost host;
    // Near misses are an appended character, a trailing space, a truncated id and the empty
    // string; each must yield null, so matching is exact.
    for (const auto& wrong : { id + "x", id + " ", id.substr (0, id.size() - 1), std::string() })
        EXPECT_EQ (factory->create_plugin (factory, host.host(), wrong.c_str()), nullptr) << wrong;
    EXPECT_EQ (factory->create_plugin (factory, host.host(), nullptr), nullptr);
    // A null host is refused even when the id is correct.
    EXPECT_EQ (factory->create_plugin (factory, nullptr, d->id), nullptr);
}

TEST (ClapEntry, RepeatedInitAndDeinitAreTolerated)
{
    for (int round = 0; round < 3; ++round)
    {
        ClapLibrary library (pluginPath());
        ASSERT_EQ (library.error, "");
        // A second init/deinit pair on the same load, as some scanners do.
        EXPECT_TRUE (library.entry()->init (pluginPath().c_str()));
        library.entry()->deinit();
        // After the extra deinit the factory must still be served and must still create an
        // instance.
        ASSERT_NE (library.factory(), nullptr);
        TestHost host;
        PluginInstance instance (library, host);
        ASSERT_NE (instance.plugin, nullptr);
    }
}

TEST (ClapEntry, PortsAndLatency)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.plugin, nullptr);
    ASSERT_NE (instance.audioPorts, nullptr);
    ASSERT_NE (instance.notePorts, nullptr);
    ASSERT_NE (instance.latency, nullptr);
    const auto* p = instance.plugin;

    // The plug-in has no audio input; its one output is stereo, main and paired with no input for
    // in-place processing.
    EXPECT_EQ (instance.audioPorts->count (p, true), 0u);
    ASSERT_EQ (instance.audioPorts->count (p, false), 1u);
    clap_audio_port_info audio {};
    ASSERT_TRUE (instance.audioPorts->get (p, 0, false, &audio));
    EXPECT_EQ (audio.channel_count, 2u);
    EXPECT_STREQ (audio.port_type, portStereo);
    EXPECT_NE (audio.flags & audioPortIsMain, 0u);
    EXPECT_EQ (audio.in_place_pair, invalidId);
    // A second output index and input port 0 are both out of range and must return false.
    EXPECT_FALSE (instance.audioPorts->get (p, 1, false, &audio));
    EXPECT_FALSE (instance.audioPorts->get (p, 0, true, &audio));

    EXPECT_EQ (instance.notePorts->count (p, false), 0u);
    ASSERT_EQ (instance.notePorts->count (p, true), 1u);
    clap_note_port_info note {};
    ASSERT_TRUE (instance.notePorts->get (p, 0, true, &note));
    // The single note port is an input that accepts both CLAP and MIDI note events and prefers
    // CLAP; there is no note output.
    EXPECT_EQ (note.supported_dialects, noteDialectClap | noteDialectMidi);
    EXPECT_EQ (note.preferred_dialect, noteDialectClap);
    EXPECT_FALSE (instance.notePorts->get (p, 0, false, &note));

    EXPECT_EQ (instance.latency->get (p), 0u);
    EXPECT_EQ (p->get_extension (p, "clap.no-such-extension"), nullptr);
}
