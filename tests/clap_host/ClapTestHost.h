#pragma once

// A small CLAP host for tests: loads the built plug-in the way a real host does, offers the host
// interfaces a test asks for, and keeps the plug-in's main-thread and audio-thread calls apart.

#include "clap/ClapAbi.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace rsq::clap::testhost
{
// The path of the .clap under test, from the command line.
const std::string& pluginPath();
void setPluginPath (std::string newPath);

// HOME and XDG_CONFIG_HOME on a fresh folder under /tmp, removed with everything in it when this
// goes: the plug-in creates its preset folders there instead of in the user's.
class SandboxHome
{
public:
    explicit SandboxHome (const std::string& name);
    ~SandboxHome();
    SandboxHome (const SandboxHome&) = delete;
    SandboxHome& operator= (const SandboxHome&) = delete;

    bool ok() const { return ! path.empty(); }

private:
    std::string path;
};

// dlopen (RTLD_NOW | RTLD_LOCAL), clap_entry, init; deinit and dlclose on destruction.
class ClapLibrary
{
public:
    explicit ClapLibrary (const std::string& path);
    ~ClapLibrary();
    ClapLibrary (const ClapLibrary&) = delete;
    ClapLibrary& operator= (const ClapLibrary&) = delete;

    const clap_plugin_entry* entry() const { return entryPoint; }
    const clap_plugin_factory* factory() const;
    std::string error;

private:
    void* handle = nullptr;
    const clap_plugin_entry* entryPoint = nullptr;
    bool initialised = false;
};

// Any event the tests send or receive, stored by value.
union AnyEvent
{
    clap_event_header header;
    clap_event_note note;
    clap_event_param_value param;
    clap_event_param_gesture gesture;
    clap_event_midi midi;
};

AnyEvent noteEvent (EventType type, std::uint32_t time, int key, double velocity, int channel = 0);
AnyEvent midiEvent (std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
AnyEvent paramEvent (std::uint32_t time, clap_id id, double value);

// An input list sorted by time, as the protocol requires.
class InputEvents
{
public:
    InputEvents();
    void add (const AnyEvent& event);
    void clear() { events.clear(); }
    const clap_input_events* list() const { return &clapList; }
    std::size_t size() const { return events.size(); }

private:
    std::vector<AnyEvent> events;
    clap_input_events clapList {};
};

class OutputEvents
{
public:
    OutputEvents();
    const clap_output_events* list() const { return &clapList; }
    std::vector<AnyEvent> events;
    std::size_t capacity = 100000; // try_push fails beyond this

private:
    clap_output_events clapList {};
};

struct HostOptions
{
    bool params = true;
    bool threadCheck = true;
    bool timers = true;
    bool fds = true;
    bool gui = true;
};

class TestHost
{
public:
    explicit TestHost (HostOptions options = {});
    const clap_host* host() const { return &clapHost; }

    // Runs the plug-in's registered timers and fd callbacks for a while (main thread).
    void pump (const clap_plugin* plugin, std::chrono::milliseconds duration);

    void setAudioThread (std::thread::id id) { audioThread = id; }

    HostOptions options;
    int rescanCalls = 0;
    int flushRequests = 0;
    int callbackRequests = 0;
    int resizeRequests = 0;
    struct Timer
    {
        clap_id id;
        std::uint32_t periodMs;
        std::chrono::steady_clock::time_point next;
    };
    std::vector<Timer> timers;
    std::vector<int> fds;

private:
    clap_host clapHost {};
    std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id audioThread;
    clap_id nextTimerId = 1;

    static const clap_host_params paramsExt;
    static const clap_host_thread_check threadCheckExt;
    static const clap_host_timer_support timerExt;
    static const clap_host_posix_fd_support fdExt;
    static const clap_host_gui guiExt;
    static TestHost& from (const clap_host* host) { return *static_cast<TestHost*> (host->host_data); }
};

// One created and initialised plug-in with its extensions.
class PluginInstance
{
public:
    PluginInstance (const ClapLibrary& library, TestHost& host);
    ~PluginInstance();
    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    const clap_plugin* plugin = nullptr;
    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    const clap_plugin_audio_ports* audioPorts = nullptr;
    const clap_plugin_note_ports* notePorts = nullptr;
    const clap_plugin_latency* latency = nullptr;
    const clap_plugin_gui* gui = nullptr;

    bool activate (double sampleRate, std::uint32_t maxFrames);
    void deactivate();

    // One process call of `frames` samples into the stereo output; the output is appended to
    // `left`/`right` when given.
    std::int32_t process (std::uint32_t frames, const InputEvents& in, OutputEvents* out = nullptr,
                          std::vector<float>* left = nullptr, std::vector<float>* right = nullptr,
                          const clap_event_transport* transport = nullptr);

    std::vector<clap_param_info> paramInfos() const;
    double value (clap_id id) const;
    std::vector<double> allValues() const;

    // Save through a stream that takes at most `maxBytesPerCall` per write.
    bool save (std::vector<std::uint8_t>& bytes, std::size_t maxBytesPerCall = SIZE_MAX) const;
    // Load through a stream that hands out at most `maxBytesPerCall` per read.
    bool load (const std::vector<std::uint8_t>& bytes, std::size_t maxBytesPerCall = SIZE_MAX) const;

    TestHost& host;

private:
    bool active = false;
    std::int64_t steadyTime = 0;
    std::vector<float> outLeft, outRight;
};

// Runs `work` on a second thread that the host reports as its audio thread, and waits for it.
void onAudioThread (TestHost& host, const std::function<void()>& work);

// A value counts as valid plug-in output when it is finite and not subnormal.
bool isCleanSample (float x);
} // namespace rsq::clap::testhost
