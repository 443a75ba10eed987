/*
 * Exercises the plug-in's CLAP parameter extension through the test host. Each test loads the
 * library, creates a host and an instance, and then calls the params interface directly. Changes
 * reach the plug-in through flush with an input event list, and results are read back through the
 * instance's value and allValues helpers. The tests check the info against the processor's
 * parameter table, check that defaults follow the starting patch, and run text conversions in both
 * directions until they settle on a fixed point.
 */
#include "ClapTestHost.h"

#include "processor/ParameterSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>

using namespace rsq::clap;
using namespace rsq::clap::testhost;

namespace
{
// Wraps value_to_text so that a refusal becomes the string "<failed>", which the callers test for.
std::string toText (const PluginInstance& instance, clap_id id, double value)
{
    // Pre-filled, so a call that reports success without writing still yields a comparable string
    // rather than uninitialised bytes.
    char buffer[256] = "not written";
    if (! instance.params->value_to_text (instance.plugin, id, value, buffer, sizeof (buffer)))
        return "<failed>";
    return buffer;
}
} // namespace

TEST (ClapParams, InfoMatchesTheParameterTable)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    ASSERT_NE (instance.params, nullptr);
    const auto infos = instance.paramInfos();
    const auto& specs = rsq::params::getParameterSpecs();
    // The loop below pairs infos[i] with specs[i], so the host's list and the table must line up
    // index by index; the fixed count of 602 makes any added or dropped parameter fail here.
    ASSERT_EQ (infos.size(), specs.size());
    ASSERT_EQ (infos.size(), 602u);

    std::set<clap_id> ids;
    for (std::size_t i = 0; i < infos.size(); ++i)
    {
        const auto& info = infos[i];
        const auto& spec = specs[i];
        SCOPED_TRACE (spec.id.toStdString());
        EXPECT_EQ (std::string (info.name), spec.name.toStdString());
        EXPECT_NE (info.id, invalidId);
        ids.insert (info.id);

        // Every kind except floating must carry the stepped flag, only choice carries the enum
        // flag, and every parameter must be automatable.
        const bool stepped = spec.kind != rsq::params::ParameterKind::floating;
        EXPECT_EQ ((info.flags & paramIsStepped) != 0, stepped);
        EXPECT_EQ ((info.flags & paramIsEnum) != 0, spec.kind == rsq::params::ParameterKind::choice);
        EXPECT_NE (info.flags & paramIsAutomatable, 0u);

        EXPECT_DOUBLE_EQ (info.min_value, spec.minValue);
        EXPECT_DOUBLE_EQ (info.max_value, spec.maxValue);
        // The default is what the plug-in starts with (the Init patch), so that a host's reset to
        // default gives the starting sound.
        EXPECT_EQ (info.default_value, instance.value (info.id));
    }
    // Ids are hashes of the string ids: none may collide.
    EXPECT_EQ (ids.size(), infos.size());

    clap_param_info info {};
    // Index 602 is one past the last valid index, so get_info must refuse it; get_value must
    // likewise refuse invalidId.
    EXPECT_FALSE (instance.params->get_info (instance.plugin, 602, &info));
    double value = 0.0;
    EXPECT_FALSE (instance.params->get_value (instance.plugin, invalidId, &value));
}

TEST (ClapParams, DefaultsAreTheInitPatchWhereItDiffersFromTheTable)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    const auto infos = instance.paramInfos();
    std::map<std::string, double> defaults;
    for (const auto& info : infos)
        defaults[info.name] = info.default_value;

    // clang-format off
    const std::pair<const char*, double> initValues[] = {
        { "oscA_level", 0.72 }, { "oscB_enabled", 0.0 }, { "oscC_enabled", 0.0 }, { "oscB_level", 0.0 },
        { "oscC_level", 0.0 }, { "filter_enabled", 0.0 }, { "filter_cutoff", 20000.0 }, { "filter_resonance", 0.0 },
        { "filter_drive", 0.0 }, { "delay_mix_l", 0.0 }, { "delay_mix_r", 0.0 }, { "delay_feedback_l", 0.0 },
        { "delay_feedback_r", 0.0 }, { "reverb_mix", 0.0 }, { "reverb_feedback", 0.0 }, { "reverb_modulate", 0.0 },
    };
    // clang-format on
    for (const auto& [name, value] : initValues)
    {
        // count only shows whether the name is present, because a map holds each key once.
        ASSERT_EQ (defaults.count (name), 1u) << name;
        EXPECT_NEAR (defaults[name], value, 1.0e-6) << name;
    }

    // A host's reset to default after the user moved a parameter brings the starting value back.
    const auto reverbMix = std::find_if (infos.begin(), infos.end(), [] (const auto& i) { return std::string (i.name) == "reverb_mix"; });
    // The parameter is moved to 0.8 in one flush and then sent its reported default in a second
    // flush; the value must land on 0.0, the Init value listed above.
    ASSERT_NE (reverbMix, infos.end());
    InputEvents in;
    in.add (paramEvent (0, reverbMix->id, 0.8));
    OutputEvents out;
    instance.params->flush (instance.plugin, in.list(), out.list());
    // Clearing the list keeps the second flush to the reset event alone.
    in.clear();
    in.add (paramEvent (0, reverbMix->id, reverbMix->default_value));
    instance.params->flush (instance.plugin, in.list(), out.list());
    EXPECT_EQ (instance.value (reverbMix->id), 0.0);
}

TEST (ClapParams, IdsStayTheSameAcrossInstancesAndLoads)
{
    // The ids are collected in list order from two separate library loads, so equality shows that
    // they depend on nothing tied to a particular load or instance.
    std::vector<clap_id> first;
    {
        ClapLibrary library (pluginPath());
        TestHost host;
        PluginInstance instance (library, host);
        for (const auto& info : instance.paramInfos())
            first.push_back (info.id);
    }
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    std::vector<clap_id> second;
    for (const auto& info : instance.paramInfos())
        second.push_back (info.id);
    EXPECT_EQ (first, second);
}

TEST (ClapParams, TextRoundTripsForEveryParameter)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    for (const auto& info : instance.paramInfos())
    {
        SCOPED_TRACE (info.name);
        const bool stepped = (info.flags & paramIsStepped) != 0;
        // The test tries both ends, the default and the midpoint; for a stepped range the midpoint
        // is rounded, so 0..3 gives round(1.5) = 2.
        for (const double v : { info.min_value, info.default_value, info.max_value,
                                stepped ? std::round (0.5 * (info.min_value + info.max_value)) : 0.5 * (info.min_value + info.max_value) })
        {
            const auto text = toText (instance, info.id, v);
            ASSERT_NE (text, "<failed>");
            // Starting at NaN means a text_to_value that returns true without writing fails the
            // range checks below, because comparisons with NaN are false.
            double parsed = std::nan ("");
            ASSERT_TRUE (instance.params->text_to_value (instance.plugin, info.id, text.c_str(), &parsed)) << text;
            // The text shows the value to its display precision: reading it back must show the same.
            EXPECT_EQ (toText (instance, info.id, parsed), text) << v;
            if (stepped)
            {
                // The text of a stepped value names a whole step, so it must parse back exactly.
                EXPECT_EQ (parsed, v) << text;
            }
            EXPECT_GE (parsed, info.min_value);
            EXPECT_LE (parsed, info.max_value);
        }
    }

    const auto id = instance.paramInfos().front().id;
    // In a 4-byte buffer the text is cut short, but the call must still succeed and leave a
    // terminated string shorter than the buffer.
    char tiny[4];
    EXPECT_TRUE (instance.params->value_to_text (instance.plugin, id, 0.5, tiny, sizeof (tiny)));
    EXPECT_LT (std::strlen (tiny), sizeof (tiny));
    // A NaN value and an unknown id are both refused.
    EXPECT_FALSE (instance.params->value_to_text (instance.plugin, id, std::nan (""), tiny, sizeof (tiny)));
    EXPECT_FALSE (instance.params->value_to_text (instance.plugin, invalidId, 0.5, tiny, sizeof (tiny)));
    double parsed = 0.0;
    EXPECT_FALSE (instance.params->text_to_value (instance.plugin, invalidId, "1", &parsed));
}

TEST (ClapParams, TextOfRandomValuesReadsBackWithoutDrift)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    // The fixed seed makes any failing value repeatable.
    std::mt19937 rng (2718);
    for (const auto& info : instance.paramInfos())
    {
        SCOPED_TRACE (info.name);
        std::uniform_real_distribution<double> anyValue (info.min_value, info.max_value);
        for (int i = 0; i < 50; ++i)
        {
            const double v = anyValue (rng);
            const auto text = toText (instance, info.id, v);
            // Two round trips: text to first, first back to text, then that text to second. Equal
            // strings and equal doubles show that formatting and parsing reach a fixed point after
            // one pass.
            double first = std::nan (""), second = std::nan ("");
            ASSERT_TRUE (instance.params->text_to_value (instance.plugin, info.id, text.c_str(), &first)) << text;
            const auto again = toText (instance, info.id, first);
            ASSERT_EQ (again, text) << v;
            ASSERT_TRUE (instance.params->text_to_value (instance.plugin, info.id, again.c_str(), &second));
            ASSERT_EQ (second, first) << text;
            // A number is readable: no more digits than the value needs, and close to what was
            // asked for.
            if ((info.flags & paramIsStepped) == 0)
            {
                // Floating values must show in at most 10 characters and parse to within 1% of the
                // range; for a 0..1 range that allows 0.01.
                EXPECT_LE (text.size(), 10u) << text;
                EXPECT_NEAR (first, v, 0.01 * (info.max_value - info.min_value)) << text;
            }
        }
    }

    // The cutoff that used to drift by hundredths of a hertz.
    clap_id cutoff = invalidId;
    for (const auto& info : instance.paramInfos())
        if (std::string (info.name) == "filter_cutoff")
            cutoff = info.id;
    ASSERT_NE (cutoff, invalidId);
    // The cutoff is shown to two decimals, so 19652.4815 reads "19652.48", and parsing that text
    // must format back to the same string.
    EXPECT_EQ (toText (instance, cutoff, 19652.4815), "19652.48");
    double parsed = 0.0;
    ASSERT_TRUE (instance.params->text_to_value (instance.plugin, cutoff, "19652.48", &parsed));
    EXPECT_EQ (toText (instance, cutoff, parsed), "19652.48");
}

TEST (ClapParams, OutOfRangeAndNonFiniteHostValuesAreClampedOrIgnored)
{
    ClapLibrary library (pluginPath());
    TestHost host;
    PluginInstance instance (library, host);
    const auto infos = instance.paramInfos();
    // This snapshot lets the test confirm that ignored events left their parameters as they were.
    const auto before = instance.allValues();

    // A value beyond the range is clamped to the nearer end, NaN and infinity leave the parameter
    // unchanged, and an event for invalidId is dropped without disturbing the others in the same
    // flush.
    InputEvents in;
    in.add (paramEvent (0, infos[0].id, infos[0].max_value + 1000.0));
    in.add (paramEvent (0, infos[1].id, infos[1].min_value - 1000.0));
    in.add (paramEvent (0, infos[2].id, std::nan ("")));
    in.add (paramEvent (0, infos[3].id, INFINITY));
    in.add (paramEvent (0, invalidId, 0.5));
    OutputEvents out;
    instance.params->flush (instance.plugin, in.list(), out.list());

    EXPECT_EQ (instance.value (infos[0].id), infos[0].max_value);
    EXPECT_EQ (instance.value (infos[1].id), infos[1].min_value);
    EXPECT_EQ (instance.value (infos[2].id), before[2]);
    EXPECT_EQ (instance.value (infos[3].id), before[3]);
}
