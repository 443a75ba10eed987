// Kept apart from the other files because the X11 headers clash with JUCE's names.
#include "standalone/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace rsq::standalone
{
std::string whyDisplayIsUnreachable()
{
    const char* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == '\0')
        return "DISPLAY is not set. Start it from a desktop session (or under Xvfb).";

    Display* display = XOpenDisplay (name);
    if (display == nullptr)
        return std::string ("the X display \"") + name
               + "\" cannot be opened: is its X server running, and may this user connect to it?";
    XCloseDisplay (display);
    return {};
}
} // namespace rsq::standalone
