#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rsq::presets
{
// Calls read (i) for every i below count on several threads at once, with at least itemsPerThread
// items to each thread. A first scan of a library of hundreds of presets is mostly parsing, one file
// independent of the next, so a host creating the first instance waits a fraction of the time.
// read must be safe to call on any thread; the calling thread reads too, and every thread started is
// joined before this returns. Never on the audio thread.
//
// More threads only make it faster: a host's sandbox or the user's thread limit may refuse to start
// one, and then the threads already running, or the calling thread alone, read what it would have.
// An exception from read stops the reading and is thrown again here once every thread is joined, the
// first in item order, as reading one item after another would have thrown it.
template <typename Read>
void readInParallel (std::size_t count, std::size_t itemsPerThread, const Read& read)
{
    std::atomic<std::size_t> next { 0 };
    // Items are taken in order, so every item below the lowest one that failed has been taken and
    // is read to the end: the failure reported is the one reading in order would have met first.
    std::atomic<std::size_t> firstFailed { count };
    std::mutex failureLock;
    std::exception_ptr failure;

    const auto work = [&]() noexcept
    {
        for (auto i = next++; i < firstFailed.load(); i = next++)
        {
            try
            {
                read (i);
            }
            catch (...)
            {
                const std::lock_guard<std::mutex> lock (failureLock);
                if (i < firstFailed.load())
                {
                    firstFailed.store (i);
                    failure = std::current_exception();
                }
            }
        }
    };

    constexpr std::size_t maxThreads = 8;
    const auto threads = std::min ({ count / std::max<std::size_t> (itemsPerThread, 1),
                                     (std::size_t) std::max (1u, std::thread::hardware_concurrency()), maxThreads });
    std::vector<std::thread> helpers;
    try
    {
        helpers.reserve (threads);
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back (work);
    }
    catch (...)
    {
        // Refused (std::system_error) or no memory for one more: the helpers started so far and
        // this thread share the rest.
    }
    work();
    for (auto& helper : helpers)
        helper.join();

    if (failure != nullptr)
        std::rethrow_exception (failure);
}
} // namespace rsq::presets
