#pragma once

// A private X server for the window tests (the CLAP host's editor tests, the widget gallery) and the
// few Xlib calls a host makes to embed a plug-in.
// Kept apart from the other files because the X11 headers clash with common names.

#include <string>

namespace rsq::clap::testhost
{
class XvfbServer
{
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer (const XvfbServer&) = delete;
    XvfbServer& operator= (const XvfbServer&) = delete;

    // Starts Xvfb on a free display number (-displayfd) with one screen of the given size and
    // depth, and sets DISPLAY; false when Xvfb is missing or does not come up.
    bool start (const std::string& screen = "1920x1200x24");

private:
    int pid = -1;
};

// A host window on DISPLAY that a plug-in can embed its editor in.
class HostWindow
{
public:
    HostWindow (int width, int height);
    ~HostWindow();
    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    bool isValid() const { return window != 0; }
    unsigned long id() const { return window; }
    // Mapped child windows of this window, as the X server sees them.
    int viewableChildCount() const;
    // Size of the first child window, or 0x0.
    void firstChildSize (int& width, int& height) const;

private:
    void* display = nullptr;
    unsigned long window = 0;
};
} // namespace rsq::clap::testhost
