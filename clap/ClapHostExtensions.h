#pragma once

#include "clap/ClapAbi.h"

namespace rsq::clap
{
// The host's optional interfaces, looked up once in the plug-in's init. Every pointer may be null:
// callers check before use, so a host that offers none of them still runs the plug-in.
struct ClapHostExtensions
{
    const clap_host* host = nullptr;
    const clap_host_params* params = nullptr;
    const clap_host_gui* gui = nullptr;
    const clap_host_timer_support* timers = nullptr;
    const clap_host_posix_fd_support* fds = nullptr;
    const clap_host_thread_check* threadCheck = nullptr;

    void query (const clap_host* hostToQuery);

    // False when the host cannot tell; only used to avoid calls the host forbids on its audio thread.
    bool isAudioThread() const;
    // Timers and fd callbacks together drive JUCE's message dispatch inside the host.
    bool canDriveMessageLoop() const;

    void requestParamFlush() const;
    void rescanParamValues() const;
    void requestCallback() const;
};
} // namespace rsq::clap
