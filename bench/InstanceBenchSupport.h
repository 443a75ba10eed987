#pragma once

// Shared by the instance benchmarks: the process's resident and peak resident memory, medians, a
// measurement run in a child process of its own (so that memory one run made resident cannot
// flatter or burden the next), optionally under a deadline, and the effect slots switched the way
// the editor switches them.

#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace rsq::bench
{
inline double residentMegabytes()
{
    long totalPages = 0, residentPages = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &totalPages, &residentPages) != 2)
            residentPages = 0;
        std::fclose (statm);
    }
    return static_cast<double> (residentPages) * static_cast<double> (sysconf (_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A process's peak resident memory so far (VmHWM), by default this one's; a forked child's starts at
// what it inherited.
inline double peakResidentMegabytes (const char* statusFile = "/proc/self/status")
{
    double kilobytes = 0.0;
    if (auto* status = std::fopen (statusFile, "r"))
    {
        char line[256];
        while (std::fgets (line, sizeof (line), status) != nullptr)
            if (std::strncmp (line, "VmHWM:", 6) == 0)
                kilobytes = std::atof (line + 6);
        std::fclose (status);
    }
    return kilobytes / 1024.0;
}

inline double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Runs `measure` in a forked child and hands back what it returned; `failed` when the child did
// not report. The parent must hold no JUCE run-time at the fork.
template <typename Result, typename Measure>
Result inChildProcess (Measure measure, bool& failed)
{
    static_assert (std::is_trivially_copyable_v<Result>);
    Result result {};
    failed = true;
    int fds[2];
    if (pipe (fds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0)
    {
        close (fds[0]);
        const Result measured = measure();
        const auto written = write (fds[1], &measured, sizeof (measured));
        _exit (written == (ssize_t) sizeof (measured) ? 0 : 1);
    }
    close (fds[1]);
    failed = child < 0 || read (fds[0], &result, sizeof (result)) != (ssize_t) sizeof (result);
    close (fds[0]);
    if (child > 0)
        waitpid (child, nullptr, 0);
    return result;
}

// Runs `measure (result)` in a forked child that writes into memory it shares with the parent, so
// that what it measured before the deadline survives when it is killed there: a measurement that
// may take minutes (or never end) stays bounded. Gives true when the child finished in time. The
// parent must hold no JUCE run-time at the fork. peakAtDeadline, when given, gets the peak resident
// memory of a child stopped at the deadline.
template <typename Result, typename Measure>
bool inChildProcessWithin (std::chrono::seconds deadline, Measure measure, Result& result, double* peakAtDeadline = nullptr)
{
    static_assert (std::is_trivially_copyable_v<Result>);
    void* shared = mmap (nullptr, sizeof (Result), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return false;
    auto* inChild = new (shared) Result (result);
    const pid_t child = fork();
    if (child == 0)
    {
        measure (*inChild);
        _exit (0);
    }
    bool finished = false;
    if (child > 0)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        bool running = true;
        while (running && std::chrono::steady_clock::now() < end)
        {
            int status = 0;
            const pid_t done = waitpid (child, &status, WNOHANG);
            if (done == child)
                finished = WIFEXITED (status) && WEXITSTATUS (status) == 0;
            running = done == 0 || (done < 0 && errno == EINTR);
            if (running)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        if (running)
        {
            if (peakAtDeadline != nullptr)
                *peakAtDeadline = peakResidentMegabytes (("/proc/" + std::to_string (child) + "/status").c_str());
            kill (child, SIGKILL);
            waitpid (child, nullptr, 0);
        }
    }
    result = *inChild;
    munmap (shared, sizeof (Result));
    return finished;
}

// A plain value through the host-facing parameter, as the editor writes it.
inline void setPlain (RuvonaSovelQelAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.parameters.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Every slot on at half mix, and the shared effect groups audible, so that each type runs once
// chosen (a chorus at mix 0 writes nothing).
inline void openEffectSlots (RuvonaSovelQelAudioProcessor& processor)
{
    for (int slot = 1; slot <= 6; ++slot)
    {
        setPlain (processor, "fx" + juce::String (slot) + "_enabled", 1.0f);
        setPlain (processor, "fx" + juce::String (slot) + "_mix", 0.5f);
        setPlain (processor, "fx" + juce::String (slot) + "_to_master", 1.0f);
    }
    for (const auto* id : { "delay_mix_l", "delay_mix_r", "reverb_mix", "chorus_mix" })
        setPlain (processor, id, 0.5f);
}

inline void setEveryFxType (RuvonaSovelQelAudioProcessor& processor, int type)
{
    for (int slot = 1; slot <= 6; ++slot)
        setPlain (processor, "fx" + juce::String (slot) + "_type", static_cast<float> (type));
}

// Note-ons for `count` keys two semitones apart from C2, all at the block's start.
inline void addNoteOns (juce::MidiBuffer& midi, int count)
{
    for (int v = 0; v < count; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * v, (juce::uint8) 100), 0);
}
} // namespace rsq::bench
