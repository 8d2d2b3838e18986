#pragma once
// The signals that end the program from outside (SIGTERM at logout or shutdown, SIGHUP when
// its terminal closes, SIGINT for Ctrl+C), turned into bytes on a pipe: the handler only
// writes the signal's number there, and the GUI thread reads it and ends the program in
// order. EndSignalsPosix.cpp and EndSignalsWin32.cpp (no such signals: nothing to watch)
// implement it.

// Installs the handlers once; the read end of the pipe, or -1 where there is none.
int WatchEndSignals();
// The signal waiting on the pipe, or 0 when none waits.
int TakeEndSignal();
// Ends the process as that signal would have without a handler (its default action), so
// that whoever started the program sees how it ended.
[[noreturn]] void EndBySignal(int signal);
