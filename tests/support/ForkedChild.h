#pragma once
// Runs a piece of a test in a forked child, so that what it changes about the process (its
// user, a file-size limit) ends with it. POSIX only.
#include <cerrno>
#include <csignal>
#include <exception>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct TChildSetup {
    bool asNobody = false;               // switch to uid/gid 65534 (nobody/nogroup); needs root
    rlim_t fileSizeLimit = RLIM_INFINITY; // RLIMIT_FSIZE, with SIGXFSZ ignored
};

// The user and group a child switches to with asNobody.
constexpr uid_t NobodyUid = 65534;
constexpr gid_t NobodyGid = 65534;

// Whether a child can switch to nobody: only root may.
inline bool CanSwitchToNobody() { return ::geteuid() == 0; }

// Runs body in a forked child and returns the text it returned, or a description of how the
// child failed ("child: ..."). An exception leaving body comes back as "raised: " + what().
inline std::string InChild(const TChildSetup& setup, const std::function<std::string()>& body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "child: no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "child: no fork";
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string result;
        try {
            if (setup.asNobody
                && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyGid) != 0 || ::setuid(NobodyUid) != 0))
                result = "child: cannot switch to nobody";
            if (result.empty() && setup.fileSizeLimit != RLIM_INFINITY) {
                std::signal(SIGXFSZ, SIG_IGN);
                const struct rlimit limit {setup.fileSizeLimit, setup.fileSizeLimit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) result = "child: cannot limit the file size";
            }
            if (result.empty()) result = body();
        } catch (const std::exception& e) {
            result = std::string("raised: ") + e.what();
        } catch (...) {
            result = "raised: something";
        }
        const char* data = result.data();
        size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(pipeFds[1], data, left);
            if (n <= 0) break;
            data += n;
            left -= static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child: ended abnormally (status " + std::to_string(status) + ")";
    return result;
}

// A forked child stopped at a point of its work, to be ended there by a real SIGKILL (as a
// crash or a kill during a save) or let go on. body calls reached() at that point: the
// parent's WaitReached() returns, and the child waits until Kill() or GoOn().
class TStoppableChild {
public:
    explicit TStoppableChild(const std::function<void(const std::function<void()>& reached)>& body)
    {
        if (::pipe(FReached) != 0 || ::pipe(FGoOn) != 0) return;
        FPid = ::fork();
        if (FPid != 0) {
            ::close(FReached[1]);
            ::close(FGoOn[0]);
            return;
        }
        ::close(FReached[0]);
        ::close(FGoOn[1]);
        try {
            body([this] {
                char byte = 1;
                (void)!::write(FReached[1], &byte, 1);
                while (::read(FGoOn[0], &byte, 1) < 0 && errno == EINTR) {}
            });
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ~TStoppableChild()
    {
        Kill();
        for (const int fd : {FReached[0], FGoOn[1]})
            if (fd >= 0) ::close(fd);
    }
    TStoppableChild(const TStoppableChild&) = delete;
    TStoppableChild& operator=(const TStoppableChild&) = delete;

    // True once the child is at reached(); false when it ended without getting there.
    bool WaitReached()
    {
        char byte = 0;
        ssize_t n;
        while ((n = ::read(FReached[0], &byte, 1)) < 0 && errno == EINTR) {}
        return n == 1;
    }
    // Ends the child with SIGKILL wherever it is, and reaps it.
    void Kill()
    {
        if (FPid <= 0) return;
        ::kill(FPid, SIGKILL);
        Reap();
    }
    // Lets the child go on from reached(); true when it then ends normally.
    bool GoOn()
    {
        if (FPid <= 0) return false;
        ::close(FGoOn[1]);
        FGoOn[1] = -1;
        return Reap() == 0;
    }

private:
    int Reap()
    {
        int status = 0;
        while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {}
        FPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t FPid = -1;
    int FReached[2] = {-1, -1};
    int FGoOn[2] = {-1, -1};
};
