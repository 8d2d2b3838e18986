// Win32 backend of the runner: anonymous pipes of 4096 bytes whose child ends are made
// inheritable in place, and CreateProcessA with the standard handles in the startup record.
// The program writes nothing to the child's standard input and closes both of its ends right
// after the start, so the child reads end of input; it keeps the output pipe's ends open
// until the close, so that pipe never reports end-of-file.
#include "exec/Runner.h"

#include "exec/RunnerMessages.h"
#include "util/Errors.h"

#include <windows.h>

#if !defined(_WIN64)
// The startup record of the 32-bit system the program is made for.
static_assert(sizeof(STARTUPINFOA) == 68, "STARTUPINFOA must be 68 bytes on 32-bit Windows");
#endif

namespace {

constexpr DWORD kPipeSize = 4096;

bool PipeInUse = false;
PROCESS_INFORMATION ProcessInfo {};
HANDLE StdInRead = nullptr;   // becomes the child's standard input (inheritable duplicate)
HANDLE StdInWrite = nullptr;  // never written; closed with StdInRead right after the start
HANDLE StdOutRead = nullptr;  // the program reads the child's output here
HANDLE StdOutWrite = nullptr; // the child's standard output and error (inheritable duplicate)
STARTUPINFOA StartupInfo {};
std::string CommandLineCopy;

void CloseAndZero(HANDLE& h)
{
    if (h != nullptr) CloseHandle(h);
    h = nullptr;
}

// Replaces the handle by an inheritable duplicate of itself, closing the original.
void MakeInheritable(HANDLE& h)
{
    const HANDLE self = GetCurrentProcess();
    (void)DuplicateHandle(self, h, self, &h, 0, TRUE, DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS);
}

void CreateStdPipes()
{
    ZeroMemory(&ProcessInfo, sizeof ProcessInfo);
    StdInRead = StdInWrite = StdOutRead = StdOutWrite = nullptr;
    PipeInUse = true;
    if (!CreatePipe(&StdInRead, &StdInWrite, nullptr, kPipeSize))
        throw EQuillrunError("Error creating STDIN pipe");
    MakeInheritable(StdInRead);
    if (!CreatePipe(&StdOutRead, &StdOutWrite, nullptr, kPipeSize))
        throw EQuillrunError("Error creating STDOUT pipe");
    MakeInheritable(StdOutWrite);
}

std::string SystemText(DWORD code)
{
    char text[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                   0, text, sizeof text, nullptr);
    return std::string(text, n);
}

bool IsCurrentChild(TProcessHandle process)
{
    return PipeInUse && ProcessInfo.hProcess != nullptr
        && process == reinterpret_cast<TProcessHandle>(ProcessInfo.hProcess);
}

DWORD WaitingBytes()
{
    DWORD total = 0;
    if (!PeekNamedPipe(StdOutRead, nullptr, 0, nullptr, &total, nullptr)) return 0;
    return total;
}

DWORD ReadSome(char* into, DWORD size)
{
    DWORD read = 0;
    if (!ReadFile(StdOutRead, into, size, &read, nullptr))
        throw EQuillrunError(ReadPipeErrorMessage(static_cast<long>(GetLastError())));
    return read;
}

} // namespace

TProcessHandle StartRedirectedProcess(const std::string& commandLine, std::uint16_t showWindow)
{
    TProcessHandle result = INVALID_PROCESS_HANDLE;
    if (PipeInUse) throw EQuillrunError("Pipe unavailable/in use");
    try {
        CreateStdPipes();
    } catch (const EQuillrunError&) {
        CloseRedirectedProcess();
        return result;
    }
    ZeroMemory(&StartupInfo, sizeof StartupInfo);
    StartupInfo.cb = sizeof StartupInfo;
    StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    StartupInfo.wShowWindow = showWindow;
    StartupInfo.hStdInput = StdInRead;
    StartupInfo.hStdOutput = StdOutWrite;
    StartupInfo.hStdError = StdOutWrite;

    CommandLineCopy = commandLine;
    if (!CreateProcessA(nullptr, CommandLineCopy.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &StartupInfo, &ProcessInfo)) {
        const DWORD code = GetLastError();
        CloseRedirectedProcess();
        throw EEngineStartError(CreateProcessErrorMessage(SystemText(code)));
    }
    result = reinterpret_cast<TProcessHandle>(ProcessInfo.hProcess);
    CloseAndZero(ProcessInfo.hThread);
    // The child has its copy of the input: without the program's ends it reads end of input.
    CloseAndZero(StdInRead);
    CloseAndZero(StdInWrite);
    return result;
}

std::size_t ReadProcessOutput(std::string& buffer)
{
    if (!PipeInUse || buffer.empty() || StdOutRead == nullptr) return 0;
    if (WaitingBytes() == 0) return 0;
    const DWORD size = buffer.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(buffer.size());
    return ReadSome(buffer.data(), size);
}

std::string DrainProcessOutput()
{
    std::string bytes;
    if (!PipeInUse || StdOutRead == nullptr) return bytes;
    const DWORD waiting = WaitingBytes();
    bytes.resize(waiting);
    DWORD got = 0;
    while (got < waiting) {
        const DWORD n = ReadSome(bytes.data() + got, waiting - got);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

void CloseRedirectedProcess()
{
    if (!PipeInUse) return;
    DWORD exitCode = 0;
    if (ProcessInfo.hProcess != nullptr && GetExitCodeProcess(ProcessInfo.hProcess, &exitCode)
        && exitCode == STILL_ACTIVE)
        TerminateProcess(ProcessInfo.hProcess, 0);
    CloseAndZero(ProcessInfo.hProcess);
    CloseAndZero(ProcessInfo.hThread);
    CloseAndZero(StdInRead);
    CloseAndZero(StdInWrite);
    CloseAndZero(StdOutRead);
    CloseAndZero(StdOutWrite);
    PipeInUse = false;
}

TWaitResult WaitProcess(TProcessHandle process, unsigned timeoutMs)
{
    if (!IsCurrentChild(process)) return TWaitResult::Failed;
    switch (WaitForSingleObject(ProcessInfo.hProcess, timeoutMs)) {
    case WAIT_OBJECT_0: return TWaitResult::Ended;
    case WAIT_TIMEOUT: return TWaitResult::Alive;
    default: return TWaitResult::Failed;
    }
}

bool TerminateRedirectedProcess(TProcessHandle process)
{
    if (!IsCurrentChild(process)) return false;
    TerminateProcess(ProcessInfo.hProcess, 0);
    return true;
}

bool RunnerIsOpen() { return PipeInUse; }

int RunnerOutputFd() { return -1; }

int RunnerProcessEndFd() { return -1; }
