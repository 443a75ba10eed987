/*
 * A small CLAP host for tests. ClapLibrary opens the .clap and its entry, PluginInstance creates
 * the factory's first plug-in against a TestHost and wraps its extension calls, and InputEvents
 * and OutputEvents expose std::vectors as CLAP event lists through their ctx pointers. TestHost
 * answers get_extension according to HostOptions, counts the requests the plug-in makes, and keeps
 * the timers and fds that pump services. A PluginInstance calls into the library's code up to its
 * destructor, so it must be destroyed before its ClapLibrary.
 */
#include "ClapTestHost.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace rsq::clap::testhost
{
namespace
{
std::string& pluginPathStorage()
{
    static std::string path;
    return path;
}
} // namespace

const std::string& pluginPath()
{
    return pluginPathStorage();
}

void setPluginPath (std::string newPath)
{
    pluginPathStorage() = std::move (newPath);
}

SandboxHome::SandboxHome (const std::string& name)
{
    // mkdtemp replaces the six X's in place, which is why the string's writable data() is passed.
    // On failure path stays empty, so ok() is false and the destructor removes nothing.
    auto folderTemplate = "/tmp/" + name + "-XXXXXX";
    if (mkdtemp (folderTemplate.data()) == nullptr)
        return;
    path = folderTemplate;
    // Overwrites any existing value for the whole process, so a plug-in loaded afterwards sees the
    // sandbox.
    setenv ("HOME", path.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", path.c_str(), 1);
}

SandboxHome::~SandboxHome()
{
    // The error_code overload keeps remove_all from throwing out of a destructor.
    std::error_code ignored;
    if (ok())
        std::filesystem::remove_all (path, ignored);
}

// ---------------------------------------------------------------------------------------------
ClapLibrary::ClapLibrary (const std::string& path)
{
    // RTLD_NOW makes unresolved symbols fail here rather than partway through a test; RTLD_LOCAL
    // keeps the plug-in's symbols out of later lookups.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = dlerror();
        return;
    }
    entryPoint = static_cast<const clap_plugin_entry*> (dlsym (handle, "clap_entry"));
    if (entryPoint == nullptr)
    {
        error = "no clap_entry";
        return;
    }
    // Only a successful init is paired with deinit in the destructor.
    initialised = entryPoint->init (path.c_str());
    if (! initialised)
        error = "clap_entry.init failed";
}

ClapLibrary::~ClapLibrary()
{
    if (initialised)
        entryPoint->deinit();
    if (handle != nullptr)
        dlclose (handle);
}

const clap_plugin_factory* ClapLibrary::factory() const
{
    if (! initialised)
        return nullptr;
    // Null when init failed or never ran; PluginInstance then leaves plugin null.
    return static_cast<const clap_plugin_factory*> (entryPoint->get_factory (pluginFactoryId));
}

// ---------------------------------------------------------------------------------------------
AnyEvent noteEvent (EventType type, std::uint32_t time, int key, double velocity, int channel)
{
    // The union is zeroed, so bytes past the chosen member are 0.
    AnyEvent e {};
    e.note.header = { sizeof (clap_event_note), time, coreEventSpaceId, static_cast<std::uint16_t> (type), 0 };
    // note_id -1 leaves the note unidentified; passing -1 for key or channel makes a wildcard.
    e.note.note_id = -1;
    e.note.port_index = 0;
    e.note.channel = (std::int16_t) channel;
    e.note.key = (std::int16_t) key;
    e.note.velocity = velocity;
    return e;
}

AnyEvent midiEvent (std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    AnyEvent e {};
    e.midi.header = { sizeof (clap_event_midi), time, coreEventSpaceId, static_cast<std::uint16_t> (EventType::midi), 0 };
    e.midi.port_index = 0;
    e.midi.data[0] = status;
    e.midi.data[1] = data1;
    e.midi.data[2] = data2;
    return e;
}

AnyEvent paramEvent (std::uint32_t time, clap_id id, double value)
{
    AnyEvent e {};
    e.param.header = { sizeof (clap_event_param_value), time, coreEventSpaceId,
                       static_cast<std::uint16_t> (EventType::paramValue), 0 };
    e.param.param_id = id;
    e.param.note_id = -1;
    // Port, channel and key all -1: the value applies to the whole parameter, not to one note.
    e.param.port_index = -1;
    e.param.channel = -1;
    e.param.key = -1;
    e.param.value = value;
    return e;
}

InputEvents::InputEvents()
{
    // list() finds its events through ctx, so it is tied to this object's address.
    clapList.ctx = this;
    clapList.size = [] (const clap_input_events* list) -> std::uint32_t
    { return (std::uint32_t) static_cast<const InputEvents*> (list->ctx)->events.size(); };
    clapList.get = [] (const clap_input_events* list, std::uint32_t index) -> const clap_event_header*
    {
        const auto& all = static_cast<const InputEvents*> (list->ctx)->events;
        // An index past the end yields null.
        return index < all.size() ? &all[index].header : nullptr;
    };
}

void InputEvents::add (const AnyEvent& event)
{
    // upper_bound places a new event after every event with the same time, so same-time events
    // keep the order they were added in, for example a note-on before the MIDI note-off added
    // next.
    const auto at = std::upper_bound (events.begin(), events.end(), event,
                                      [] (const AnyEvent& a, const AnyEvent& b) { return a.header.time < b.header.time; });
    events.insert (at, event);
}

OutputEvents::OutputEvents()
{
    clapList.ctx = this;
    clapList.try_push = [] (const clap_output_events* list, const clap_event_header* event)
    {
        auto& self = *static_cast<OutputEvents*> (list->ctx);
        // A null event, a full list, or an event larger than the union is refused by returning
        // false, as a full queue would be.
        if (event == nullptr || self.events.size() >= self.capacity || event->size > sizeof (AnyEvent))
            return false;
        AnyEvent copy {};
        // Only event->size bytes are copied; the rest of the copy stays zero.
        std::memcpy (&copy, event, event->size);
        self.events.push_back (copy);
        return true;
    };
}

// ---------------------------------------------------------------------------------------------
const clap_host_params TestHost::paramsExt {
    [] (const clap_host* h, std::uint32_t) { ++from (h).rescanCalls; },
    [] (const clap_host*, clap_id, std::uint32_t) {},
    [] (const clap_host* h) { ++from (h).flushRequests; },
};

// is_main_thread compares against the thread that built the host, and is_audio_thread against the
// id from setAudioThread. While that id is empty it matches no thread.
const clap_host_thread_check TestHost::threadCheckExt {
    [] (const clap_host* h) { return std::this_thread::get_id() == from (h).mainThread; },
    [] (const clap_host* h) { return std::this_thread::get_id() == from (h).audioThread; },
};

const clap_host_timer_support TestHost::timerExt {
    [] (const clap_host* h, std::uint32_t periodMs, clap_id* id)
    {
        // Ids start at 1 and only grow, so an unregistered id is never handed out again.
        auto& self = from (h);
        *id = self.nextTimerId++;
        // next is set to now, so the first pump after registration fires the timer at once.
        self.timers.push_back ({ *id, periodMs, std::chrono::steady_clock::now() });
        return true;
    },
    [] (const clap_host* h, clap_id id)
    {
        auto& timers = from (h).timers;
        // An unknown id returns false.
        const auto it = std::find_if (timers.begin(), timers.end(), [id] (const Timer& t) { return t.id == id; });
        if (it == timers.end())
            return false;
        timers.erase (it);
        return true;
    },
};

const clap_host_posix_fd_support TestHost::fdExt {
    [] (const clap_host* h, int fd, std::uint32_t)
    {
        auto& fds = from (h).fds;
        // A repeated fd is refused. The flags are ignored: pump polls every fd for reading.
        if (std::find (fds.begin(), fds.end(), fd) != fds.end())
            return false;
        fds.push_back (fd);
        return true;
    },
    [] (const clap_host*, int, std::uint32_t) { return true; },
    [] (const clap_host* h, int fd)
    {
        auto& fds = from (h).fds;
        const auto it = std::find (fds.begin(), fds.end(), fd);
        if (it == fds.end())
            return false;
        fds.erase (it);
        return true;
    },
};

const clap_host_gui TestHost::guiExt {
    [] (const clap_host*) {},
    [] (const clap_host* h, std::uint32_t, std::uint32_t)
    {
        // Resize requests are counted and accepted; show and hide requests are refused.
        ++from (h).resizeRequests;
        return true;
    },
    [] (const clap_host*) { return false; },
    [] (const clap_host*) { return false; },
    [] (const clap_host*, bool) {},
};

TestHost::TestHost (HostOptions hostOptions) : options (hostOptions)
{
    clapHost.clap_version = clapVersion;
    clapHost.host_data = this;
    clapHost.name = "rsq test host";
    clapHost.vendor = "Ruvona Sovel";
    clapHost.url = "";
    clapHost.version = "1.0";
    // Returns an extension only when its option is on; an unknown or null id gets null.
    clapHost.get_extension = [] (const clap_host* h, const char* id) -> const void*
    {
        const auto& o = from (h).options;
        const auto is = [id] (const char* name) { return id != nullptr && std::strcmp (id, name) == 0; };
        if (is (extParams) && o.params)
            return &paramsExt;
        if (is (extThreadCheck) && o.threadCheck)
            return &threadCheckExt;
        if (is (extTimerSupport) && o.timers)
            return &timerExt;
        if (is (extPosixFdSupport) && o.fds)
            return &fdExt;
        if (is (extGui) && o.gui)
            return &guiExt;
        return nullptr;
    };
    // Restart and process requests are ignored. Callback requests are only counted: nothing here
    // calls on_main_thread.
    clapHost.request_restart = [] (const clap_host*) {};
    clapHost.request_process = [] (const clap_host*) {};
    clapHost.request_callback = [] (const clap_host* h) { ++from (h).callbackRequests; };
}

void TestHost::pump (const clap_plugin* plugin, std::chrono::milliseconds duration)
{
    // Looked up once per pump. When either is missing, fds are still polled but its callbacks are
    // skipped.
    const auto* timerExtension = static_cast<const clap_plugin_timer_support*> (plugin->get_extension (plugin, extTimerSupport));
    const auto* fdExtension = static_cast<const clap_plugin_posix_fd_support*> (plugin->get_extension (plugin, extPosixFdSupport));
    const auto end = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < end)
    {
        // Rebuilt on every pass, because the callbacks may register or remove fds.
        std::vector<pollfd> polled;
        for (const int fd : fds)
            polled.push_back ({ fd, POLLIN, 0 });
        // The 5 ms timeout paces the loop, and with no fds poll only waits. The result is not
        // checked; revents starts at 0, so a failed poll reports nothing.
        poll (polled.data(), polled.size(), 5);
        for (const auto& p : polled)
            if ((p.revents & (POLLIN | POLLERR | POLLHUP)) != 0 && fdExtension != nullptr)
                fdExtension->on_fd (plugin, p.fd, (p.revents & POLLIN) != 0 ? fdRead : fdError);

        const auto now = std::chrono::steady_clock::now();
        // Indexed rather than range-based, so a timer registered from inside on_timer does not
        // invalidate the loop.
        for (std::size_t i = 0; i < timers.size(); ++i)
            if (timers[i].next <= now && timerExtension != nullptr)
            {
                // Counted from now, not from the missed deadline, so a late pump gives one call
                // instead of a burst. Example: a 16 ms timer found due fires and is next due at
                // now + 16 ms.
                timers[i].next = now + std::chrono::milliseconds (timers[i].periodMs);
                timerExtension->on_timer (plugin, timers[i].id);
            }
    }
}

// ---------------------------------------------------------------------------------------------
PluginInstance::PluginInstance (const ClapLibrary& library, TestHost& testHost) : host (testHost)
{
    const auto* factory = library.factory();
    if (factory == nullptr)
        return;
    // Always the factory's first descriptor.
    const auto* desc = factory->get_plugin_descriptor (factory, 0);
    plugin = factory->create_plugin (factory, host.host(), desc->id);
    if (plugin == nullptr)
        return;
    // A plug-in whose init fails is destroyed at once and plugin is set to null, so the destructor
    // has nothing to do.
    if (! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
        return;
    }
    // Each pointer stays null when the plug-in lacks that extension.
    const auto ext = [this] (const char* id) { return plugin->get_extension (plugin, id); };
    params = static_cast<const clap_plugin_params*> (ext (extParams));
    state = static_cast<const clap_plugin_state*> (ext (extState));
    audioPorts = static_cast<const clap_plugin_audio_ports*> (ext (extAudioPorts));
    notePorts = static_cast<const clap_plugin_note_ports*> (ext (extNotePorts));
    latency = static_cast<const clap_plugin_latency*> (ext (extLatency));
    gui = static_cast<const clap_plugin_gui*> (ext (extGui));
}

PluginInstance::~PluginInstance()
{
    if (plugin == nullptr)
        return;
    // deactivate does nothing when not active; an active plug-in is deactivated before it is
    // destroyed.
    deactivate();
    plugin->destroy (plugin);
}

bool PluginInstance::activate (double sampleRate, std::uint32_t maxFrames)
{
    // Minimum 1 frame, maximum maxFrames. The buffers are sized to maxFrames even when activation
    // fails.
    active = plugin->activate (plugin, sampleRate, 1, maxFrames);
    outLeft.assign (maxFrames, 0.0f);
    outRight.assign (maxFrames, 0.0f);
    return active;
}

void PluginInstance::deactivate()
{
    if (active)
        plugin->deactivate (plugin);
    active = false;
}

std::int32_t PluginInstance::process (std::uint32_t frames, const InputEvents& in, OutputEvents* out,
                                      std::vector<float>* left, std::vector<float>* right,
                                      const clap_event_transport* transport)
{
    // Grows for calls longer than the activated maximum and never shrinks.
    if (outLeft.size() < frames)
    {
        outLeft.resize (frames);
        outRight.resize (frames);
    }
    // Stale values in the host's buffers must not survive the call.
    std::fill (outLeft.begin(), outLeft.end(), 1.0e30f);
    std::fill (outRight.begin(), outRight.end(), 1.0e30f);

    float* channels[2] = { outLeft.data(), outRight.data() };
    clap_audio_buffer output {};
    output.data32 = channels;
    output.channel_count = 2;
    // Takes the plug-in's output events when the caller passes none.
    OutputEvents scratchOut;

    clap_process p {};
    // steady_time starts at 0 and advances by each call's length: two 512-frame calls see 0, then
    // 512.
    p.steady_time = steadyTime;
    p.frames_count = frames;
    p.transport = transport;
    p.audio_outputs = &output;
    p.audio_outputs_count = 1;
    p.in_events = in.list();
    p.out_events = out != nullptr ? out->list() : scratchOut.list();
    const auto status = plugin->process (plugin, &p);
    steadyTime += frames;

    if (left != nullptr)
        left->insert (left->end(), outLeft.begin(), outLeft.begin() + frames);
    if (right != nullptr)
        right->insert (right->end(), outRight.begin(), outRight.begin() + frames);
    return status;
}

std::vector<clap_param_info> PluginInstance::paramInfos() const
{
    // Sized from count, then filled index by index; get_info's result is not checked.
    std::vector<clap_param_info> infos (params->count (plugin));
    for (std::uint32_t i = 0; i < infos.size(); ++i)
        params->get_info (plugin, i, &infos[i]);
    return infos;
}

double PluginInstance::value (clap_id id) const
{
    // Set to NaN first, so a failed get_value shows up as NaN.
    double v = std::nan ("");
    params->get_value (plugin, id, &v);
    return v;
}

std::vector<double> PluginInstance::allValues() const
{
    std::vector<double> values;
    // In paramInfos order, one value per parameter.
    for (const auto& info : paramInfos())
        values.push_back (value (info.id));
    return values;
}

namespace
{
struct WriteContext
{
    std::vector<std::uint8_t>* bytes;
    std::size_t maxPerCall;
};

struct ReadContext
{
    const std::vector<std::uint8_t>* bytes;
    std::size_t maxPerCall;
    std::size_t position = 0;
};
} // namespace

bool PluginInstance::save (std::vector<std::uint8_t>& bytes, std::size_t maxBytesPerCall) const
{
    // Cleared so the result holds only this save.
    bytes.clear();
    WriteContext context { &bytes, maxBytesPerCall };
    clap_ostream stream { &context, [] (const clap_ostream* s, const void* buffer, std::uint64_t size) -> std::int64_t
                          {
                              auto& c = *static_cast<WriteContext*> (s->ctx);
                              // Accepts at most maxPerCall bytes, so the plug-in must go on
                              // writing after partial writes. Example: a 100-byte write with a cap
                              // of 30 takes 30 and returns 30.
                              const auto n = std::min<std::uint64_t> (size, c.maxPerCall);
                              const auto* data = static_cast<const std::uint8_t*> (buffer);
                              c.bytes->insert (c.bytes->end(), data, data + n);
                              return (std::int64_t) n;
                          } };
    return state->save (plugin, &stream);
}

bool PluginInstance::load (const std::vector<std::uint8_t>& bytes, std::size_t maxBytesPerCall) const
{
    ReadContext context { &bytes, maxBytesPerCall };
    clap_istream stream { &context, [] (const clap_istream* s, void* buffer, std::uint64_t size) -> std::int64_t
                          {
                              auto& c = *static_cast<ReadContext*> (s->ctx);
                              // The smallest of the request, the cap and what remains. At the end
                              // this is 0, which the stream reports as end of data.
                              const auto n = std::min<std::uint64_t> ({ size, c.maxPerCall, c.bytes->size() - c.position });
                              // An empty vector's data() may be null, and memcpy must never see a null source.
                              if (n > 0)
                                  std::memcpy (buffer, c.bytes->data() + c.position, n);
                              c.position += n;
                              return (std::int64_t) n;
                          } };
    return state->load (plugin, &stream);
}

void onAudioThread (TestHost& host, const std::function<void()>& work)
{
    // The thread's id exists only once it has been constructed, so the thread waits on go until
    // setAudioThread has run. is_audio_thread therefore holds from work's first call.
    std::atomic<bool> go { false };
    std::thread audio ([&]
                       {
                           while (! go.load())
                               std::this_thread::yield();
                           work();
                       });
    host.setAudioThread (audio.get_id());
    go.store (true);
    audio.join();
    // Reset to an empty id, which matches no thread, so is_audio_thread is false afterwards.
    host.setAudioThread ({});
}

bool isCleanSample (float x)
{
    // Zero is accepted separately because fpclassify gives FP_ZERO for it, not FP_NORMAL.
    // Subnormals, infinities and NaN are all rejected.
    return std::isfinite (x) && (x == 0.0f || std::fpclassify (x) == FP_NORMAL);
}
} // namespace rsq::clap::testhost
