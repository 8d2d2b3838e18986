#pragma once
// The process runner: starts one child at a time with its standard input, output and error
// on pipes that the program owns, hands back its output without ever blocking, and at the
// end terminates the child if it still lives and releases everything. Free functions over
// module-level state: there is one runner in the program, used from the GUI thread only.
//
// Calling order: StartRedirectedProcess, any number of ReadProcessOutput (and WaitProcess,
// TerminateRedirectedProcess, DrainProcessOutput), then CloseRedirectedProcess.
// Failures raise EQuillrunError with the user's message.
//
// Backends: RunnerWin32.cpp (CreateProcessA and anonymous pipes) and RunnerPosix.cpp
// (posix_spawnp, no shell; the child leads its own process group).
#include "util/Errors.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Raised when the program of the command line cannot be started (missing, not executable):
// a fault of the command the user set, unlike the pipes' errors.
class EEngineStartError : public EQuillrunError {
public:
    using EQuillrunError::EQuillrunError;
};

// The child: the process HANDLE on Windows, the child's pid on POSIX.
using TProcessHandle = std::intptr_t;
// Returned when the pipes could not be created (all bits set, like the Win32 value).
inline constexpr TProcessHandle INVALID_PROCESS_HANDLE = -1;
// The show-window code that hides a console window the system makes for the child (SW_HIDE).
inline constexpr std::uint16_t SHOW_WINDOW_HIDE = 0;

// Starts commandLine with redirected handles; showWindow is a Win32 show-window code (not
// used on POSIX). Raises "Pipe unavailable/in use" while a child is open (nothing changes),
// and "Error : \"" + system text + "\" creating re-directed process" as EEngineStartError when
// the program cannot be started (the runner is closed again). Returns INVALID_PROCESS_HANDLE without raising
// when the pipes cannot be created (the runner is closed again).
TProcessHandle StartRedirectedProcess(const std::string& commandLine, std::uint16_t showWindow);

// Reads what is waiting in the output pipe (standard output and error together) into the
// start of buffer, at most buffer.size() bytes, and returns the number read. Never blocks:
// 0 when nothing waits, when the runner is closed or when buffer is empty. The bytes of
// buffer after those read are left as they were. Works also after the child has ended.
// Raises "Error " + code + " reading from pipe" when the read fails.
std::size_t ReadProcessOutput(std::string& buffer);

// All bytes waiting in the output pipe at the moment of the call (empty when none or when
// closed). Meant for the final read after the child has ended: the child's last output,
// however long, is collected, and a grandchild still writing cannot keep it going.
// Raises like ReadProcessOutput.
std::string DrainProcessOutput();

// Terminates the child if it still lives, waits for it to be gone and releases every
// handle; unread output is discarded. On POSIX the child's whole process group is ended
// first, also when the child ended by itself, so nothing it left running in its group
// outlives the run. Does nothing when closed.
void CloseRedirectedProcess();

enum class TWaitResult {
    Alive,  // still running when the time-out passed
    Ended,  // the child has ended
    Failed, // not the runner's current child (closed, replaced, or INVALID_PROCESS_HANDLE)
};
// Waits up to timeoutMs for the child to end (0: just looks). Only the child of the open
// runner is waited on; any other handle gives Failed at once, so a stale handle kept by a
// caller after a close or a restart is never touched.
TWaitResult WaitProcess(TProcessHandle process, unsigned timeoutMs);

// Stop: terminates the runner's current child (on POSIX its whole process group, so the
// children it started go with it); the runner stays open, so the caller then sees the child
// ended through WaitProcess, makes its final read and closes. Returns false and does nothing
// for any other handle or when closed.
bool TerminateRedirectedProcess(TProcessHandle process);

// True from a start until the close (also after a start whose pipes failed, until then).
bool RunnerIsOpen();

// The read end of the output pipe, for a readiness notifier (POSIX; the descriptor is
// readable when output waits and never reports end-of-file while the runner is open).
// -1 when closed, and always on Windows.
int RunnerOutputFd();

// A descriptor that becomes readable once the child has ended (Linux pidfd), for a second
// notifier, so that the end is seen without polling WaitProcess on a timer. -1 when closed,
// where the system has no such descriptor, and always on Windows; WaitProcess works in
// every case.
int RunnerProcessEndFd();
