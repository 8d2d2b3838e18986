#pragma once
// Asks a window on an X server to close as a window manager's close button does: the
// WM_DELETE_WINDOW message of the ICCCM, which the program answers with its own close
// (questions, settings, clean-up). XCloseRequest.cpp holds the libX11 part, so that its
// macros stay out of the tests.
#include <string>

// True when the message was delivered to the server.
bool AskWindowToClose(const std::string& display, unsigned long window);
