#include "clap/ClapHostEventLoop.h"

#include <algorithm>

namespace juce
{
// JUCE's one round of pending events on Linux (poll without waiting, then the callbacks).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace rsq::clap
{
namespace
{
// Fast enough for smooth repaints; the fd callbacks deliver most messages without waiting for it.
constexpr std::uint32_t pumpPeriodMs = 20;
} // namespace

ClapHostEventLoop::ClapHostEventLoop (const ClapHostExtensions& hostExtensions) : host (hostExtensions) {}

ClapHostEventLoop::~ClapHostEventLoop()
{
    detach();
}

bool ClapHostEventLoop::attach()
{
    if (attached)
        return true;
    if (! host.canDriveMessageLoop())
        return false;

    clap_id id = invalidId;
    if (! host.timers->register_timer (host.host, pumpPeriodMs, &id))
        return false;

    timerId = id;
    attached = true;
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
    fdCallbacksChanged();
    return true;
}

void ClapHostEventLoop::detach()
{
    if (! attached)
        return;

    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
    for (const int fd : registeredFds)
        host.fds->unregister_fd (host.host, fd);
    registeredFds.clear();
    host.timers->unregister_timer (host.host, timerId);
    timerId = invalidId;
    attached = false;
}

void ClapHostEventLoop::fdCallbacksChanged()
{
    if (! attached)
        return;

    auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    std::sort (current.begin(), current.end());

    for (const int fd : registeredFds)
        if (! std::binary_search (current.begin(), current.end(), fd))
            host.fds->unregister_fd (host.host, fd);

    std::vector<int> kept;
    for (const int fd : current)
    {
        const bool known = std::find (registeredFds.begin(), registeredFds.end(), fd) != registeredFds.end();
        if (known || host.fds->register_fd (host.host, fd, fdRead | fdError))
            kept.push_back (fd);
    }
    registeredFds = std::move (kept);
}

void ClapHostEventLoop::onFd (int fd)
{
    if (attached)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

void ClapHostEventLoop::onTimer (clap_id id)
{
    if (! attached || id != timerId)
        return;

    // Each of JUCE's fd callbacks returns at once when it has nothing to read, and the X display's
    // one flushes the requests JUCE has queued (a window unmapped by hide, for example), which would
    // otherwise wait for the server's next event.
    for (const int fd : registeredFds)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    juce::dispatchNextMessageOnSystemQueue (true);
}
} // namespace rsq::clap
