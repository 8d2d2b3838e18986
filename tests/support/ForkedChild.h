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
