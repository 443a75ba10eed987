#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapHostExtensions.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <vector>

namespace rsq::clap
{
// Inside a host nobody runs JUCE's own dispatch loop, so JUCE's file descriptors (its message
// queue, later the X display) are handed to the host's fd support, and a host timer pumps whatever
// is pending. Without both host interfaces this stays detached and the plug-in offers no editor.
class ClapHostEventLoop final : private juce::LinuxEventLoopInternal::Listener
{
public:
    ClapHostEventLoop (const ClapHostExtensions& host);
    ~ClapHostEventLoop() override;

    // Main thread.
    bool attach();
    void detach();
    bool isAttached() const noexcept { return attached; }

    void onFd (int fd);
    void onTimer (clap_id timerId);

private:
    void fdCallbacksChanged() override;

    const ClapHostExtensions& host;
    bool attached = false;
    clap_id timerId = invalidId;
    std::vector<int> registeredFds;
};
} // namespace rsq::clap
