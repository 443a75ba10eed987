#pragma once

// JUCE 7 on X11 reads the display connection only when its socket turns readable. A round trip made
// elsewhere on the message thread (destroying a window waits for the server, and the mouse tracker
// asks for the pointer ten times a second) also pulls any events the server has sent by then into
// Xlib's own queue, where nothing looks at them until more data arrives. With no window manager the
// Expose that follows a closed menu or dialog is one of them: the closed window's picture stays on
// the editor until the pointer next moves. While one of these pumps lives, a message-thread timer
// hands such stranded events to JUCE's own X handler.

#include <juce_events/juce_events.h>

namespace rsq::platform
{
class XEventPump final : private juce::Timer
{
public:
    XEventPump();
    ~XEventPump() override;

    XEventPump (const XEventPump&) = delete;
    XEventPump& operator= (const XEventPump&) = delete;

    // Hands every event waiting in Xlib's queue to JUCE's X handler; false when there was none (or
    // there is no X display).
    static bool dispatchStrandedEvents();

private:
    void timerCallback() override;
};
} // namespace rsq::platform
