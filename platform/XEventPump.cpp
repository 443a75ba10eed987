// JUCE declares its X window system only with the X11 headers, which clash with JUCE's and this
// project's names: kept in a file of its own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/XEventPump.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::platform
{
namespace
{
// A stranded Expose is painted within this time plus one frame.
constexpr int checkPeriodMs = 40;
} // namespace

XEventPump::XEventPump()
{
    startTimer (checkPeriodMs);
}

XEventPump::~XEventPump()
{
    stopTimer();
}

bool XEventPump::dispatchStrandedEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Only what Xlib holds already: no flush, no read, no round trip.
        queued = juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready);
    }
    if (queued <= 0)
        return false;

    // JUCE's handler for the display's socket reads until Xlib's queue is empty.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display));
    return true;
}

void XEventPump::timerCallback()
{
    dispatchStrandedEvents();
}
} // namespace rsq::platform
