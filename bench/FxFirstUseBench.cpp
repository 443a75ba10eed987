// The audio thread when effect lines come into use: 16 notes of the Init patch play at 48 kHz in
// 64-sample blocks, paced in real time, while all six slots switch at once from None to "Reverb",
// 5 s later to "Dual Delay" and 5 s after that to "Qel Chorus". Each phase reports the worst block
// ("<phase>-worst%", the render time over the block's 1.33 ms), the worst in its first half second
// ("<phase>-early%", when the lines come into use), the mean ("<phase>-mean%"), the blocks over
// half their length ("<phase>-over50") and the minor page faults the rendering thread took in the
// phase ("<phase>-faults", getrusage of the thread); "warm" is the half second before the first
// switch. "<phase>-cpu-worst%" and "<phase>-cpu-early%" are the same worsts in the thread's own CPU
// time (page faults included): on a shared or virtual machine the wall-clock worst mostly measures
// the times the thread was not running at all.
//
// instance/first-use/editor: the message thread switches the types, as the editor or a preset
// does, and goes on handling messages. instance/first-use/host: the rendering thread switches them
// before a block, as a plug-in wrapper applies a host's automation; the message thread only
// handles messages. Each runs in a child process of its own. The rendering thread runs at a
// real-time priority (SCHED_FIFO) where the system allows it, as a host's audio thread does, so that
// other load on the machine does not preempt it ("realtime" is 1 then).

#include "bench/InstanceBenchSupport.h"
#include "dsp/fx/FxSlot.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using rsq::dsp::FxType;

constexpr double rate = 48000.0;
constexpr int blockSize = 64;
constexpr int voices = 16;
constexpr int phaseCount = 4;
constexpr const char* phaseNames[phaseCount] { "warm", "reverb", "delay", "chorus" };
constexpr FxType phaseTypes[phaseCount] { FxType::none, FxType::reverb, FxType::dualDelay, FxType::chorus };
constexpr double phaseSeconds[phaseCount] { 0.5, 5.0, 5.0, 5.0 };

struct PhaseFigures
{
    double worstPercent = 0.0, earlyPercent = 0.0, meanPercent = 0.0, cpuWorstPercent = 0.0, cpuEarlyPercent = 0.0;
    long over50 = 0, faults = 0;
};

struct FirstUseFigures
{
    std::array<PhaseFigures, phaseCount> phases;
    bool realtime = false;
};

bool raiseToRealtimePriority()
{
    sched_param parameters {};
    parameters.sched_priority = 70;
    return pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters) == 0;
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

long threadMinorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A host's automation on its audio thread: the value, then the listeners.
void switchFromThisThread (RuvonaSovelQelAudioProcessor& processor, FxType type)
{
    for (int slot = 1; slot <= 6; ++slot)
        if (auto* parameter = processor.parameters.getParameter ("fx" + juce::String (slot) + "_type"))
        {
            const float value = parameter->convertTo0to1 (static_cast<float> (type));
            parameter->setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
        }
}

FirstUseFigures measureFirstUse (bool hostSwitches)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    rsq::bench::openEffectSlots (*processor);
    rsq::test::pumpMessages (std::chrono::milliseconds (100));

    FirstUseFigures figures;
    std::atomic<int> requestedPhase { 0 };
    std::atomic<bool> finished { false };
    std::thread render ([&]
    {
        figures.realtime = raiseToRealtimePriority();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        rsq::bench::addNoteOns (midi, voices);
        const auto blockDuration = std::chrono::duration<double> (blockSize / rate);
        // Reserved here: a vector growing within a phase would add its own page faults to the count.
        const auto mostBlocks = static_cast<size_t> (*std::max_element (std::begin (phaseSeconds), std::end (phaseSeconds)) * rate) / blockSize;
        std::vector<double> percents, cpuPercents;
        percents.reserve (mostBlocks);
        cpuPercents.reserve (mostBlocks);
        auto next = Clock::now();
        for (int phase = 0; phase < phaseCount; ++phase)
        {
            if (phase > 0)
            {
                if (hostSwitches)
                    switchFromThisThread (*processor, phaseTypes[phase]);
                else
                    requestedPhase.store (phase);
            }
            const long faultsBefore = threadMinorFaults();
            percents.clear();
            cpuPercents.clear();
            const int blocks = static_cast<int> (phaseSeconds[phase] * rate) / blockSize;
            for (int block = 0; block < blocks; ++block)
            {
                buffer.clear();
                const double cpuStart = threadCpuSeconds();
                const auto start = Clock::now();
                processor->processBlock (buffer, midi);
                const auto elapsed = std::chrono::duration<double> (Clock::now() - start);
                const double cpuElapsed = threadCpuSeconds() - cpuStart;
                midi.clear();
                percents.push_back (100.0 * elapsed / blockDuration);
                cpuPercents.push_back (100.0 * cpuElapsed / blockDuration.count());
                next += std::chrono::duration_cast<Clock::duration> (blockDuration);
                std::this_thread::sleep_until (next);
            }
            auto& f = figures.phases[(size_t) phase];
            f.faults = threadMinorFaults() - faultsBefore;
            const int earlyBlocks = static_cast<int> (0.5 * rate) / blockSize;
            for (size_t n = 0; n < percents.size(); ++n)
            {
                f.over50 += percents[n] > 50.0 ? 1 : 0;
                f.worstPercent = std::max (f.worstPercent, percents[n]);
                f.earlyPercent = (int) n < earlyBlocks ? std::max (f.earlyPercent, percents[n]) : f.earlyPercent;
                f.meanPercent += percents[n] / static_cast<double> (percents.size());
                f.cpuWorstPercent = std::max (f.cpuWorstPercent, cpuPercents[n]);
                f.cpuEarlyPercent = (int) n < earlyBlocks ? std::max (f.cpuEarlyPercent, cpuPercents[n]) : f.cpuEarlyPercent;
            }
        }
        finished.store (true);
    });

    int appliedPhase = 0;
    while (! finished.load())
    {
        if (const int phase = requestedPhase.load(); phase > appliedPhase)
        {
            rsq::bench::setEveryFxType (*processor, static_cast<int> (phaseTypes[phase]));
            appliedPhase = phase;
        }
        juce::dispatchNextMessageOnSystemQueue (true);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    render.join();
    return figures;
}

void firstUse (benchmark::State& state, bool hostSwitches)
{
    for (auto _ : state)
    {
        bool failed = false;
        const auto figures = rsq::bench::inChildProcess<FirstUseFigures> ([hostSwitches] { return measureFirstUse (hostSwitches); },
                                                                          failed);
        if (failed)
        {
            state.SkipWithError ("the measuring child did not report");
            return;
        }
        for (int phase = 0; phase < phaseCount; ++phase)
        {
            const auto& f = figures.phases[(size_t) phase];
            const std::string name = phaseNames[phase];
            state.counters[name + "-worst%"] = f.worstPercent;
            state.counters[name + "-early%"] = f.earlyPercent;
            state.counters[name + "-mean%"] = f.meanPercent;
            state.counters[name + "-cpu-worst%"] = f.cpuWorstPercent;
            state.counters[name + "-cpu-early%"] = f.cpuEarlyPercent;
            state.counters[name + "-over50"] = static_cast<double> (f.over50);
            state.counters[name + "-faults"] = static_cast<double> (f.faults);
        }
        state.counters["realtime"] = figures.realtime ? 1.0 : 0.0;
    }
}
} // namespace

BENCHMARK_CAPTURE (firstUse, editor, false)->Name ("instance/first-use/editor")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (firstUse, host, true)->Name ("instance/first-use/host")->Iterations (1)->Unit (benchmark::kMillisecond);
