#pragma once
// What the X probes share: starting the measured program and finding its managed top-level
// window, the one its pictures are drawn into.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

namespace probe {

// The process that owns a window, from its _NET_WM_PID property; -1 when it has none.
inline long PidOf(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Starts argv[0] with its arguments; the child ends with status 127 when it cannot start.
inline pid_t StartProgram(char** argv, const char* probeName)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        std::fprintf(stderr, "%s: cannot start %s\n", probeName, argv[0]);
        _exit(127);
    }
    return pid;
}

// The window a top-level event is about when it is a managed top-level: reparented into a
// frame by the window manager, or mapped on the root when there is none. None otherwise.
inline Window ManagedTopLevel(const XEvent& event, Window root)
{
    if (event.type == ReparentNotify && event.xreparent.parent != root) return event.xreparent.window;
    if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) return event.xmap.window;
    return None;
}

} // namespace probe
