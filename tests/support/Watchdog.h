#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace rsq::test
{
// Ends the whole test program with a message when a guarded call does not return within the limit,
// so a call that hangs fails the run instead of stalling it. The call itself stays on the calling
// thread (processor calls belong to the message thread); one watching thread serves every call.
class Watchdog
{
public:
    explicit Watchdog (std::chrono::milliseconds limitIn) : limit (limitIn)
    {
        watcher = std::thread ([this] { watch(); });
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock (mutex);
            stopping = true;
        }
        wake.notify_one();
        watcher.join();
    }

    template <typename Call>
    decltype (auto) guard (std::string what, Call&& call)
    {
        struct Disarm
        {
            Watchdog& dog;
            ~Disarm()
            {
                const std::lock_guard lock (dog.mutex);
                dog.armed = false;
            }
        };
        {
            const std::lock_guard lock (mutex);
            current = std::move (what);
            deadline = std::chrono::steady_clock::now() + limit;
            armed = true;
        }
        wake.notify_one();
        const Disarm disarm { *this };
        return call();
    }

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

private:
    void watch()
    {
        std::unique_lock lock (mutex);
        while (! stopping)
        {
            if (! armed)
            {
                wake.wait (lock);
                continue;
            }
            if (wake.wait_until (lock, deadline) == std::cv_status::timeout && armed
                && std::chrono::steady_clock::now() >= deadline)
            {
                std::fprintf (stderr, "watchdog: %s did not return within %lld ms\n", current.c_str(),
                              (long long) limit.count());
                std::fflush (stderr);
                std::_Exit (3);
            }
        }
    }

    const std::chrono::milliseconds limit;
    std::mutex mutex;
    std::condition_variable wake;
    std::string current;
    std::chrono::steady_clock::time_point deadline;
    bool armed = false;
    bool stopping = false;
    std::thread watcher;
};
} // namespace rsq::test
