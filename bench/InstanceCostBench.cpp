// What one more instance costs a host: the time to build the processor, the time to create and
// initialise the plug-in through its CLAP entry, and the process's resident memory once it is
// built and activated with the Init patch, and once all six effect slots run one type.
//
// instance/construct: the processor's constructor, median "median-ms" (also "min-ms", "max-ms")
// over the iterations, the JUCE run-time already up. instance/clap-create-init: the factory's
// create_plugin and the plug-in's init, one instance kept alive throughout as in a host project
// (so the JUCE run-time inside the plug-in is already up), median "median-ms"; "first-ms" is the
// first instance of the process, which starts that run-time.
//
// instance/resident/<type>: each in a fresh child process. "init-MB" is the process's resident
// memory after construction and activation (48 kHz, 64-sample blocks) with the Init patch, and
// "instance-MB" what the instance added to it; "six-MB" is the resident memory after all six
// slots were switched to the type, messages were handled for 200 ms and 2 s were rendered with
// 16 notes held; "six-growth-MB" what that added.

#include "bench/InstanceBenchSupport.h"
#include "clap/ClapAbi.h"
#include "processor/ChoiceLists.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void reportTimes (benchmark::State& state, const std::vector<double>& times)
{
    state.counters["median-ms"] = rsq::bench::median (times);
    state.counters["min-ms"] = times.empty() ? 0.0 : *std::min_element (times.begin(), times.end());
    state.counters["max-ms"] = times.empty() ? 0.0 : *std::max_element (times.begin(), times.end());
}

void processorConstruction (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::vector<double> times;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
        const double ms = msSince (start);
        benchmark::DoNotOptimize (processor.get());
        state.SetIterationTime (ms / 1000.0);
        times.push_back (ms);
    }
    reportTimes (state, times);
}

const void* noExtension (const rsq::clap::clap_host*, const char*)
{
    return nullptr;
}

void clapCreateAndInit (benchmark::State& state)
{
    using namespace rsq::clap;
    void* library = dlopen (RSQ_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
    const auto* entry = library != nullptr ? static_cast<const clap_plugin_entry*> (dlsym (library, "clap_entry")) : nullptr;
    if (entry == nullptr || ! entry->init (RSQ_CLAP_PATH))
    {
        state.SkipWithError ("the plug-in did not load");
        return;
    }
    const auto* factory = static_cast<const clap_plugin_factory*> (entry->get_factory (pluginFactoryId));
    const char* id = factory->get_plugin_descriptor (factory, 0)->id;
    const clap_host host { clapVersion, nullptr, "bench", "", "", "1", noExtension,
                           [] (const clap_host*) {}, [] (const clap_host*) {}, [] (const clap_host*) {} };

    const auto createAndInit = [&]
    {
        const auto* plugin = factory->create_plugin (factory, &host, id);
        return plugin != nullptr && plugin->init (plugin) ? plugin : nullptr;
    };

    auto start = Clock::now();
    const auto* first = createAndInit();
    state.counters["first-ms"] = msSince (start);
    std::vector<double> times;
    for (auto _ : state)
    {
        start = Clock::now();
        const auto* plugin = createAndInit();
        const double ms = msSince (start);
        state.SetIterationTime (ms / 1000.0);
        times.push_back (ms);
        if (plugin != nullptr)
            plugin->destroy (plugin);
    }
    if (first != nullptr)
        first->destroy (first);
    entry->deinit();
    dlclose (library);
    reportTimes (state, times);
}

struct ResidentFigures
{
    double before = 0.0, init = 0.0, six = 0.0;
};

ResidentFigures measureResident (int type)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    ResidentFigures figures;
    figures.before = rsq::bench::residentMegabytes();
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    figures.init = rsq::bench::residentMegabytes();

    rsq::bench::openEffectSlots (*processor);
    rsq::bench::setEveryFxType (*processor, type);
    rsq::test::pumpMessages (200ms);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    rsq::bench::addNoteOns (midi, 16);
    for (int block = 0; block < (int) (2.0 * rate) / blockSize; ++block)
    {
        buffer.clear();
        processor->processBlock (buffer, midi);
        midi.clear();
    }
    figures.six = rsq::bench::residentMegabytes();
    return figures;
}

void residentMemory (benchmark::State& state)
{
    const int type = static_cast<int> (state.range (0));
    state.SetLabel (rsq::params::fxTypeChoices()[type].toStdString());
    for (auto _ : state)
    {
        bool failed = false;
        const auto figures = rsq::bench::inChildProcess<ResidentFigures> ([type] { return measureResident (type); }, failed);
        if (failed)
        {
            state.SkipWithError ("the measuring child did not report");
            return;
        }
        state.counters["init-MB"] = figures.init;
        state.counters["instance-MB"] = figures.init - figures.before;
        state.counters["six-MB"] = figures.six;
        state.counters["six-growth-MB"] = figures.six - figures.init;
    }
}
} // namespace

// The memory runs come first: each forks, and the parent must not hold a JUCE run-time then.
BENCHMARK (residentMemory)->Name ("instance/resident")->DenseRange (0, 8)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (processorConstruction)->Name ("instance/construct")->Iterations (21)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (clapCreateAndInit)->Name ("instance/clap-create-init")->Iterations (21)->UseManualTime()->Unit (benchmark::kMillisecond);
