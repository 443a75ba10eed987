// Counts heap allocations inside the plug-in's process and flush calls on the audio thread: notes in
// both dialects, wildcard note-offs, parameter values, the transport and block splitting. Its own
// program because it replaces the global allocation functions, which the dlopen'ed plug-in also
// resolves to (the executable exports them).

#include "ClapTestHost.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

// glibc's own allocator entry points, so the replacements below reach the real allocator without
// calling themselves.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void __libc_free (void*);

namespace
{
// Per thread, so only the thread that sets the flag is counted. Allocations made on the main
// thread or on the plug-in's other threads are ignored.
thread_local bool counting = false;
// Relaxed is enough because the total is read only after the counting thread has been joined.
std::atomic<long> allocations { 0 };

void note() noexcept
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

extern "C" void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

extern "C" void* calloc (std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* block, std::size_t size)
{
    note();
    return __libc_realloc (block, size);
}

// Releases are not counted; only acquisitions are.
extern "C" void free (void* block)
{
    __libc_free (block);
}

void* operator new (std::size_t size)
{
    note();
    // A size of 0 is raised to 1, so each new still gets its own block.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The array form forwards to the scalar form and so is counted once, not twice.
void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, std::size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::size_t) noexcept { __libc_free (p); }

int main (int argc, char** argv)
{
    using namespace rsq::clap;
    using namespace rsq::clap::testhost;

    // Exit code 2 marks a setup failure, kept apart from 1, which means allocations were found.
    if (argc < 2)
        return 2;
    setPluginPath (argv[1]);
    const SandboxHome home ("rsq-clap-allocations");
    if (! home.ok())
        return 2;

    // Stays -1 until measured. The scope makes the instance, host and library go away before the
    // result is printed.
    long counted = -1;
    {
        ClapLibrary library (pluginPath());
        TestHost host;
        PluginInstance instance (library, host);
        if (instance.plugin == nullptr || ! instance.activate (48000.0, 512))
            return 2;
        const auto infos = instance.paramInfos();

        // Everything the calls touch exists before counting starts.
        std::mt19937 rng (17);
        // All event lists are built here, before counting starts. Each block holds 8 triples at a
        // time in 0..511: a note-on in the CLAP dialect, a MIDI note-off (0x80) for the same key
        // 36..83, and a value in [min, max) for a random parameter.
        constexpr int blockCount = 200;
        std::vector<InputEvents> blocks (blockCount);
        for (int b = 0; b < blockCount; ++b)
        {
            auto& in = blocks[(size_t) b];
            for (int e = 0; e < 8; ++e)
            {
                const auto time = (std::uint32_t) (rng() % 512);
                const int key = 36 + (int) (rng() % 48);
                in.add (noteEvent (EventType::noteOn, time, key, 0.7));
                in.add (midiEvent (time, 0x80, (std::uint8_t) key, 0));
                const auto& info = infos[rng() % infos.size()];
                in.add (paramEvent (time, info.id, info.min_value + (info.max_value - info.min_value) * (rng() % 1000) / 1000.0));
            }
            // Blocks 0, 50, 100 and 150 also get a wildcard note-off (key and channel -1) at time
            // 100.
            if (b % 50 == 0)
                in.add (noteEvent (EventType::noteOff, 100, -1, 0.0, -1));
        }
        // 1024 frames, so the oversized blocks below fit.
        std::vector<float> left (1024), right (1024);
        float* channels[2] = { left.data(), right.data() };
        clap_audio_buffer output {};
        output.data32 = channels;
        output.channel_count = 2;
        OutputEvents out;
        // Reserved so that try_push never makes the vector reallocate while counting.
        out.events.reserve (100000);
        clap_event_transport transport {};
        transport.header = { sizeof (transport), 0, coreEventSpaceId, static_cast<std::uint16_t> (EventType::transport), 0 };
        clap_process process {};
        process.transport = &transport;
        process.audio_outputs = &output;
        process.audio_outputs_count = 1;
        process.out_events = out.list();

        onAudioThread (host, [&]
                       {
                           instance.plugin->start_processing (instance.plugin);
                           process.frames_count = 512;
                           process.in_events = blocks[0].list();
                           // Outside counting, so allocations made only on the first call are not
                           // charged.
                           instance.plugin->process (instance.plugin, &process); // warm-up

                           counting = true;
                           for (int b = 0; b < blockCount; ++b)
                           {
                               // Playing for 20 blocks, then stopped for 20: blocks 0 to 19 play,
                               // 20 to 39 do not.
                               transport.flags = (b / 20) % 2 == 0 ? transportIsPlaying : 0u;
                               // Past the announced maximum: rendered in two pieces.
                               process.frames_count = b % 10 == 0 ? 1024 : 512;
                               process.in_events = blocks[(size_t) b].list();
                               instance.plugin->process (instance.plugin, &process);
                               // Flushes at blocks 0, 25 and so on up to 175, on the audio thread
                               // while active, reusing that block's events.
                               if (b % 25 == 0)
                                   instance.params->flush (instance.plugin, blocks[(size_t) b].list(), out.list());
                           }
                           counting = false;
                           instance.plugin->stop_processing (instance.plugin);
                       });
        // Read after onAudioThread has joined the thread, so every count is visible here.
        counted = allocations.load();
    }

    std::printf ("allocations inside process and flush: %ld\n", counted);
    // Zero allocations is the only passing result.
    return counted == 0 ? 0 : 1;
}
