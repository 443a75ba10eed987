/*
 * Starts a private Xvfb server and points DISPLAY at it, and gives a test host a plain X window
 * whose child windows can be counted and measured. start() forks Xvfb with -displayfd, so the
 * server reports its display number through a pipe once it accepts connections; the destructor
 * terminates and reaps it. HostWindow opens its own connection to whatever DISPLAY names, so it
 * belongs after a successful start(). Each query syncs first, so requests still queued on the
 * connection have taken effect.
 */
#include "XvfbDisplay.h"

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rsq::clap::testhost
{
namespace
{
// Tries each PATH entry in order, or /usr/bin then /bin when PATH is unset; an empty entry yields
// "/Xvfb". Returns an empty string when no executable is found.
std::string findXvfb()
{
    const char* path = std::getenv ("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size())
    {
        const auto end = dirs.find (':', start);
        const auto candidate = dirs.substr (start, end - start) + "/Xvfb";
        if (access (candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

// The plug-in's own X connection reports its errors; the host's window calls should not abort.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

bool XvfbServer::start (const std::string& screen)
{
    const auto xvfb = findXvfb();
    if (xvfb.empty())
        return false;

    int fds[2];
    if (pipe (fds) != 0)
        return false;

    pid = fork();
    if (pid == 0)
    {
        // The child keeps only the pipe's write end, whose descriptor number goes to Xvfb as text;
        // its stdout and stderr go to /dev/null.
        close (fds[0]);
        const auto fdText = std::to_string (fds[1]);
        const int devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);
        execl (xvfb.c_str(), "Xvfb", "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
               static_cast<char*> (nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and stream flushes copied
        // from the parent.
        _exit (127);
    }
    // The parent's copy of the write end is closed, so a read returns end-of-file once the child
    // exits or closes its end, rather than blocking.
    close (fds[1]);
    if (pid < 0)
    {
        close (fds[0]);
        return false;
    }

    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd p { fds[0], POLLIN, 0 };
    // One byte at a time until a newline, end-of-file or 10 seconds without data: "99\n" sets
    // DISPLAY to ":99".
    while (poll (&p, 1, 10000) > 0)
    {
        char c = 0;
        if (read (fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close (fds[0]);
    if (number.empty())
        return false;

    setenv ("DISPLAY", (":" + number).c_str(), 1);
    XSetErrorHandler (ignoreXError);
    return true;
}

XvfbServer::~XvfbServer()
{
    // pid is positive after any successful fork, so this also stops a server whose display number
    // never arrived.
    if (pid > 0)
    {
        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
    }
}

HostWindow::HostWindow (int width, int height)
{
    auto* d = XOpenDisplay (nullptr);
    display = d;
    if (d == nullptr)
        return;
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (d, window);
    XSync (d, False);
}

HostWindow::~HostWindow()
{
    if (auto* d = static_cast<Display*> (display))
    {
        if (window != 0)
            XDestroyWindow (d, window);
        XCloseDisplay (d);
    }
}

// Counts direct children of the host window that are mapped and viewable; 0 without a display or
// when the query fails.
int HostWindow::viewableChildCount() const
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return 0;
    XSync (d, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
        return 0;
    int viewable = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            ++viewable;
    }
    if (children != nullptr)
        XFree (children);
    return viewable;
}

void HostWindow::firstChildSize (int& width, int& height) const
{
    width = height = 0;
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return;
    XSync (d, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
        return;
    // XQueryTree lists children bottom-most first, so this is the lowest child in stacking order;
    // sizes stay 0 when there is none.
    if (count > 0)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (d, children[0], &attributes) != 0)
        {
            width = attributes.width;
            height = attributes.height;
        }
    }
    if (children != nullptr)
        XFree (children);
}
} // namespace rsq::clap::testhost
