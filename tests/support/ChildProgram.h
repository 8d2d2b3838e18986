#pragma once
// The real program (or a tool such as xdotool) as a child process of a test: started with
// its own arguments, folder and environment, run to its end with its output collected, and
// kept away from the user's own settings. POSIX only.
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

struct TChild {
    std::vector<std::string> args;
    std::string cwd;
    std::vector<std::pair<std::string, std::string>> env; // set in the child; an empty value unsets
};

struct TChildResult {
    int exitCode = -1; // -1: killed or not started
    std::string out;
    std::string err;
};

// Forks and executes the child; its output goes to the two descriptors (-1: /dev/null).
inline pid_t Spawn(const TChild& child, int outFd, int errFd)
{
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(outFd >= 0 ? outFd : null, 1);
    ::dup2(errFd >= 0 ? errFd : null, 2);
    for (const auto& [name, value] : child.env) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    if (!child.cwd.empty() && ::chdir(child.cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    for (const std::string& a : child.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Runs the child to its end (at most a minute) and collects what it printed.
inline TChildResult RunToEnd(const TChild& child)
{
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = Spawn(child, out[1], err[1]);
    ::close(out[1]);
    ::close(err[1]);
    TChildResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open = 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (open > 0 && std::chrono::steady_clock::now() < deadline && ::poll(fds, 2, 1000) >= 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    if (open > 0) ::kill(pid, SIGKILL);
    for (const pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

// Settings, state and runtime folders of the child inside the test's folder: the user's own
// settings stay untouched.
inline std::vector<std::pair<std::string, std::string>> PrivateHome(const TTempDir& home)
{
    std::filesystem::create_directories(home.File("runtime"));
    std::filesystem::permissions(home.File("runtime"), std::filesystem::perms::owner_all);
    return {{"HOME", home.Path()},
            {"XDG_CONFIG_HOME", home.File("config")},
            {"XDG_STATE_HOME", home.File("state")},
            {"XDG_RUNTIME_DIR", home.File("runtime")}};
}

inline std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}


// The ids of the windows on an X display whose name matches a pattern (xdotool search).
inline std::vector<std::string> XWindowIds(const std::string& display, const std::string& namePattern)
{
    const TChild search {{"xdotool", "search", "--name", namePattern}, "", {{"DISPLAY", display}}};
    std::vector<std::string> ids;
    const std::string out = RunToEnd(search).out;
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        ids.push_back(out.substr(start, end - start));
    return ids;
}

// A window's name, as xdotool reads it.
inline std::string XWindowName(const std::string& display, const std::string& id)
{
    const TChild name {{"xdotool", "getwindowname", id}, "", {{"DISPLAY", display}}};
    std::string title = RunToEnd(name).out;
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
}
