#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace rsq::presets
{
// Calls read (i) for every i below count on several threads at once, with at least itemsPerThread
// items to each thread. A first scan of a library of hundreds of presets is mostly parsing, one file
// independent of the next, so a host creating the first instance waits a fraction of the time.
// read must be safe to call on any thread; the calling thread reads too, and every thread is joined
// before this returns. Never on the audio thread.
template <typename Read>
void readInParallel (std::size_t count, std::size_t itemsPerThread, const Read& read)
{
    std::atomic<std::size_t> next { 0 };
    const auto work = [&]
    {
        for (auto i = next++; i < count; i = next++)
            read (i);
    };

    constexpr std::size_t maxThreads = 8;
    const auto threads = std::min ({ count / std::max<std::size_t> (itemsPerThread, 1),
                                     (std::size_t) std::max (1u, std::thread::hardware_concurrency()), maxThreads });
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back (work);
    work();
    for (auto& helper : helpers)
        helper.join();
}
} // namespace rsq::presets
