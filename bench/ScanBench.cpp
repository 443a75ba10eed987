// What a host's plug-in scan costs: load the .clap, clap_entry.init, the factory, the descriptor,
// deinit and unload. Each round runs in a fresh child process, since a library that stays mapped
// after dlclose would make every round after the first look free. "load-ms" is dlopen alone (the
// dynamic linker's relocations and the library's static constructors), "describe-ms" init,
// factory and descriptor, "unload-ms" deinit and dlclose (static destructors); the figures are
// medians over the rounds, "worst-ms" the slowest whole round. "cpu-ms" is the processor time the
// child spent on the whole scan (user and kernel), which a busy machine inflates far less than the
// wall-clock figures. Hosts warn above 100 ms.

#include "clap/ClapAbi.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace
{
struct ScanTimes
{
    double loadMs = -1.0, describeMs = -1.0, unloadMs = -1.0, cpuMs = -1.0;
};

double processCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

ScanTimes scanOnce()
{
    using namespace rsq::clap;
    ScanTimes times;
    const double cpuStart = processCpuMs();
    auto start = std::chrono::steady_clock::now();
    void* library = dlopen (RSQ_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return times;
    times.loadMs = msSince (start);

    start = std::chrono::steady_clock::now();
    const auto* entry = static_cast<const clap_plugin_entry*> (dlsym (library, "clap_entry"));
    bool described = false;
    if (entry != nullptr && entry->init (RSQ_CLAP_PATH))
    {
        const auto* factory = static_cast<const clap_plugin_factory*> (entry->get_factory (pluginFactoryId));
        described = factory != nullptr && factory->get_plugin_count (factory) == 1
                    && factory->get_plugin_descriptor (factory, 0) != nullptr;
    }
    times.describeMs = described ? msSince (start) : -1.0;

    start = std::chrono::steady_clock::now();
    if (entry != nullptr)
        entry->deinit();
    dlclose (library);
    times.unloadMs = msSince (start);
    times.cpuMs = processCpuMs() - cpuStart;
    return times;
}

ScanTimes scanInChild()
{
    int fds[2];
    if (pipe (fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
    {
        close (fds[0]);
        const auto times = scanOnce();
        const auto written = write (fds[1], &times, sizeof (times));
        _exit (written == (ssize_t) sizeof (times) ? 0 : 1);
    }
    close (fds[1]);
    ScanTimes times;
    if (child < 0 || read (fds[0], &times, sizeof (times)) != (ssize_t) sizeof (times))
        times = {};
    close (fds[0]);
    if (child > 0)
        waitpid (child, nullptr, 0);
    return times;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void scan (benchmark::State& state)
{
    std::vector<double> load, describe, unload, total, cpu;
    for (auto _ : state)
    {
        const auto times = scanInChild();
        if (times.loadMs < 0.0 || times.describeMs < 0.0)
        {
            state.SkipWithError ("the plug-in did not load or describe itself");
            return;
        }
        load.push_back (times.loadMs);
        describe.push_back (times.describeMs);
        unload.push_back (times.unloadMs);
        total.push_back (times.loadMs + times.describeMs + times.unloadMs);
        cpu.push_back (times.cpuMs);
    }
    state.counters["load-ms"] = median (load);
    state.counters["describe-ms"] = median (describe);
    state.counters["unload-ms"] = median (unload);
    state.counters["total-ms"] = median (total);
    state.counters["cpu-ms"] = median (cpu);
    state.counters["worst-ms"] = *std::max_element (total.begin(), total.end());
}
} // namespace

BENCHMARK (scan)->Name ("scan/clap")->Iterations (20)->Unit (benchmark::kMillisecond);
