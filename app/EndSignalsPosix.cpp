#include "app/EndSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace {

int ReadEnd = -1;
int WriteEnd = -1;

void OnEndSignal(int signal)
{
    // Only async-signal-safe calls here: one byte into a non-blocking pipe.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(WriteEnd, &byte, 1);
    errno = saved;
}

} // namespace

int WatchEndSignals()
{
    if (ReadEnd >= 0) return ReadEnd;
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    for (const int fd : fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC); // a started script does not inherit it
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    ReadEnd = fds[0];
    WriteEnd = fds[1];
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
    return ReadEnd;
}

int TakeEndSignal()
{
    unsigned char byte = 0;
    if (ReadEnd < 0 || ::read(ReadEnd, &byte, 1) != 1) return 0;
    return byte;
}

void EndBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal); // not reached: the default action of these signals ends the process
}
