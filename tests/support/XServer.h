#pragma once
// An X server of the test's own (Xvfb) for tests that need real X11 events or windows an
// outside tool can see. POSIX only.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Whether a program of that name is on the PATH.
inline bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        if (::access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// An Xvfb of this process on a free display, which it reports through -displayfd.
class TXServer {
public:
    // Starts the server; an empty text when it runs, else what went wrong.
    std::string Start()
    {
        int fds[2];
        if (::pipe(fds) != 0) return "no pipe";
        pid = ::fork();
        if (pid < 0) return "no fork";
        if (pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: without it the server starts over each time its last client leaves
            // (an xdotool query, a program the test ended), and refuses a client that comes
            // in that moment.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p {fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return "Xvfb reported no display";
        display = ":" + number;
        return {};
    }
    TXServer() = default;
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;
    ~TXServer() { Stop(); }
    // Ends the server: its clients lose their connection.
    void Stop()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    std::string display;

private:
    pid_t pid = -1;
};
