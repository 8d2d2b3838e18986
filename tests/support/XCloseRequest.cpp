/*
 * Sends the close message over a display connection opened for this one call, and returns false
 * when that connection cannot be opened.
 */
#include "support/XCloseRequest.h"

#include <X11/Xlib.h>

bool AskWindowToClose(const std::string& display, unsigned long window)
{
    ::Display* x = ::XOpenDisplay(display.c_str());
    if (x == nullptr) return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = ::XInternAtom(x, "WM_PROTOCOLS", False);
    // Format 32 means the data travels as longs, hence data.l below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(::XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = ::XSendEvent(x, window, False, NoEventMask, &event) != 0;
    ::XSync(x, False);
    ::XCloseDisplay(x);
    return sent;
}
