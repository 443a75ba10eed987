/*
 * Looks up the host's optional interface tables from the clap_host passed to query, and keeps each
 * table only when every function pointer this code calls through it is present. Because of that,
 * the other methods need only a null check on a table before calling into it, and each of them
 * quietly does nothing or answers false when the host lacks that table.
 */
#include "clap/ClapHostExtensions.h"

namespace rsq::clap
{
namespace
{
// Null comes back both for a missing host or get_extension and for an id the host does not offer;
// the cast relies on the host returning the table that belongs to the id.
template <typename Extension>
const Extension* lookUp (const clap_host* host, const char* id)
{
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;
    return static_cast<const Extension*> (host->get_extension (host, id));
}
} // namespace

void ClapHostExtensions::query (const clap_host* hostToQuery)
{
    host = hostToQuery;
    params = lookUp<clap_host_params> (host, extParams);
    gui = lookUp<clap_host_gui> (host, extGui);
    timers = lookUp<clap_host_timer_support> (host, extTimerSupport);
    fds = lookUp<clap_host_posix_fd_support> (host, extPosixFdSupport);
    threadCheck = lookUp<clap_host_thread_check> (host, extThreadCheck);

    // A table with a missing entry is as good as no table.
    if (params != nullptr && (params->rescan == nullptr || params->request_flush == nullptr))
        params = nullptr;
    if (timers != nullptr && (timers->register_timer == nullptr || timers->unregister_timer == nullptr))
        timers = nullptr;
    if (fds != nullptr && (fds->register_fd == nullptr || fds->unregister_fd == nullptr))
        fds = nullptr;
    if (threadCheck != nullptr && threadCheck->is_audio_thread == nullptr)
        threadCheck = nullptr;
}

bool ClapHostExtensions::isAudioThread() const
{
    return threadCheck != nullptr && threadCheck->is_audio_thread (host);
}

bool ClapHostExtensions::canDriveMessageLoop() const
{
    return timers != nullptr && fds != nullptr;
}

void ClapHostExtensions::requestParamFlush() const
{
    // A host without thread check counts as never being on the audio thread, so the flush request
    // always goes out there.
    if (params != nullptr && ! isAudioThread())
        params->request_flush (host);
}

void ClapHostExtensions::rescanParamValues() const
{
    if (params != nullptr)
        params->rescan (host, paramRescanValues);
}

void ClapHostExtensions::requestCallback() const
{
    if (host != nullptr && host->request_callback != nullptr)
        host->request_callback (host);
}
} // namespace rsq::clap
