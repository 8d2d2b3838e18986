// POSIX backend of the runner: pipes, posix_spawnp (never a shell), the child in its own
// process group.
//
// Ends of the pipes. The program writes nothing to the child's standard input and closes
// both of its ends right after the start, so a script that reads its input sees end of
// input at once instead of waiting until Stop. It keeps both ends of the output pipe open
// until the close, so that pipe never reports end-of-file and its descriptor is readable
// exactly when output waits. All ends are close-on-exec; the child gets its copies as
// descriptors 0, 1 and 2 only.
//
// No output lost, never blocking. A read is made only after FIONREAD has reported waiting
// bytes (and the program's read end is non-blocking as well). Once the child has ended,
// everything it wrote is already in the pipe, so DrainProcessOutput, which reads the bytes
// waiting at that moment, collects all of it; a grandchild that still holds the write end
// cannot make that read block or run on (and the close ends it).
//
// Signals and pid reuse. The child is spawned as the leader of a new process group whose id
// is its pid. The runner observes the child's end without reaping it (waitid with WNOWAIT),
// so until the close the child is at least a zombie: its pid, and with it the group id,
// cannot be given to another process, and signalling the group can reach only the child and
// the processes it started. The close ends the group, then reaps the child once; after that
// the runner forgets the pid and never signals it again.
#include "exec/Runner.h"

#include "exec/CommandLineSplit.h"
#include "exec/RunnerMessages.h"
#include "util/Errors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Room for the child's output before its writes wait for the program (the default
// maximum for unprivileged programs on Linux). The system may give less; that is fine.
constexpr int kPipeCapacity = 1 << 20;

struct TRunnerState {
    bool PipeInUse = false;
    pid_t pid = 0;       // the child and its process group id; 0: none
    bool exited = false; // the child has ended (it is a zombie until the close reaps it)
    bool lost = false;   // someone else reaped the child: its pid is no longer the runner's
    int pidFd = -1;      // a descriptor that becomes readable when the child ends, if available
    int StdInRead = -1;  // the child's standard input; closed here right after the start
    int StdInWrite = -1; // never written; closed right after the start (end of input)
    int StdOutRead = -1; // the program reads the child's output here
    int StdOutWrite = -1; // the child's standard output and error
};

TRunnerState Runner;
std::string CommandLineCopy;

void CloseFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Keeps the descriptor clear of 0, 1 and 2, whose numbers the child's copies will take.
int AboveStandardHandles(int fd)
{
    if (fd < 0 || fd > 2) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

bool MakePipe(int& readEnd, int& writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd = AboveStandardHandles(fds[0]);
    writeEnd = AboveStandardHandles(fds[1]);
    return readEnd >= 0 && writeEnd >= 0;
}

void CreateStdPipes()
{
    Runner = TRunnerState{};
    Runner.PipeInUse = true;
    if (!MakePipe(Runner.StdInRead, Runner.StdInWrite))
        throw EQuillrunError("Error creating STDIN pipe");
    if (!MakePipe(Runner.StdOutRead, Runner.StdOutWrite))
        throw EQuillrunError("Error creating STDOUT pipe");
    ::fcntl(Runner.StdOutRead, F_SETFL, ::fcntl(Runner.StdOutRead, F_GETFL) | O_NONBLOCK);
#ifdef F_SETPIPE_SZ
    (void)::fcntl(Runner.StdOutRead, F_SETPIPE_SZ, kPipeCapacity);
#endif
}

// Starts the child; returns 0 or the error number.
int SpawnChild(const std::vector<std::string>& args)
{
    if (args.empty() || args[0].empty()) return ENOENT;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int e = ::posix_spawn_file_actions_init(&actions)) return e;
    if (int e = ::posix_spawnattr_init(&attributes)) {
        ::posix_spawn_file_actions_destroy(&actions);
        return e;
    }
    ::posix_spawn_file_actions_adddup2(&actions, Runner.StdInRead, 0);
    ::posix_spawn_file_actions_adddup2(&actions, Runner.StdOutWrite, 1);
    ::posix_spawn_file_actions_adddup2(&actions, Runner.StdOutWrite, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors the program opened without close-on-exec stay out of the child.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // A new process group led by the child; signals as for a freshly started program.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2, SIGXFSZ})
        sigaddset(&defaults, s);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error == 0) Runner.pid = pid;
    return error;
}

int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
#else
    (void)pid;
    return -1;
#endif
}

// Looks whether the child has ended, leaving it unreaped.
bool ChildHasEnded()
{
    if (Runner.exited) return true;
    siginfo_t info {};
    int result;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(Runner.pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    if (result == 0 && info.si_pid == Runner.pid) {
        Runner.exited = true;
    } else if (result != 0 && errno == ECHILD) {
        // Reaped behind the runner's back (SIGCHLD ignored, say): ended, and the pid may
        // already belong to another process, so it is never signalled or waited for again.
        Runner.exited = true;
        Runner.lost = true;
    }
    return Runner.exited;
}

// Waits up to the deadline for the child's end: on its pid descriptor when there is one,
// otherwise looking again at growing intervals of at most 10 ms.
void AwaitEnd(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    int nap = 1;
    while (!ChildHasEnded()) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) return;
        pollfd p {Runner.pidFd, POLLIN, 0};
        if (Runner.pidFd >= 0) {
            (void)::poll(&p, 1, static_cast<int>(left));
        } else {
            (void)::poll(nullptr, 0, static_cast<int>(std::min<long long>(left, nap)));
            nap = std::min(nap * 2, 10);
        }
    }
}

bool IsCurrentChild(TProcessHandle process)
{
    return Runner.PipeInUse && Runner.pid != 0 && process == static_cast<TProcessHandle>(Runner.pid);
}

size_t WaitingBytes()
{
    int waiting = 0;
    if (::ioctl(Runner.StdOutRead, FIONREAD, &waiting) != 0 || waiting <= 0) return 0;
    return static_cast<size_t>(waiting);
}

// One read of at most size bytes; 0 when nothing is there after all.
size_t ReadSome(char* into, size_t size)
{
    for (;;) {
        const ssize_t n = ::read(Runner.StdOutRead, into, size);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        throw EQuillrunError(ReadPipeErrorMessage(errno));
    }
}

} // namespace

TProcessHandle StartRedirectedProcess(const std::string& commandLine, std::uint16_t showWindow)
{
    (void)showWindow; // no console windows here
    TProcessHandle result = INVALID_PROCESS_HANDLE;
    if (Runner.PipeInUse) throw EQuillrunError("Pipe unavailable/in use");
    try {
        CreateStdPipes();
    } catch (const EQuillrunError&) {
        CloseRedirectedProcess();
        return result;
    }
    CommandLineCopy = commandLine;
    const int error = SpawnChild(SplitCommandLine(CommandLineCopy));
    if (error != 0) {
        CloseRedirectedProcess();
        throw EEngineStartError(CreateProcessErrorMessage(std::strerror(error)));
    }
    // The child has its copy of the input: without the program's ends it reads end of input.
    CloseFd(Runner.StdInRead);
    CloseFd(Runner.StdInWrite);
    Runner.pidFd = OpenPidFd(Runner.pid);
    result = static_cast<TProcessHandle>(Runner.pid);
    return result;
}

std::size_t ReadProcessOutput(std::string& buffer)
{
    if (!Runner.PipeInUse || buffer.empty() || Runner.StdOutRead < 0) return 0;
    if (WaitingBytes() == 0) return 0;
    return ReadSome(buffer.data(), buffer.size());
}

std::string DrainProcessOutput()
{
    std::string bytes;
    if (!Runner.PipeInUse || Runner.StdOutRead < 0) return bytes;
    const size_t waiting = WaitingBytes();
    bytes.resize(waiting);
    size_t got = 0;
    while (got < waiting) {
        const size_t n = ReadSome(bytes.data() + got, waiting - got);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

void CloseRedirectedProcess()
{
    if (!Runner.PipeInUse) return;
    if (Runner.pid != 0 && !Runner.lost) {
        // The whole group ends with the run, however the child ended: whatever the script
        // left running in its group goes now, while the unreaped child still holds the
        // group id. A process that left the group on purpose (setsid, setpgid) is out of
        // reach of this signal and is left alone.
        const bool ended = ChildHasEnded();
        ::kill(-Runner.pid, SIGKILL);
        if (!ended) ::kill(Runner.pid, SIGKILL); // in case the child left its group
        // The reap; after SIGKILL the child ends promptly.
        int status = 0;
        while (::waitpid(Runner.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    CloseFd(Runner.pidFd);
    CloseFd(Runner.StdInRead);
    CloseFd(Runner.StdInWrite);
    CloseFd(Runner.StdOutRead);
    CloseFd(Runner.StdOutWrite);
    Runner = TRunnerState{};
}

TWaitResult WaitProcess(TProcessHandle process, unsigned timeoutMs)
{
    if (!IsCurrentChild(process)) return TWaitResult::Failed;
    if (timeoutMs > 0)
        AwaitEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
    return ChildHasEnded() ? TWaitResult::Ended : TWaitResult::Alive;
}

bool TerminateRedirectedProcess(TProcessHandle process)
{
    if (!IsCurrentChild(process)) return false;
    // The child is not reaped before the close, so its group id is still its own.
    ChildHasEnded(); // notices a child reaped elsewhere, whose pid must not be signalled
    if (Runner.lost) return true;
    ::kill(-Runner.pid, SIGKILL);
    if (!Runner.exited) ::kill(Runner.pid, SIGKILL); // in case the child left its group
    return true;
}

bool RunnerIsOpen() { return Runner.PipeInUse; }

int RunnerOutputFd() { return Runner.PipeInUse ? Runner.StdOutRead : -1; }

int RunnerProcessEndFd() { return Runner.PipeInUse ? Runner.pidFd : -1; }
