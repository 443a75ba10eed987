// The exported entry point and the factory of our one plug-in.
#include "clap/ClapAbi.h"
#include "clap/ClapGuardedCall.h"
#include "clap/ClapPlugin.h"

#include <cstring>

namespace rsq::clap
{
namespace
{
const char* const features[] = { "instrument", "synthesizer", "virtual analog", "software synth", nullptr };
} // namespace

const clap_plugin_descriptor pluginDescriptor {
    clapVersion,
    "com.ruvonasovel.qelpelto",
    "Ruvona Sovel Qel Pelto",
    "Ruvona Sovel",
    "",
    "",
    "",
    "1.3.3",
    "Ruvona Sovel Qel Pelto",
    features,
};

namespace
{
std::uint32_t getPluginCount (const clap_plugin_factory*) { return 1; }

const clap_plugin_descriptor* getPluginDescriptor (const clap_plugin_factory*, std::uint32_t index)
{
    return index == 0 ? &pluginDescriptor : nullptr;
}

const clap_plugin* createPlugin (const clap_plugin_factory*, const clap_host* host, const char* pluginId)
{
    if (host == nullptr || pluginId == nullptr || std::strcmp (pluginId, pluginDescriptor.id) != 0
        || host->clap_version.major < 1)
        return nullptr;
    // Nothing heavy happens here: the processor is built in the plug-in's init.
    return guardedCall<const clap_plugin*> (nullptr, [&] { return (new ClapPlugin (host))->clapPlugin(); });
}

const clap_plugin_factory factory { getPluginCount, getPluginDescriptor, createPlugin };

// Scanning hosts load every plug-in they find: the entry stays cheap and silent.
bool entryInit (const char*) { return true; }
void entryDeinit() {}

const void* entryGetFactory (const char* factoryId)
{
    return factoryId != nullptr && std::strcmp (factoryId, pluginFactoryId) == 0 ? &factory : nullptr;
}
} // namespace
} // namespace rsq::clap

extern "C" __attribute__ ((visibility ("default"))) const rsq::clap::clap_plugin_entry clap_entry {
    rsq::clap::clapVersion,
    rsq::clap::entryInit,
    rsq::clap::entryDeinit,
    rsq::clap::entryGetFactory,
};
