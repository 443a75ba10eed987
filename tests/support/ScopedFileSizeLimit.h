#pragma once

#include <csignal>
#include <sys/resource.h>

namespace rsq::test
{
// Files this process writes may hold at most the given number of bytes until the scope ends: a write
// past it is cut short, as on a full disk. Unlike a read-only folder it stops a root user too.
struct ScopedFileSizeLimit
{
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        // Writing past the limit raises SIGXFSZ, which ends the process unless ignored.
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limit = saved;
        limit.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }
    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace rsq::test
